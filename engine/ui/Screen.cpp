/*
 * Answers screen queries from static overrides when set, otherwise from the renderer or the
 * platform name.
 */
#include "engine/ui/Screen.h"

#include "engine/draw/Renderer2D.h"
#include "engine/platform/Platform.h"

namespace engine::ui {

// Zero or less means no override, separately for width and height.
int Screen::width() { return w_ > 0 ? w_ : Renderer2D::Instance().width(); }
int Screen::height() { return h_ > 0 ? h_ : Renderer2D::Instance().height(); }

Rect Screen::safeArea() {
  if (hasSafe_) return safe_;
  // Built from width() and height(), so a SetSize override alone also changes the default safe
  // area.
  return {0, 0, static_cast<float>(width()), static_cast<float>(height())};
}

bool Screen::isMobile() {
  if (mobile_ >= 0) return mobile_ == 1;
  std::string n = Platform::Name();
  return n == "Android" || n == "iOS";
}

void Screen::SetSize(int w, int h) {
  w_ = w;
  h_ = h;
}

void Screen::SetSafeArea(const Rect& area) {
  safe_ = area;
  hasSafe_ = true;
}

void Screen::SetMobileOverride(int mobile) { mobile_ = mobile; }

void Screen::ClearOverrides() {
  w_ = h_ = 0;
  hasSafe_ = false;
  mobile_ = -1;
}

}  // namespace engine::ui
