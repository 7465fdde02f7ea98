/*
 * Builds a complete PNG in memory and writes it out in one go. Write reorders the pixels into PNG
 * rows, deflates them with zlib and wraps the result in chunks through Chunk and PutBig32. The
 * target is opened only after compression has succeeded, so an earlier failure leaves an existing
 * file untouched.
 */
#include "engine/platform/PngWriter.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

namespace {

// PNG stores numbers with the highest byte first: 640 (0x280) becomes 00 00 02 80.
void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so its start is noted after the
  // length is written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBig32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool PngWriter::Write(const std::filesystem::path& path, int width, int height, const void* pixels, int pitchBytes,
                      std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (width <= 0 || height <= 0 || !pixels || pitchBytes < width * 4) return fail("no picture to write");

  // Each row: filter byte 0, then R, G, B, A.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 4 + 1));
  for (int y = 0; y < height; ++y) {
    // Stepping by the pitch skips any padding at the end of a row.
    const auto* row = static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitchBytes);
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      uint32_t argb;
      // Copied because the caller's pixels need not be aligned for a 32-bit read. The shifts work
      // on the value, so 0xFF102030 gives 10 20 30 FF whatever the machine's byte order.
      std::memcpy(&argb, row + static_cast<size_t>(x) * 4, 4);
      raw.push_back(static_cast<uint8_t>(argb >> 16));
      raw.push_back(static_cast<uint8_t>(argb >> 8));
      raw.push_back(static_cast<uint8_t>(argb));
      raw.push_back(static_cast<uint8_t>(argb >> 24));
    }
  }
  // Room for the worst case; compress2 then sets packedSize to the length really used, and the
  // resize cuts off the rest.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return fail("the picture could not be compressed");
  packed.resize(packedSize);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  PutBig32(header, static_cast<uint32_t>(width));
  PutBig32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  Chunk(file, "IHDR", header);
  Chunk(file, "IDAT", packed);
  Chunk(file, "IEND", {});

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail("cannot open the file for writing");
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Closing flushes the stream's buffer, so a late error such as a full disk shows only in the
  // check after it.
  out.close();
  if (!out) return fail("cannot write the file");
  return true;
}

}  // namespace engine
