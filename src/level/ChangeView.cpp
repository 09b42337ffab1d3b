/*
 * Runs a scripted view change as a coroutine that hands over to tween callbacks. Script lowers the
 * ramp, drives the car out and starts the fade; the fade's completion calls Swap, and the fade
 * back ends in Cleared, which raises OnArrived after the variant's drive in. The level is looked
 * up afresh at each stage, and a stage that finds none skips its car work.
 */
#include "level/ChangeView.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "level/LevelManager.hpp"
#include "render/Image.hpp"
#include "render/RenderTweens.hpp"

namespace carspa {

namespace {
constexpr float kFadeSeconds = 1.0f;
}  // namespace

void ChangeView::Awake() {
    if (!LevelManager::instance) {
        // Placed outside a level, or activated before any level started: nothing to move.
        Log::Error("view change on " + gameObject().Path() + ": no level is active; skipped");
        return;
    }
    StartCoroutine(Script());
}

Routine ChangeView::Script() {
    // The level is read again at every step: it is the scene's, and may go before the script ends.
    if (LevelManager* level = LevelManager::instance) level->MoveDownRamp();
    co_await WaitForSeconds{1.5f};
    if (LevelManager* level = LevelManager::instance)
        level->MoveCar(level->CarRightPOS, TurnWheelsOut());
    co_await WaitForSeconds{2.0f};
    // Without an image the swap comes at 1.5 + 2.0 = 3.5 s, with no fade on either side.
    if (!FadeImg) {
        Swap();
        Cleared();
        co_return;
    }
    FadeImg->gameObject().SetActive(true);
    // The coroutine ends here; the swap waits for full black, at 3.5 + 1.0 = 4.5 s.
    RenderTweens::Fade(*FadeImg, 1, kFadeSeconds).OnComplete(*this, [this] {
        Swap();
        RenderTweens::Fade(*FadeImg, 0, kFadeSeconds).OnComplete(*this, [this] {
            FadeImg->gameObject().SetActive(false);
            Cleared();
        });
    });
}

void ChangeView::Swap() {
    if (ViewToDisable) ViewToDisable->SetActive(false);
    if (ViewToEnable) ViewToEnable->SetActive(true);
    // Must precede PlaceCar, or a drive-out tween still running could move the car off its new
    // place.
    if (Car) world().Tweens().Kill(*Car);
    if (LevelManager* level = LevelManager::instance) PlaceCar(*level);
}

void ChangeView::Cleared() {
    if (LevelManager* level = LevelManager::instance) StartCoroutine(RaiseArrived(Arrive(*level)));
}

Routine ChangeView::RaiseArrived(float seconds) {
    // Zero or less means the car is already at rest, so no wait is made.
    if (seconds > 0) co_await WaitForSeconds{seconds};
    OnArrived.Invoke();
}

void ChangeView::reflect(TypeBuilder<ChangeView>& t) {
    t.Base<Behaviour>()
        .Field("Car", &ChangeView::Car)
        .Required()
        .Field("FadeImg", &ChangeView::FadeImg)
        .Required()
        .Field("ViewToDisable", &ChangeView::ViewToDisable)
        .Required()
        .Field("ViewToEnable", &ChangeView::ViewToEnable)
        .Required()
        .Field("OnArrived", &ChangeView::OnArrived);
}

}  // namespace carspa
