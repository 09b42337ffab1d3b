/*
 * Works out a button's look from its usable and pressed state and writes it to the graphic's
 * `stateTint` and the rect's `pressScale`. The look is recomputed every LateUpdate, so a direct
 * write to either value lasts only until then.
 */
#include "render/Button.hpp"

#include "core/GameObject.hpp"
#include "render/Graphic.hpp"
#include "render/RectTransform.hpp"

namespace carspa {

void Button::reflect(TypeBuilder<Button>& t) {
    t.Base<Behaviour>()
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("pressedScale", &Button::pressedScale)
        .Method("Click", &Button::Click);
}

Graphic* Button::Target() {
    // The found graphic is stored in the public field, so later calls skip the search.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    return targetGraphic;
}

void Button::Awake() {
    Target();
    if (enabled()) ApplyLook();  // a disabled button keeps the plain look
}

void Button::SetPressedLook(bool on) {
    pressedLook_ = on;
    ApplyLook();
}

void Button::Click() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::ApplyLook() {
    const bool usable = interactable && isActiveAndEnabled();
    // `pressedLook_` survives a spell of not being interactable, so the pressed look returns if
    // the button becomes usable while still held.
    const bool pressed = usable && pressedLook_;
    if (Graphic* g = Target())
        g->stateTint = !usable ? disabledColor : (pressed ? pressedColor : normalColor);
    if (RectTransform* rt = GetComponent<RectTransform>())
        rt->pressScale = pressed ? pressedScale : 1.0f;
}

// `interactable` is a plain field that game code flips at any time; the look follows it
// before the frame is drawn.
void Button::LateUpdate() {
    ApplyLook();
}

void Button::OnDisable() {
    // Forgets the press, so the button does not come back looking held when it is enabled again.
    pressedLook_ = false;
    // Plain white, not `disabledColor`: that tint is for a button that is enabled but not
    // interactable.
    if (Graphic* g = Target()) g->stateTint = Color::White();
    if (RectTransform* rt = GetComponent<RectTransform>()) rt->pressScale = 1.0f;
}

bool ClickFirstOnScreen(const std::vector<Button*>& closeButtons) {
    for (Button* b : closeButtons) {
        // Null and unusable entries are passed over, and the first match ends the search, so one
        // call clicks at most one button.
        if (b && b->IsInteractable() && b->gameObject().activeInHierarchy()) {
            b->Click();
            return true;
        }
    }
    return false;
}

}  // namespace carspa
