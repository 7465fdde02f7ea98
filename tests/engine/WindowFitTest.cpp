// Where the game window opens: inside the display, at the size and place the player left it.
#include <gtest/gtest.h>

#include "engine/platform/Window.h"

using engine::Window;
using engine::WindowBounds;

namespace {

struct FitCase {
  const char* name;
  WindowBounds wanted;
  // False means the position in wanted is ignored and the window is centred: 0,0 becomes 320,160,
  // since (1920 - 1280) / 2 = 320 and (1040 - 720) / 2 = 160.
  bool hasPlace;
  WindowBounds usable;
  WindowBounds expected;
};

}  // namespace

TEST(WindowFitTest, TheWindowOpensInsideItsDisplay) {
  // On the 1024x768 display the shape is kept with fractions dropped (942 * 720 / 1280 = 529.875
  // gives 529), and centring drops them too: (768 - 529) / 2 gives 119. The usable area need not
  // start at zero, as the display at x = 1920 shows.
  const FitCase cases[] = {
      {"a new window on a large display keeps its size, centred", {0, 0, 1280, 720}, false, {0, 0, 1920, 1040},
       {320, 160, 1280, 720}},
      {"a new window on a 1024x768 display shrinks, keeping its shape", {0, 0, 1280, 720}, false, {0, 0, 1024, 768},
       {41, 119, 942, 529}},
      {"a remembered place inside the display is kept", {100, 80, 1000, 600}, true, {0, 0, 1920, 1040},
       {100, 80, 1000, 600}},
      {"a remembered place off the display is centred again", {3000, 80, 1000, 600}, true, {0, 0, 1920, 1040},
       {460, 220, 1000, 600}},
      {"a remembered size larger than the display is cut to it", {0, 0, 2560, 1440}, true, {0, 0, 1920, 1040},
       {0, 0, 1920, 1040}},
      {"a second display to the right", {2000, 100, 800, 600}, true, {1920, 0, 1280, 1024}, {2000, 100, 800, 600}},
  };
  for (const auto& c : cases) {
    const WindowBounds got = Window::Fit(c.wanted, c.hasPlace, c.usable);
    EXPECT_EQ(got, c.expected) << c.name << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
}
