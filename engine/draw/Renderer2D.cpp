#include "engine/draw/Renderer2D.h"

namespace engine {

Renderer2D& Renderer2D::Instance() {
  static Renderer2D r;
  return r;
}
Renderer2D::~Renderer2D() {}
bool Renderer2D::UseWindow() { return false; }
bool Renderer2D::CreateOffscreen(int, int) { return false; }
void Renderer2D::ReleaseTarget() {}
int Renderer2D::width() const { return headlessW_; }
int Renderer2D::height() const { return headlessH_; }
void Renderer2D::SetHeadlessSize(int w, int h) { headlessW_ = w; headlessH_ = h; }
bool Renderer2D::SavePng(const std::string&) const { return false; }
Color Renderer2D::ReadPixel(int, int) const { return Color::Clear(); }
void Renderer2D::BeginFrame() { clips_.clear(); drawCount_ = 0; }
void Renderer2D::Clear(Color) {}
void Renderer2D::Present() {}
void Renderer2D::FillRect(const Rect&, Color) {}
void Renderer2D::DrawRect(const Rect&, Color, float) {}
void Renderer2D::DrawLine(Vec2, Vec2, Color, float) {}
void Renderer2D::FillCircle(Vec2, float, Color) {}
void Renderer2D::DrawRing(Vec2, float, float, Color) {}
void Renderer2D::FillArc(Vec2, float, float, float, float, Color) {}
void Renderer2D::FillPolygon(const std::vector<Vec2>&, Color) {}
void Renderer2D::DrawSprite(const Sprite&, const Rect&, Color, bool, bool) {}
void Renderer2D::DrawSpriteQuad(const Sprite&, const Vec2[4], Color, bool, bool) {}
void Renderer2D::DrawSliced(const Sprite&, const Rect&, Color, float, bool) {}
void Renderer2D::DrawFilled(const Sprite&, const Rect&, Color, FillMethod, int, float, bool) {}
void Renderer2D::PushClip(const Rect& r) { clips_.push_back(r); }
void Renderer2D::PopClip() { if (!clips_.empty()) clips_.pop_back(); }
Rect Renderer2D::currentClip() const { return clips_.empty() ? Rect{0, 0, (float)width(), (float)height()} : clips_.back(); }
void Renderer2D::DrawText(std::string_view, const Rect&, const TextSettings&, Color) {}
void Renderer2D::DrawText(const TextLayout&, const Rect&, Color) {}
void Renderer2D::ApplyClip() {}
void Renderer2D::Geometry(const void*, const void*, int, const int*, int) {}

}  // namespace engine
