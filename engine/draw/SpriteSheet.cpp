/*
 * Turns a sheet's JSON into sprites that share one texture. Load finds the palette in the content
 * database while FromJson is handed one, and both then run Build. Build gathers the colours,
 * resolves each entry into a grid of pixels, packs the grids and copies them into the texture.
 * Entries may refer to each other, so grids are resolved recursively and kept by name. Faults in
 * the sheet's own fields make Build return false, while faults in a single sprite are collected in
 * problems_ and logged at the end.
 */
#include "engine/draw/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/content/JsonFields.h"

namespace engine {

namespace {

// Art beyond this is a broken file, not a sprite.
constexpr int kMaxSide = 1024;
constexpr int kPad = 1;  // transparent gap between packed sprites against bleeding

// One sprite's pixels before packing, w * h of them, with the pivot and border that its Sprite
// will get.
struct Grid {
  int w = 0, h = 0;
  std::vector<Color> px;  // rows top to bottom
  Vec2 pivot{0.5f, 0.0f};
  Rect border;  // left, bottom, right, top
  bool hasBorder = false;
  Color& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  const Color& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Stops at half the width so that each pair is swapped once; the middle column of an odd width
// stays where it is.
void FlipGridX(Grid& g) {
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w / 2; ++x) std::swap(g.at(x, y), g.at(g.w - 1 - x, y));
}

// The "not yet discovered" silhouette: opaque pixels dark, their rim a shade lighter.
Grid Locked(const Grid& src, const std::map<char, Color>& colors) {
  // A fully clear colour counts as absent, since a silhouette filled with it could not be seen.
  auto pick = [&](char k, Color fallback) {
    auto it = colors.find(k);
    return it != colors.end() && it->second.a > 0 ? it->second : fallback;
  };
  const Color fill = pick('K', Color::FromRgba8(0x3a, 0x38, 0x46));
  const Color rim = pick('g', Color::FromRgba8(0x5b, 0x5a, 0x6a));
  Grid out = src;
  // Positions outside the grid count as not opaque, so drawn pixels along the grid's edge become
  // rim. Any alpha above 0 counts as opaque. The test reads src and not out, so recoloured pixels
  // do not affect their neighbours.
  auto opaque = [&](int x, int y) { return x >= 0 && y >= 0 && x < src.w && y < src.h && src.at(x, y).a > 0; };
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      if (!opaque(x, y)) {
        out.at(x, y) = Color::Clear();
        continue;
      }
      bool inner = opaque(x + 1, y) && opaque(x - 1, y) && opaque(x, y + 1) && opaque(x, y - 1);
      out.at(x, y) = inner ? fill : rim;
    }
  return out;
}

bool ReadPivot(const nlohmann::json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  float x = v[0].get<float>(), y = v[1].get<float>();
  // The negated form also refuses NaN, for which every one of these comparisons is false.
  if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1)) return false;
  out = {x, y};
  return true;
}

bool ReadBorder(const nlohmann::json& v, int w, int h, Rect& out) {
  if (!v.is_array() || v.size() != 4) return false;
  int b[4];
  for (int i = 0; i < 4; ++i) {
    if (!v[i].is_number_integer()) return false;
    b[i] = v[i].get<int>();
    if (b[i] < 0) return false;
  }
  // Opposite sides must fit together: on a sprite 16 wide, left 10 and right 7 are refused.
  if (b[0] + b[2] > w || b[1] + b[3] > h) return false;
  out = {static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2]), static_cast<float>(b[3])};
  return true;
}

}  // namespace

bool SpriteSheet::Load(const nlohmann::json& j, std::string& error) {
  const Palette* palette = nullptr;
  auto it = JsonFields::Lookup(j, "palette");
  if (it != j.end() && !it->is_null()) {
    if (!it->is_string()) {
      error = "\"palette\" must name a palette";
      return false;
    }
    std::string pname = it->get<std::string>();
    palette = ContentDatabase::LoadOne<Palette>("Palettes/" + pname);
    if (!palette) palette = ContentDatabase::FindByName<Palette>(pname);
    if (!palette) {
      error = "the palette \"" + pname + "\" does not exist";
      return false;
    }
  }
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. It
  // cuts 8 characters, turning "Sprites/hero" into "hero".
  sheetName_ = path.rfind("Sprites/", 0) == 0 ? path.substr(8) : (path.empty() ? name : path);
  return Build(j, palette, error);
}

std::unique_ptr<SpriteSheet> SpriteSheet::FromJson(const std::string& sheetName, const nlohmann::json& j,
                                                   const Palette* palette, std::string& error) {
  auto s = std::make_unique<SpriteSheet>();
  s->name = sheetName;
  s->path = sheetName;
  s->typeName = "SpriteSheet";
  s->sheetName_ = sheetName;
  // An exception from Build is turned into the error text and a null result, so the caller sees it
  // as an ordinary failure.
  try {
    if (!s->Build(j, palette, error)) return nullptr;
  } catch (const std::exception& ex) {
    error = ex.what();
    return nullptr;
  }
  return s;
}

bool SpriteSheet::Build(const nlohmann::json& j, const Palette* palette, std::string& error) {
  if (!j.is_object()) {
    error = "a sprite sheet must be an object";
    return false;
  }
  ppu_ = 16.0f;
  if (auto it = JsonFields::Lookup(j, "pixelsPerUnit"); it != j.end()) {
    // World sizes are pixels divided by this number, so zero, negative and infinite values are
    // refused.
    if (!it->is_number() || !(it->get<float>() > 0) || !std::isfinite(it->get<float>())) {
      error = "\"pixelsPerUnit\" must be a positive number";
      return false;
    }
    ppu_ = it->get<float>();
  }
  // Later sources replace earlier ones for the same key: first the clear '.', then the palette,
  // then the sheet's own "colors".
  std::map<char, Color> colors{{'.', Color::Clear()}};
  if (palette)
    for (auto& [k, c] : palette->colors()) colors[k] = c;
  if (auto it = JsonFields::Lookup(j, "colors"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "\"colors\" must be an object";
      return false;
    }
    for (auto& [key, value] : JsonFields::Table(*it).items()) {
      Color c;
      if (key.size() != 1 || !value.is_string() || !Palette::ParseColour(value.get<std::string>(), c)) {
        error = "the sheet colour \"" + key + "\" is not one character with a colour";
        return false;
      }
      // The sheet cannot recolour '.', which stays clear here, though its value must still parse
      // as a colour.
      colors[key[0]] = key[0] == '.' ? Color::Clear() : c;
    }
  }
  auto sit = JsonFields::Lookup(j, "sprites");
  if (sit == j.end() || !sit->is_object()) {
    error = "a sprite sheet needs an object \"sprites\"";
    return false;
  }
  const nlohmann::json& specs = *sit;

  // Finished grids, names that failed, and the chain of names being resolved right now. Adding to
  // a std::map does not move its elements, so pointers returned by resolve stay valid while more
  // grids are added.
  std::map<std::string, Grid> grids;
  std::map<std::string, bool> failed;
  std::vector<std::string> stack;
  auto problem = [&](const std::string& sprite, const std::string& what) {
    problems_.push_back(sprite + ": " + what);
    failed[sprite] = true;
  };
  // Returns the finished grid of a sprite, resolving the sprite it refers to first, or null on
  // failure. Names in grids or failed are answered at once, so no sprite is built twice. A name
  // absent from "sprites" returns null without a message; the sprite that refers to it reports the
  // problem.
  std::function<const Grid*(const std::string&)> resolve = [&](const std::string& sname) -> const Grid* {
    if (auto g = grids.find(sname); g != grids.end()) return &g->second;
    if (failed.count(sname)) return nullptr;
    // If a is like b and b is like a, resolving a meets a again on the stack. That reports the
    // loop, and then b and a each fail because their source is null.
    if (std::find(stack.begin(), stack.end(), sname) != stack.end()) {
      problem(sname, "refers to itself through like or derive");
      return nullptr;
    }
    auto spec = specs.find(sname);
    if (spec == specs.end()) return nullptr;
    if (!spec->is_object()) {
      problem(sname, "must be an object");
      return nullptr;
    }
    stack.push_back(sname);
    // Takes the name off the stack on every way out, early returns and exceptions included; a name
    // left behind would later look like a loop.
    struct Pop {
      std::vector<std::string>& s;
      ~Pop() { s.pop_back(); }
    } pop{stack};

    const bool flip = JsonFields::Value(*spec, "flipX", false);
    Grid g;
    bool inheritedPivot = false, inheritedBorder = false;
    // An entry with several sources uses "rows" before "like" and "like" before "derive".
    if (auto rows = JsonFields::Lookup(*spec, "rows"); rows != spec->end()) {
      if (!rows->is_array() || rows->empty() || rows->size() > kMaxSide) {
        problem(sname, "\"rows\" must be a list of 1 to 1024 texts");
        return nullptr;
      }
      g.h = static_cast<int>(rows->size());
      for (int y = 0; y < g.h; ++y) {
        const auto& row = (*rows)[static_cast<size_t>(y)];
        if (!row.is_string()) {
          problem(sname, "row " + std::to_string(y) + " is not a text");
          return nullptr;
        }
        const std::string r = row.get<std::string>();
        // The first row sets the width that all the others must match.
        if (y == 0) {
          g.w = static_cast<int>(r.size());
          if (g.w == 0 || g.w > kMaxSide) {
            problem(sname, "rows must be 1 to 1024 characters long");
            return nullptr;
          }
          g.px.reserve(static_cast<size_t>(g.w) * g.h);
        }
        if (static_cast<int>(r.size()) != g.w) {
          problem(sname, "row " + std::to_string(y) + " has length " + std::to_string(r.size()) + ", expected " +
                             std::to_string(g.w));
          return nullptr;
        }
        for (char ch : r) {
          auto c = colors.find(ch);
          if (c == colors.end()) {
            problem(sname, std::string("row ") + std::to_string(y) + " uses the unknown key '" + ch + "'");
            return nullptr;
          }
          g.px.push_back(c->second);
        }
      }
    } else if (auto like = JsonFields::Lookup(*spec, "like"); like != spec->end()) {
      const Grid* src = like->is_string() ? resolve(like->get<std::string>()) : nullptr;
      if (!src) {
        problem(sname, "like " + like->dump() + " does not resolve");
        return nullptr;
      }
      // A copy, so a flip, pivot or border given here leaves the source sprite unchanged.
      g = *src;
      inheritedPivot = inheritedBorder = true;
    } else if (JsonFields::Value(*spec, "derive", std::string()) == "locked") {
      const Grid* src = resolve(JsonFields::Value(*spec, "of", std::string()));
      if (!src) {
        problem(sname, "derive of \"" + JsonFields::Value(*spec, "of", std::string()) + "\" does not resolve");
        return nullptr;
      }
      g = Locked(*src, colors);
      // A silhouette keeps its source's pivot and border as they are.
    } else {
      problem(sname, "needs rows, like or derive");
      return nullptr;
    }
    // Mirroring the pixels must mirror inherited placement too: a pivot x of 0.25 becomes 0.75,
    // and left and right borders trade places.
    if (flip) {
      FlipGridX(g);
      if (inheritedPivot) g.pivot.x = 1.0f - g.pivot.x;
      if (inheritedBorder && g.hasBorder) std::swap(g.border.x, g.border.w);
    }
    // Pivot and border are read after the flip, so values given in this entry describe the flipped
    // picture as written.
    if (auto p = JsonFields::Lookup(*spec, "pivot"); p != spec->end()) {
      if (!ReadPivot(*p, g.pivot)) {
        // Written to problems_ directly, because problem() would also mark the sprite as failed. A
        // bad pivot or border is only reported and replaced, and the sprite stays in the sheet.
        problems_.push_back(sname + ": pivot " + p->dump() + " must be [x, y] in 0..1; using [0.5, 0]");
        g.pivot = {0.5f, 0.0f};
      }
    }
    if (auto b = JsonFields::Lookup(*spec, "border"); b != spec->end()) {
      Rect border;
      if (ReadBorder(*b, g.w, g.h, border)) {
        g.border = border;
        g.hasBorder = true;
      } else {
        problems_.push_back(sname + ": border " + b->dump() + " does not fit " + std::to_string(g.w) + "x" +
                            std::to_string(g.h));
        g.hasBorder = false;
        g.border = {};
      }
    }
    return &grids.emplace(sname, std::move(g)).first->second;
  };

  // names keeps every entry, failed ones too; the packing loops skip those without a grid.
  std::vector<std::string> names;
  for (auto& [sname, spec] : JsonFields::Table(specs).items()) {
    names.push_back(sname);
    resolve(sname);
  }

  // Shelf packing, in file order, into one texture.
  const int maxW = [&] {
    // At least 256, and enough for the widest sprite with a gap on each side: a widest sprite of
    // 300 gives 302.
    int widest = 0;
    for (auto& [n, g] : grids) widest = std::max(widest, g.w);
    return std::max(256, widest + 2 * kPad);
  }();
  struct Place {
    int x, y;
  };
  std::map<std::string, Place> places;
  // x and y are where the next sprite goes, and rowH is the tallest on the current shelf. With
  // three sprites of 100 x 20 and maxW 256, the first two start at x 1 and 102. The third would
  // need 203 + 100 + 1 = 304, so it opens a new shelf at x 1, y 22.
  int x = kPad, y = kPad, rowH = 0;
  for (const auto& n : names) {
    auto g = grids.find(n);
    if (g == grids.end()) continue;
    if (x + g->second.w + kPad > maxW) {
      x = kPad;
      y += rowH + kPad;
      rowH = 0;
    }
    places[n] = {x, y};
    x += g->second.w + kPad;
    rowH = std::max(rowH, g->second.h);
  }
  int texH = y + rowH + kPad;
  // A new texture starts fully clear, so the gaps need no writing. Without any usable sprite it is
  // still made, at 256 x 2.
  texture_ = std::make_shared<Texture>(maxW, std::max(1, texH));
  for (const auto& n : names) {
    auto g = grids.find(n);
    if (g == grids.end()) continue;
    const Place& p = places[n];
    for (int gy = 0; gy < g->second.h; ++gy)
      for (int gx = 0; gx < g->second.w; ++gx) texture_->SetPixel(p.x + gx, p.y + gy, g->second.at(gx, gy));
    auto s = std::make_unique<Sprite>();
    s->name = sheetName_ + ":" + n;
    s->texture = texture_;
    s->rect = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(g->second.w),
               static_cast<float>(g->second.h)};
    s->pivot = g->second.pivot;
    s->pixelsPerUnit = ppu_;
    if (g->second.hasBorder) s->border = g->second.border;
    sprites_[n] = std::move(s);
    order_.push_back(n);
  }
  for (const auto& p : problems_) Log::Warning("Sprite sheet \"{}\": {}", sheetName_, p);
  // Left-out sprites do not fail the sheet, even if none remain.
  return true;
}

const Sprite* SpriteSheet::Find(const std::string& sprite) const {
  auto it = sprites_.find(sprite);
  return it == sprites_.end() ? nullptr : it->second.get();
}

// The index is written without padding, so 7 finds "7" but not "07".
const Sprite* SpriteSheet::At(int index) const { return index < 0 ? nullptr : Find(std::to_string(index)); }

}  // namespace engine
