/*
 * Turns a snapshot header into little-endian bytes and back. Writing appends fixed-width integers
 * and length-prefixed texts to a vector; parsing moves a cursor over the buffer, and a single
 * catch turns a short or impossible header into a logged, reported empty result. Both directions
 * keep a copy of the bytes in front of the integrity text, because the checksum covers those bytes
 * and cannot cover itself.
 */
#include "foundation/save/SaveHeader.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/save/DateText.h"

namespace Harrowick::SaveData {

namespace {

constexpr uint64_t kUtcKind = uint64_t(1) << 62;
// The ticks take the low 62 bits and bit 62 marks UTC. Masking also drops bit 63, so a parsed
// stamp is never negative and needs only an upper limit.
constexpr uint64_t kTicksMask = kUtcKind - 1;

void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& s, const char* what) {
  if (s.size() > 0xffff) throw std::length_error(std::string("The snapshot header's ") + what + " is longer than 65535 bytes.");
  PutLe(out, s.size(), 2);
  out.insert(out.end(), s.begin(), s.end());
}

class HeaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Cursor {
  std::span<const uint8_t> buf;
  size_t pos = 0;
  uint64_t Le(int bytes) {
    // The subtraction cannot wrap because `pos` never passes the end of the buffer: both readers
    // advance it only over bytes that exist.
    if (buf.size() - pos < static_cast<size_t>(bytes))
      throw HeaderError("Unable to read beyond the end of the data (" + std::to_string(bytes) + " bytes needed at offset " +
                        std::to_string(pos) + ", file has " + std::to_string(buf.size()) + ").");
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(buf[pos + static_cast<size_t>(i)]) << (8 * i);
    pos += static_cast<size_t>(bytes);
    return v;
  }
  // A length prefix that promises more than is left yields what remains.
  std::string Text(size_t n) {
    size_t take = std::min(n, buf.size() - pos);
    std::string s(reinterpret_cast<const char*>(buf.data() + pos), take);
    pos += take;
    return s;
  }
};

}  // namespace

std::vector<uint8_t> SaveHeader::ToBytes() {
  std::vector<uint8_t> out;
  out.reserve(32 + BuildId.size() + HmacBase64.size());
  PutLe(out, static_cast<uint32_t>(SchemaVersion), 4);
  PutLe(out, (static_cast<uint64_t>(TimestampUtc) & kTicksMask) | kUtcKind, 8);
  PutText(out, BuildId, "build id");
  PutLe(out, static_cast<uint32_t>(PayloadSize), 4);
  // Copied before the integrity text is appended, so a caller can run this once to get the bytes
  // to checksum, set HmacBase64 and run it again.
  RawHeaderWithoutHmac = out;
  PutText(out, HmacBase64, "integrity text");
  return out;
}

std::optional<SaveHeader> SaveHeader::FromBytes(std::span<const uint8_t> buffer, int& headerSize,
                                                const std::string& sourcePath) {
  headerSize = 0;
  try {
    Cursor c{buffer};
    SaveHeader h;
    h.SchemaVersion = static_cast<int32_t>(static_cast<uint32_t>(c.Le(4)));
    uint64_t stamp = c.Le(8);
    int64_t ticks = static_cast<int64_t>(stamp & kTicksMask);
    if (ticks > DateText::kMaxTicks) throw HeaderError("The timestamp lies outside the range of dates.");
    h.TimestampUtc = ticks;
    size_t n = static_cast<size_t>(c.Le(2));
    h.BuildId = c.Text(n);
    h.PayloadSize = static_cast<int32_t>(static_cast<uint32_t>(c.Le(4)));
    h.RawHeaderWithoutHmac.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(c.pos));
    size_t m = static_cast<size_t>(c.Le(2));
    h.HmacBase64 = c.Text(m);
    // The payload starts here: with a three-byte build id and no integrity text that is 4 + 8 + 2
    // + 3 + 4 + 2 = 23.
    headerSize = static_cast<int>(c.pos);
    return h;
  } catch (const std::exception& e) {
    headerSize = 0;
    std::string full = std::string("HeaderError: ") + e.what();
    if (!sourcePath.empty()) {
      engine::Log::Error("Failed to parse save header for '{}'. Exception: {}", sourcePath, full);
      Utilities::FeedbackForm::SubmitException("SaveHeader.Parse", std::current_exception(), "sourcePath: " + sourcePath);
    } else {
      engine::Log::Error("Failed to parse save header. Exception: {}", full);
      Utilities::FeedbackForm::SubmitException("SaveHeader.Parse", std::current_exception(), "");
    }
    return std::nullopt;
  }
}

}  // namespace Harrowick::SaveData
