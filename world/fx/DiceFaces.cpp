#include "world/fx/DiceFaces.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/Log.h"
#include "engine/draw/SpriteSheet.h"
#include "engine/draw/Sprites.h"

namespace Dunmarrow {

namespace {

// 12 x 12 pixels: outline k, face w, shade s, pips p at the nine classic spots.
std::vector<std::string> FaceRows(int pips) {
  std::vector<std::string> rows;
  rows.push_back(".kkkkkkkkkk.");
  for (int i = 0; i < 9; ++i) rows.push_back("kwwwwwwwwwwk");
  rows.push_back("kssssssssssk");
  rows.push_back(".kkkkkkkkkk.");
  auto pip = [&](int col, int row) {
    // Two-pixel pips on a 3 x 3 grid inside the face.
    int x = 2 + col * 3, y = 2 + row * 3;
    rows[y][x] = rows[y][x + 1] = 'p';
    rows[y + 1][x] = rows[y + 1][x + 1] = 'p';
  };
  switch (pips) {
    case 1: pip(1, 1); break;
    case 2: pip(0, 0); pip(2, 2); break;
    case 3: pip(0, 0); pip(1, 1); pip(2, 2); break;
    case 4: pip(0, 0); pip(2, 0); pip(0, 2); pip(2, 2); break;
    case 5: pip(0, 0); pip(2, 0); pip(1, 1); pip(0, 2); pip(2, 2); break;
    default: pip(0, 0); pip(2, 0); pip(0, 1); pip(2, 1); pip(0, 2); pip(2, 2); break;
  }
  return rows;
}

}  // namespace

std::vector<const engine::Sprite*> DiceFaces::Faces() {
  // Drawn once per process; registered again each time, since a world may clear code-made sheets.
  static std::shared_ptr<engine::SpriteSheet> sheet = [] {
    nlohmann::json j;
    j["type"] = "SpriteSheet";
    j["pixelsPerUnit"] = 16;
    j["colors"] = {{"k", "#37313c"}, {"w", "#f4efe6"}, {"s", "#c9bfb0"}, {"p", "#8e2f3a"}};
    for (int i = 1; i <= 6; ++i) j["sprites"]["face_" + std::to_string(i)] = {{"pivot", {0.5, 0.5}}, {"rows", FaceRows(i)}};
    std::string error;
    std::unique_ptr<engine::SpriteSheet> made = engine::SpriteSheet::FromJson("dice", j, nullptr, error);
    if (!made) engine::Log::Error("The combat die's faces could not be drawn: {}", error);
    return std::shared_ptr<engine::SpriteSheet>(std::move(made));
  }();
  std::vector<const engine::Sprite*> faces(6, nullptr);
  if (!sheet) return faces;
  engine::Sprites::Add(sheet);
  for (int i = 1; i <= 6; ++i) faces[static_cast<size_t>(i - 1)] = sheet->Find("face_" + std::to_string(i));
  return faces;
}

}  // namespace Dunmarrow
