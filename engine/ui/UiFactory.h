#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Button;
class Canvas;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class ShapeImage;
class Slider;
class Text;
class Toggle;

// Builds the standard controls with a plain dark look, so windows (and tests) do not have to
// wire every child by hand. Every object gets a RectTransform; sizes are canvas units.
class UiFactory {
 public:
  static constexpr Color kPanel{0.11f, 0.12f, 0.15f, 0.94f};
  static constexpr Color kControl{0.26f, 0.29f, 0.35f, 1.0f};
  static constexpr Color kAccent{0.45f, 0.70f, 0.85f, 1.0f};
  static constexpr Color kLabel{0.8f, 0.8f, 0.8f, 1.0f};

  // A root canvas with a scaler (reference resolution, width/height match).
  static Canvas* CreateCanvas(const std::string& name = "Canvas", int sortingOrder = 0,
                              Vec2 referenceResolution = {1920, 1080}, float match = 0.5f);
  static RectTransform* CreateObject(const std::string& name, GameObject* parent);
  // An image stretched over its parent.
  static Image* CreatePanel(GameObject* parent, Color color = kPanel, const std::string& name = "Panel");
  static Image* CreateImage(GameObject* parent, Vec2 size, Color color = Color::White(),
                            const std::string& name = "Image");
  static ShapeImage* CreateShape(GameObject* parent, Vec2 size, Color color = Color::White(),
                                 const std::string& name = "Shape");
  static Text* CreateText(GameObject* parent, const std::string& text, float fontSize = 24,
                          const std::string& name = "Text");
  // Background image + centred label "Text".
  static Button* CreateButton(GameObject* parent, const std::string& label, Vec2 size = {200, 48},
                              const std::string& name = "Button");
  // "Background" box with a "Checkmark", and a "Label" to its right.
  static Toggle* CreateToggle(GameObject* parent, const std::string& label, bool isOn = false,
                              Vec2 size = {240, 32}, const std::string& name = "Toggle");
  // "Background", "Fill Area/Fill" and "Handle Slide Area/Handle".
  static Slider* CreateSlider(GameObject* parent, Vec2 size = {240, 24}, const std::string& name = "Slider");
  // "Viewport" (clipping) with "Content" (a vertical layout sized to its children).
  static ScrollRect* CreateScrollView(GameObject* parent, Vec2 size = {320, 240},
                                      const std::string& name = "Scroll View");
  // "Placeholder" and "Text" labels.
  static InputField* CreateInputField(GameObject* parent, const std::string& placeholder,
                                      Vec2 size = {280, 44}, const std::string& name = "InputField");
};

}  // namespace engine::ui
