/*
 * Runs one prize spin from button press to payout. StartRotation calls SpinWheel, which picks
 * TargetZ and raises isRotating; Update then advances newAngleZ each frame until it passes
 * TargetZ, and RotationComplete starts the PrizeSequence coroutine. The two rewardToGive fields
 * are not set here: PrizeSequence reads whatever they hold after its delay and marks that tool in
 * SaveSystem's data. Sounds go through MenuManager in the menu scene and through GameManager
 * elsewhere.
 */
#include "menu/SpinWheelManager.hpp"

#include <exception>

#include "ads/Statics.hpp"
#include "core/Ease.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "level/GameManager.hpp"
#include "menu/MenuManager.hpp"
#include "persistence/PrefKeys.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"

namespace carspa {

namespace {
constexpr int kMenuScene = 1;
constexpr float kSlowDownFrom = 0.95f;  // of the total angle
constexpr float kPrizeDelay = 0.5f;
constexpr float kPointerWobble = 10;  // degrees either side

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
void ShowButton(Button* b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}
}  // namespace

bool SpinWheelManager::InMenuScene() const {
    return world().ActiveSceneIndex() == kMenuScene;
}

void SpinWheelManager::Awake() {
    // The prize picture breathes around the size it was given in the scene; remembering that
    // once keeps repeated prizes from shrinking it a little more each time.
    if (RewardIcon) iconRestScale_ = RewardIcon->transform().LocalScale();
}

// Puts the panel back to its state before a spin. ADIcon is refreshed here and not in
// StartRotation, so after the first spin it appears the next time the panel is enabled.
void SpinWheelManager::OnEnable() {
    SetActive(RewardPanel, false);
    if (rotateButton) {
        ShowButton(rotateButton, true);
        rotateButton->interactable = true;
    }
    SetActive(AdIcon, false);
    SetActive(ADIcon, PrefKeys::Get(world().prefs(), PrefKeys::FirstSpinGiven) == 1);
}

void SpinWheelManager::StartRotation() {
    try {
        IPrefs& prefs = world().prefs();
        const bool first = PrefKeys::Get(prefs, PrefKeys::FirstSpinGiven) == 0;
        SpinWheel();
        // Set after SpinWheel has returned, so a start that throws leaves the first spin unused.
        if (first) PrefKeys::Set(prefs, PrefKeys::FirstSpinGiven, 1);
    } catch (const std::exception& e) {
        Log::Error(std::string("spin wheel: starting a spin failed: ") + e.what());
    }
}

void SpinWheelManager::SpinWheel() {
    // The wheel goes back to 0 together with newAngleZ, because Update writes newAngleZ straight
    // in as the wheel's angle.
    if (gameObjectToRotate) gameObjectToRotate->transform().SetLocalEulerAngles({0, 0, 0});
    ShowButton(rotateButton, false);
    ShowButton(noThanksButton, false);
    TargetZ = world().random().Range(TargetZMin, TargetZMax);
    isRotating = true;
    newAngleZ = 0;
    if (tipOfWheel) {
        Transform& tip = tipOfWheel->transform();
        world().Tweens().Kill(tip);
        // The wobble swings between this start angle and its opposite, -10 to 10 degrees in half a
        // second and back. It loops without end, so RotationComplete has to kill it.
        tip.SetLocalEulerAngles({0, 0, -kPointerWobble});
        world()
            .Tweens()
            .LocalRotateZ(tip, kPointerWobble, 0.5f)
            .SetEase(Ease::InOutQuad)
            .SetLoops(-1, LoopType::Yoyo);
    }
    Statics::GA_RewardedPlacment(GA_EventTypeName(eventType));
    if (InMenuScene()) {
        if (MenuManager* menu = MenuManager::Instance) {
            menu->PlayClip(menu->uiBtnClip, false);
            menu->PlayClipCar(menu->spinWheelClip, false, -1);
            // The wheel has been spun: the menu's button stops drawing attention.
            if (menu->spinWheelBtn) {
                Transform& button = menu->spinWheelBtn->transform();
                // Killing the tween leaves the button at whatever scale it had reached, hence the
                // reset to 1.
                world().Tweens().Kill(button);
                button.SetLocalScale({1, 1, 1});
            }
            SetActive(menu->spinWheelAlertIcon, false);
        }
    } else if (GameManager::Instance) {
        GameManager::Instance->SpinSound();
    }
    // Written as a negation so that a NaN speed is caught too. It comes last because
    // RotationComplete must undo the isRotating flag and the pointer wobble set above.
    if (!(speed > 0)) {
        // A wheel that cannot turn would leave the panel waiting for ever.
        Log::Error("spin wheel: speed " + std::to_string(speed) +
                   " is not above 0; stopping at once");
        RotationComplete();
    }
}

void SpinWheelManager::Update() {
    if (!isRotating) return;
    // With TargetZ 1000 and speed 200, the first 950 degrees take about 4.75 s and the last 50, at
    // 100 degrees per second, another 0.5 s.
    const float stepSpeed = newAngleZ / TargetZ <= kSlowDownFrom ? speed : speed * 0.5f;
    newAngleZ += world().time().deltaTime * stepSpeed;
    if (gameObjectToRotate) gameObjectToRotate->transform().SetLocalEulerAngles({0, 0, newAngleZ});
    // The wheel is not snapped back to TargetZ; it rests where the last frame's step took it, at
    // most one step beyond.
    if (newAngleZ > TargetZ) RotationComplete();
}

// Ends a spin, either from Update or directly from SpinWheel when the speed is unusable. Clearing
// isRotating makes Update return early, so one spin does not start the prize sequence twice.
void SpinWheelManager::RotationComplete() {
    isRotating = false;
    GiveReward();
    if (tipOfWheel) {
        world().Tweens().Kill(tipOfWheel->transform());
        tipOfWheel->transform().SetLocalEulerAngles({0, 0, 0});
    }
}

void SpinWheelManager::GiveReward() {
    StartCoroutine(PrizeSequence());
}

// Shows the prize, then grants it. The picture and the tool are checked separately: a bad index
// keeps the icon's previous sprite but still grants the tool, and a bad number grants nothing
// although the panel has opened.
Routine SpinWheelManager::PrizeSequence() {
    co_await WaitForSeconds{kPrizeDelay};
    SetActive(RewardPanel, true);
    ShowButton(noThanksButton, true);
    if (RewardIcon) {
        TweenManager& tw = world().Tweens();
        Transform& icon = RewardIcon->transform();
        const Vec3 s = iconRestScale_;
        // Stops the endless tilt and breathing left on the icon by an earlier prize, which would
        // otherwise fight the pop-in.
        tw.Kill(icon);
        icon.SetLocalScale(Vec3{0, 0, 0});
        icon.SetLocalEulerAngles({0, 0, -5});
        // The idle loops wait for the pop-in, since both drive the icon's scale. From the -5
        // degree start the icon tilts to 5 and back, and a rest scale of 1 breathes between 1 and
        // 0.9. The scale is captured by value because the coroutine may have ended before this
        // one-second tween does.
        tw.Scale(icon, s, 1.0f).SetEase(Ease::OutBack).OnComplete(*this, [&tw, &icon, s] {
            tw.LocalRotateZ(icon, 5, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
            tw.Scale(icon, s.x - 0.1f, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
        });
        if (rewardToGiveIndex >= 0 && rewardToGiveIndex < static_cast<int>(RewardSprites.size()))
            RewardIcon->sprite = RewardSprites[static_cast<size_t>(rewardToGiveIndex)];
        else
            Log::Error("spin wheel: RewardIndex " + std::to_string(rewardToGiveIndex) +
                       " has no picture (" + std::to_string(RewardSprites.size()) +
                       " RewardSprites)");
    }
    std::vector<bool>* tools =
        SaveSystem::Instance ? &SaveSystem::Instance->DataFields.Tools : nullptr;
    // RewardNumber 3 gives index 2, the third tool. A tool that is already owned is simply set to
    // true again.
    const int tool = rewardToGiveNumber - 1;
    if (tools && tool >= 0 && tool < static_cast<int>(tools->size()))
        (*tools)[static_cast<size_t>(tool)] = true;
    else
        Log::Error("spin wheel: RewardNumber " + std::to_string(rewardToGiveNumber) +
                   " is not a tool (1.." + std::to_string(tools ? tools->size() : 0) +
                   "); nothing granted");
    if (InMenuScene()) {
        if (MenuManager::Instance) MenuManager::Instance->PlayRewardClip();
    } else if (GameManager::Instance) {
        GameManager::Instance->PlayRewardClip();
    }
}

// Leaves the prize panel. The spin button becomes pressable again but was hidden by SpinWheel;
// OnEnable is what shows it.
void SpinWheelManager::OK() {
    SetActive(RewardPanel, false);
    if (rotateButton) rotateButton->interactable = true;
    // In the gameplay scene the panel's own close control leads on; in the menu OK closes it.
    if (InMenuScene() && MenuManager::Instance) MenuManager::Instance->CloseSpinWheel();
}

// Only the wheel itself is marked Required; the methods above also check each object, button and
// icon pointer for null before using it. iconRestScale_ is not registered, as Awake derives it
// from the scene.
void SpinWheelManager::reflect(TypeBuilder<SpinWheelManager>& t) {
    t.Base<Behaviour>()
        .Field("gameObjectToRotate", &SpinWheelManager::gameObjectToRotate)
        .Required()
        .Field("tipOfWheel", &SpinWheelManager::tipOfWheel)
        .Field("TargetZ", &SpinWheelManager::TargetZ)
        .Field("TargetZMin", &SpinWheelManager::TargetZMin)
        .Field("TargetZMax", &SpinWheelManager::TargetZMax)
        .Field("speed", &SpinWheelManager::speed)
        .Field("rotateButton", &SpinWheelManager::rotateButton)
        .Field("noThanksButton", &SpinWheelManager::noThanksButton)
        .Field("isRotating", &SpinWheelManager::isRotating)
        .Field("newAngleZ", &SpinWheelManager::newAngleZ)
        .Field("rewardToGiveIndex", &SpinWheelManager::rewardToGiveIndex)
        .Field("rewardToGiveNumber", &SpinWheelManager::rewardToGiveNumber)
        .Field("RewardPanel", &SpinWheelManager::RewardPanel)
        .Field("ADIcon", &SpinWheelManager::ADIcon)
        .Field("RewardIcon", &SpinWheelManager::RewardIcon)
        .Field("RewardSprites", &SpinWheelManager::RewardSprites)
        .Field("AdIcon", &SpinWheelManager::AdIcon)
        .Field("eventType", &SpinWheelManager::eventType)
        .Method("StartRotation", &SpinWheelManager::StartRotation)
        .Method("OK", &SpinWheelManager::OK)
        .Method("GiveReward", &SpinWheelManager::GiveReward)
        .Method("SpinWheel", &SpinWheelManager::SpinWheel)
        .Method("RotationComplete", &SpinWheelManager::RotationComplete);
}

}  // namespace carspa
