/*
 * Builds the consent form from UI objects under one root and reports a single answer. Show creates
 * the root and component, stores the callback, builds the dimmer, card, texts and two buttons, and
 * then makes the dialog current. Either button leads to Answer, which takes the form down and
 * passes true or false on. OnDestroy clears the current pointer as well, for a dialog removed
 * without an answer.
 */
#include "ads/ConsentDialog.hpp"

#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/RectTransform.hpp"
#include "render/Text.hpp"
#include "render/UiBuild.hpp"

namespace carspa {

namespace {

using UiBuild::AddImage;
using UiBuild::AddText;
using UiBuild::Layout;
using UiBuild::MakeSprite;

}  // namespace

ConsentDialog& ConsentDialog::Show(World& world, std::function<void(bool)> answered) {
    GameObject& root = MakeScreenRoot(world, "ConsentDialog", kSortingOrder);
    auto& dialog = root.AddComponent<ConsentDialog>();
    dialog.answered_ = std::move(answered);
    dialog.Build();
    dialog.BecomeCurrent();
    return dialog;
}

// The images get pointers to panel_ and button_, so these sprites are members that live as long as
// the dialog, not locals of Build.
void ConsentDialog::Build() {
    panel_ = MakeSprite("art/ui/panel.svg", 620, 820);
    button_ = MakeSprite("art/ui/btn_pill_blue.svg", 300, 110);
    GameObject& root = gameObject();
    UiBuild::Stretch(root);

    GameObject& dim = root.CreateChild("Dim");
    UiBuild::Stretch(dim);
    AddImage(dim, nullptr, Color{0, 0, 0, 0.6f}).raycastTarget = true;

    GameObject& card = root.CreateChild("Card");
    Layout(card, {640, 900});
    AddImage(card, &panel_);

    GameObject& title = card.CreateChild("Title");
    Layout(title, {560, 150}, {0, 330});
    AddText(title, "Car Spa asks for your consent to use your personal data to:", FontFace::Title,
            36)
        .color = kScreenInk;
    GameObject& purposes = card.CreateChild("Purposes");
    Layout(purposes, {540, 200}, {0, 150});
    Text& p = AddText(purposes,
                      "- Store and/or access information on a device\n"
                      "- Personalised advertising and content, advertising and content "
                      "measurement, audience research and services development",
                      FontFace::Body, 27);
    p.color = kScreenInk;
    p.alignment = TextAlign::Left;
    GameObject& detail = card.CreateChild("Detail");
    Layout(detail, {540, 170}, {0, -40});
    AddText(detail,
            "With your consent our ad partners can show you ads that suit you. Your choice is "
            "kept on this device.",
            FontFace::Body, 24)
        .color = Color::FromBytes(90, 90, 120);

    // Both answers look alike, so neither is pushed on the player.
    consent_ = &AddButton(card, "Consent", "Consent", -200, true);
    // 130 units below the first button; at a height of 100 each, that leaves a gap of 30.
    refuse_ = &AddButton(card, "DoNotConsent", "Do not consent", -330, false);
}

Button& ConsentDialog::AddButton(GameObject& parent, const char* name, const char* label, float y,
                                 bool consented) {
    GameObject& o = parent.CreateChild(name);
    Layout(o, {440, 100}, {0, y});
    Image& image = AddImage(o, &button_);
    image.raycastTarget = true;
    auto& button = o.AddComponent<Button>();
    button.targetGraphic = &image;
    button.onClick.AddListener(*this, [this, consented] { Answer(consented); });
    GameObject& text = o.CreateChild("Label");
    UiBuild::Stretch(text);
    AddText(text, label, FontFace::Title, 38, 3, kScreenInk);
    return button;
}

void ConsentDialog::Answer(bool consented) {
    // done_ lets only the first press count, so the callback runs at most once.
    if (done_) return;
    done_ = true;
    StopBeingCurrent();
    world().Destroy(gameObject());
    // Comes last, with Current() no longer this dialog, so the callback can put up another one.
    // Reading answered_ after Destroy relies on Destroy not freeing this component at once.
    if (answered_) answered_(consented);
}

void ConsentDialog::OnDestroy() {
    StopBeingCurrent();
}

}  // namespace carspa
