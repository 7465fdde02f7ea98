#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class RenderTexture;
class ScaledCopies;
class Sprite;
class Texture;
class TextLayout;
struct TextSettings;

// How a filled image is cut.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Fill origins (the `origin` argument of DrawFilled):
//   Horizontal: 0 left, 1 right.  Vertical: 0 bottom, 1 top.
//   Radial360: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
struct FillOrigin {
  static constexpr int Left = 0, Right = 1;
  static constexpr int Bottom = 0, Top = 1;
  static constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;
};

// The one drawing surface of the frame: the window's renderer, an offscreen software
// renderer on a surface (tests, PNG snapshots), or nothing (headless: every draw is a no-op).
// All coordinates are pixels with the origin at the bottom-left of the target, y up.
// Rect{x, y, w, h} has its corner (x, y) at the bottom-left.
class Renderer2D {
 public:
  static Renderer2D& Instance();
  ~Renderer2D();

  // --- target ---
  // Draws into the window's renderer; false (and no target) when no window is open.
  bool UseWindow();
  // Draws into a new w x h RGBA surface with SDL's software renderer (no video needed).
  bool CreateOffscreen(int w, int h);
  // Drops the target; drawing becomes a no-op again.
  void ReleaseTarget();
  bool hasTarget() const { return renderer_ != nullptr; }
  bool offscreen() const { return surface_ != nullptr; }
  // Target size; without a target the headless screen size (default 1920 x 1080).
  int width() const;
  int height() const;
  Vec2 screenSize() const { return {static_cast<float>(width()), static_cast<float>(height())}; }
  void SetHeadlessSize(int w, int h);
  // Changes whenever the target changes; textures made for an older id are remade.
  uint64_t targetId() const { return targetId_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }

  // Offscreen only: writes the surface as PNG; false with a log message on failure.
  bool SavePng(const std::string& path) const;
  // Pixel at (x, y) from the bottom-left; transparent black outside or without a target.
  Color ReadPixel(int x, int y) const;

  // --- frame ---
  // Clears the clip stack (call once at the start of a frame).
  void BeginFrame();
  void Clear(Color c);
  // Window target only: shows the frame.
  void Present();

  // --- primitives ---
  void FillRect(const Rect& r, Color c);
  // Fills `r` like FillRect. With an opaque colour on a target that draws into textures (SDL's
  // software renderer) the fill is put off: made under later drawing just before it, except
  // where that drawing covers it with opaque pixels, and at FinishFrame where nothing did.
  void FillBackground(const Rect& r, Color c);
  // Makes the fill still put off (at the end of a frame; reading pixels does it too).
  void FinishFrame();
  // Off, FillBackground fills at once.
  void SetPutOffBackground(bool on);
  void DrawRect(const Rect& r, Color c, float thickness = 1.0f);
  void DrawLine(Vec2 a, Vec2 b, Color c, float thickness = 1.0f);
  void FillCircle(Vec2 centre, float radius, Color c);
  // The band between innerRadius and outerRadius.
  void DrawRing(Vec2 centre, float outerRadius, float innerRadius, Color c);
  // Part of a ring (innerRadius 0 gives a pie slice). Angles in degrees, 0 at the top
  // (12 o'clock), positive sweep clockwise, negative counter-clockwise.
  void FillArc(Vec2 centre, float outerRadius, float innerRadius, float startDegrees, float sweepDegrees, Color c);
  // Any convex polygon (points in order).
  void FillPolygon(const std::vector<Vec2>& points, Color c);

  // --- sprites ---
  void DrawSprite(const Sprite& s, const Rect& dest, Color tint = Color::White(), bool flipX = false,
                  bool flipY = false);
  // Sprite mapped onto a quad: corners bottom-left, bottom-right, top-right, top-left.
  void DrawSpriteQuad(const Sprite& s, const Vec2 corners[4], Color tint = Color::White(), bool flipX = false,
                      bool flipY = false);
  // Nine-slice using the sprite's border (left, bottom, right, top in sprite pixels) times
  // borderScale; corners keep their size, edges and centre stretch. Borders shrink evenly
  // when dest is smaller than they are. A sprite without a border draws plain.
  void DrawSliced(const Sprite& s, const Rect& dest, Color tint = Color::White(), float borderScale = 1.0f,
                  bool fillCenter = true);
  // Part of the sprite: amount in [0, 1] of dest, cut linearly from `origin` or swept radially.
  void DrawFilled(const Sprite& s, const Rect& dest, Color tint, FillMethod method, int origin, float amount,
                  bool clockwise = true);

  // --- cached pictures ---
  // Whether the target can draw into textures and gains from copying cached pictures whole
  // (SDL's software renderer, where every scaled or blended copy is costly).
  bool drawsIntoTextures() const;
  // Draws into `t` instead of the target until EndTextureDrawing: coordinates are the
  // texture's own pixels (origin bottom-left), with no clip. The texture starts clear.
  bool BeginTextureDrawing(RenderTexture& t);
  void EndTextureDrawing();
  // Copies `t` unscaled with its bottom-left corner at pixel (x, y).
  void DrawTexture(const RenderTexture& t, int x, int y);
  // Copies the w x h part of `t` whose bottom-left corner is (sx, sy) in it, with that corner at
  // pixel (x, y); `opaque`: every pixel of the part is fully opaque, and replaces what is under it.
  void DrawTexturePart(const RenderTexture& t, int sx, int sy, int w, int h, int x, int y, bool opaque);
  // Scaled sprite copies kept at their drawn size where that gives the same pixels (on a
  // target that draws into textures); off, every copy is scaled as it is drawn.
  void SetKeepScaledCopies(bool on);
  bool keepsScaledCopies() const { return keepScaledCopies_; }
  // Scaled copies kept and ready.
  int keptCopyCount() const;

  // --- clipping ---
  // Intersects with the current clip; drawing outside is dropped until the matching PopClip.
  void PushClip(const Rect& r);
  void PopClip();
  bool hasClip() const { return !clips_.empty(); }
  Rect currentClip() const;

  // --- text ---
  // Lays out rich text in `box` (alignment and wrapping from settings) and draws it.
  void DrawText(std::string_view text, const Rect& box, const TextSettings& settings,
                Color tint = Color::White());
  // Draws a layout built for a box of the same size; tint multiplies every colour.
  void DrawText(const TextLayout& layout, const Rect& box, Color tint = Color::White());

  // Number of primitives handed to SDL since BeginFrame (0 while headless).
  int drawCount() const { return drawCount_; }

 private:
  Renderer2D() = default;
  void ApplyClip();
  bool CanDraw(Color c) const;
  void Geometry(const void* texture, const void* vertices, int count, const int* indices, int indexCount);
  // One copy of part of a texture (SDL's coordinates, rows top to bottom); from a kept scaled
  // copy when that gives the pixels the direct copy would.
  void Copy(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, Color tint, int flip);
  bool CopyKept(Texture& t, const SDL_Rect& src, const SDL_FRect& dst, Color tint, int flip);
  bool InsideClip(int x, int y, int w, int h) const;
  // The box (SDL's coordinates) is about to be drawn over: the put-off fill under it is made.
  void Settle(int x, int y, int w, int h);
  // The box gets opaque pixels whatever lies under it: no put-off fill is needed there.
  void Covered(int x, int y, int w, int h);
  float FlipY(float y) const { return static_cast<float>(textureH_ > 0 ? textureH_ : height()) - y; }

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool ownsRenderer_ = false;
  uint64_t targetId_ = 1;
  int headlessW_ = 1920, headlessH_ = 1080;
  std::vector<Rect> clips_;
  bool clipEmpty_ = false;
  int drawCount_ = 0;
  int textureH_ = 0;  // height of the texture drawn into, 0 while drawing into the target
  std::vector<Rect> savedClips_;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // SDL's clip (rows top to bottom)
  bool sdlClip_ = false;
  bool keepScaledCopies_ = true;
  struct PixelBox {
    int x, y, w, h;
  };
  std::vector<PixelBox> putOff_;  // fill still to make, clipped, not overlapping
  uint32_t putOffColor_ = 0;      // its colour, RGBA bytes
  bool putOffBackground_ = true;
  std::unique_ptr<ScaledCopies> copies_;
  mutable uint64_t texturesCheckedFor_ = 0;
  mutable bool drawsIntoTextures_ = false;
};

}  // namespace engine
