#pragma once
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// The game's window look (dark wood with gold trim from the "ui" sheet), shared by the run and
// town windows so every panel has the same frame, title, text sizes and spacing. Art pixels are
// drawn at a whole multiple of canvas units so the pixel art stays crisp at 1920x1080.
class WindowSkin {
 public:
  // Canvas units per art pixel.
  static constexpr float kPixel = 4.0f;
  // Spacing steps.
  static constexpr float kPad = 24.0f;
  static constexpr float kGap = 12.0f;
  // Text sizes.
  static constexpr float kTitleSize = 30.0f;
  static constexpr float kBodySize = 24.0f;
  static constexpr float kSmallSize = 20.0f;

  // Text colours: parchment for body text, gold for titles and numbers, faded wood for hints.
  static constexpr engine::Color kText{0.91f, 0.85f, 0.63f, 1};
  static constexpr engine::Color kTitle{1.0f, 0.95f, 0.69f, 1};
  static constexpr engine::Color kGold{0.96f, 0.83f, 0.37f, 1};
  static constexpr engine::Color kMuted{0.75f, 0.54f, 0.35f, 1};
  static constexpr engine::Color kNumber{1.0f, 1.0f, 1.0f, 1};
  // Captions on the light wooden buttons.
  static constexpr engine::Color kCaption{0.24f, 0.15f, 0.10f, 1};

  // "ui:<name>" drawn nine-sliced (when it has a border) at the skin's pixel scale.
  static void Apply(engine::ui::Image* image, std::string_view uiSprite);
  // A new image of an ui sprite with the given size.
  static engine::ui::Image* Frame(engine::GameObject* parent, std::string_view uiSprite, engine::Vec2 size,
                                  const std::string& name);
  // A window panel of `size` with a title ribbon on its top edge (no ribbon for an empty title).
  static engine::ui::Image* Window(engine::GameObject* parent, engine::Vec2 size, const std::string& title,
                                   const std::string& name);
  // A label in the skin's colours; does not take pointer hits.
  static engine::ui::Text* Label(engine::GameObject* parent, const std::string& text, float fontSize,
                                 engine::Color color, engine::ui::TextAnchor alignment, const std::string& name);
  // A wooden button with a centred caption ("Text"); its face follows hover, press and disabled.
  static engine::ui::Button* Button(engine::GameObject* parent, const std::string& caption, engine::Vec2 size,
                                    const std::string& name);
  // The round close button of the skin, for a window's top-right corner.
  static engine::ui::Button* CloseButton(engine::GameObject* parent, const std::string& name = "Close");
  // The close button placed in the window's top-right corner.
  static engine::ui::Button* CornerCloseButton(engine::GameObject* window);
  // The same, hiding the window when pressed.
  static engine::ui::Button* HidingCloseButton(engine::GameObject* window);
  // A list row `size` big named `name`: the slot frame (not taking hits) with its height fixed for
  // the list's layout.
  static engine::GameObject* RowFrame(const std::string& name, engine::Vec2 size);
  // A white image `side` square centred in the parent, keeping the sprite's aspect and not taking hits.
  static engine::ui::Image* CentredIcon(engine::GameObject* parent, float side);
  // The gold selection outline over the whole parent, hidden until the row is selected.
  static engine::ui::Image* SelectionOutline(engine::GameObject* parent, engine::Vec2 size,
                                            const std::string& name = "Selection");
  // A display-only bar: a slider over 0..1 drawn as a progress bar with the given fill sprite.
  static engine::ui::Slider* ProgressBar(engine::GameObject* parent, engine::Vec2 size, std::string_view fillSprite,
                                         const std::string& name);

  // Anchors at the parent's top-left corner and places the top-left corner at (x, y), y downwards.
  static engine::ui::RectTransform* PlaceTopLeft(engine::GameObject* go, float x, float y, engine::Vec2 size);
  // A 0..1 slider in the skin (track, gold fill and knob), `width` wide with its top-left at (x, y).
  static engine::ui::Slider* SliderControl(engine::GameObject* parent, const std::string& name, float x, float y,
                                           float width);
  // Makes `frame` scroll vertically: a masked viewport `inset` inside it and an empty content
  // (named `contentName`) across its top, for the caller's layout. Returns the scroll view.
  static engine::ui::ScrollRect* ScrollView(engine::GameObject* frame, float inset, float scrollSensitivity,
                                            const std::string& contentName = "Content");
  // Makes `frame` a vertically scrolling list: a masked viewport `inset` inside it and a content
  // column that stacks its rows `spacing` apart and grows with them. Returns the content.
  static engine::ui::RectTransform* ScrollList(engine::GameObject* frame, float inset, float spacing,
                                               float scrollSensitivity);
};

}  // namespace Dunmarrow::UI
