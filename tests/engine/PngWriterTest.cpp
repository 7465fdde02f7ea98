/*
 * Saves a small picture through PngWriter::Write, then takes the file apart by hand, so the writer
 * is checked against the PNG layout and not against a reader of its own. The bytes go through the
 * signature, the chunk walk and zlib's uncompress until single pixels can be compared with the
 * source array. A second test passes a bad folder and bad sizes and expects a refusal.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "engine/platform/PngWriter.h"

namespace {

// Puts four bytes together with the most significant first, the order PNG uses for lengths, sizes
// and checksums. There is no range check, so at + 3 must lie inside b.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

TEST(PngWriterTest, APictureReadsBackAsItsPixelsWithEveryChunkChecked) {
  // 3 x 2 pixels in rows padded to 16 bytes, as a surface may be.
  const int w = 3, h = 2, pitch = 16;
  const uint32_t argb[h][w] = {{0xFF102030, 0x80FFFFFF, 0x00000000}, {0xFFFF0000, 0xFF00FF00, 0x400000FF}};
  // Each row holds 12 bytes of pixels and 4 of padding; the 0xEE filler would show up in the
  // comparison if padding were written as picture.
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch * h), 0xEE);
  for (int y = 0; y < h; ++y) std::memcpy(pixels.data() + y * pitch, argb[y], sizeof argb[y]);
  // The process id keeps test runs that go on at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("dm_png_" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(engine::PngWriter::Write(path, w, h, pixels.data(), pitch, &error)) << error;

  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
            (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
  std::vector<std::string> order;
  std::vector<uint8_t> header, packed;
  // Length, type and checksum take 12 bytes beside the body, so a shorter rest cannot be a chunk
  // and ends the walk.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = Big32(file, at);
    ASSERT_LE(at + 12 + length, file.size());
    const std::string type(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at) + 8);
    // The checksum covers the type and the body but not the length field, hence length + 4 bytes
    // from at + 4.
    EXPECT_EQ(crc32(0L, file.data() + at + 4, length + 4), Big32(file, at + 8 + length)) << type;
    const auto body = file.begin() + static_cast<long>(at) + 8;
    if (type == "IHDR") header.assign(body, body + length);
    if (type == "IDAT") packed.insert(packed.end(), body, body + length);
    order.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  ASSERT_EQ(header.size(), 13u);
  EXPECT_EQ(Big32(header, 0), 3u);
  EXPECT_EQ(Big32(header, 4), 2u);
  EXPECT_EQ(header[8], 8);  // bits per channel
  EXPECT_EQ(header[9], 6);  // RGBA

  // Each row is a filter byte and four bytes per pixel, here 2 * (1 + 12) = 26 bytes.
  std::vector<uint8_t> raw(static_cast<size_t>(h * (1 + w * 4)));
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, packed.data(), packed.size()), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = raw.data() + y * (1 + w * 4);
    EXPECT_EQ(row[0], 0);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = argb[y][x];
      const uint8_t* rgba = row + 1 + x * 4;
      // The colour is expected as it was given, not multiplied by alpha: 0x80FFFFFF reads back as
      // FF FF FF 80.
      EXPECT_EQ((std::vector<uint8_t>(rgba, rgba + 4)),
                (std::vector<uint8_t>{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                      static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)}))
          << x << "," << y;
    }
  }
}

TEST(PngWriterTest, AFolderThatCannotBeWrittenOrNoPictureIsAnError) {
  const uint32_t one = 0xFFFFFFFF;
  std::string error;
  EXPECT_FALSE(engine::PngWriter::Write("/nonexistent-folder/x.png", 1, 1, &one, 4, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(engine::PngWriter::Write("/tmp/unused.png", 0, 1, &one, 4, &error));
  EXPECT_FALSE(engine::PngWriter::Write("/tmp/unused.png", 2, 1, &one, 4, &error));  // rows shorter than the width
}

}  // namespace
