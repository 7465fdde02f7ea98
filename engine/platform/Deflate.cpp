/*
 * Packs and unpacks raw DEFLATE data held in memory. Both methods drive a z_stream in a loop and
 * move their own input position on by what zlib really took. Compress writes straight into a
 * growing vector and throws on failure, while Inflate goes through a scratch buffer, so that its
 * size limit is checked before bytes are kept, and reports failure by its return value.
 */
#include "engine/platform/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {
// zlib counts in uInt; feed large buffers in pieces.
constexpr size_t kChunk = 1u << 20;
}  // namespace

std::vector<uint8_t> Deflate::Compress(std::span<const uint8_t> data) {
  z_stream zs{};
  // Negative window bits: raw stream without header or checksum.
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflate could not be initialised");
  std::vector<uint8_t> out;
  // A first estimate with some slack; the loop still grows the buffer if it fills up.
  out.resize(deflateBound(&zs, static_cast<uLong>(std::min<size_t>(data.size(), std::numeric_limits<uLong>::max()))) + 64);
  size_t inPos = 0;
  int rc = Z_OK;
  do {
    size_t inLeft = data.size() - inPos;
    zs.next_in = const_cast<Bytef*>(data.data() + inPos);
    zs.avail_in = static_cast<uInt>(std::min(inLeft, kChunk));
    // Z_FINISH goes with the last piece only: 2.5 MiB is fed as two pieces of 1 MiB without a
    // flush, then 0.5 MiB with Z_FINISH. Empty input finishes at once and still yields a stream.
    int flush = inLeft <= kChunk ? Z_FINISH : Z_NO_FLUSH;
    do {
      if (zs.total_out >= out.size()) out.resize(out.size() * 2 + 64);
      // Worked out afresh on each pass, because a resize may have moved the buffer.
      zs.next_out = out.data() + zs.total_out;
      zs.avail_out = static_cast<uInt>(std::min(out.size() - zs.total_out, kChunk));
      rc = deflate(&zs, flush);
      if (rc == Z_STREAM_ERROR) {
        deflateEnd(&zs);
        throw std::runtime_error("deflate failed");
      }
    } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    inPos += std::min(inLeft, kChunk) - zs.avail_in;
  } while (rc != Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

bool Deflate::Inflate(std::span<const uint8_t> data, std::vector<uint8_t>& out, size_t maxOutput, std::string* error,
                      size_t* consumed) {
  out.clear();
  if (consumed) *consumed = 0;
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) {
    if (error) *error = "inflate could not be initialised";
    return false;
  }
  auto fail = [&](const std::string& why) {
    inflateEnd(&zs);
    out.clear();
    if (error) *error = why;
    return false;
  };
  size_t inPos = 0;
  size_t produced = 0;
  // One byte above the limit, so a limit of 100 gives 101 bytes and an overrun can show in a
  // single call; a limit of 10 MiB is held to kChunk.
  std::vector<uint8_t> buf(std::min<size_t>(kChunk, std::max<size_t>(maxOutput, 1) + 1));
  for (;;) {
    size_t inLeft = data.size() - inPos;
    zs.next_in = const_cast<Bytef*>(data.data() + inPos);
    zs.avail_in = static_cast<uInt>(std::min(inLeft, kChunk));
    zs.next_out = buf.data();
    zs.avail_out = static_cast<uInt>(buf.size());
    int rc = inflate(&zs, Z_NO_FLUSH);
    // Hides the parameter of the same name inside the loop; the caller's value is set after it.
    size_t consumed = std::min(inLeft, kChunk) - zs.avail_in;
    inPos += consumed;
    size_t got = buf.size() - zs.avail_out;
    if (got > 0) {
      if (produced + got > maxOutput)
        return fail("the inflated data is larger than " + std::to_string(maxOutput) + " bytes");
      out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got));
      produced += got;
    }
    if (rc == Z_STREAM_END) break;
    if (rc == Z_DATA_ERROR) return fail(std::string("the compressed data is damaged") + (zs.msg ? std::string(" (") + zs.msg + ")" : ""));
    if (rc == Z_MEM_ERROR) return fail("out of memory while inflating");
    // Z_BUF_ERROR is not fatal in zlib: it means this call made no progress, so the loop goes on
    // while there is input or output to move.
    if (rc == Z_BUF_ERROR || rc == Z_OK) {
      // No progress possible: input exhausted before the end of the stream.
      if (consumed == 0 && got == 0 && inPos >= data.size()) return fail("the compressed data ends early");
      continue;
    }
    return fail("inflate failed");
  }
  inflateEnd(&zs);
  if (consumed) *consumed = inPos;
  return true;
}

}  // namespace engine
