#pragma once
// A pressable UI control. A click is a press that starts on the button and a release over it
// (the top-most target under the pointer at release is the button or inside it), while the
// button is interactable, active and enabled at both ends; it invokes `onClick`.
//
// The press look, while held and over the button: `targetGraphic` tinted by `pressedColor`
// and the rect scaled by `pressedScale` about its pivot (neither touches the saved colour or
// the Transform, so tweens on them are not disturbed). Not interactable: `disabledColor`.
#include <vector>

#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class Graphic;

class Button : public Behaviour {
  public:
    bool interactable = true;
    SceneEvent onClick;
    /// The graphic that shows the look; null uses the first Graphic on this object.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.95f;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool IsPressed() const { return pressedLook_; }

    /// The pointer handler's calls: press look on or off, and a completed click.
    void SetPressedLook(bool on);
    void Click();

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    static void reflect(TypeBuilder<Button>& t);

  private:
    Graphic* Target();
    void ApplyLook();
    bool pressedLook_ = false;
};

/// The Back key's way through open panels: clicks the first of `closeButtons` (topmost panel
/// first) that is on screen and usable. Returns false when none is, i.e. no panel is open.
bool ClickFirstOnScreen(const std::vector<Button*>& closeButtons);

}  // namespace carspa
