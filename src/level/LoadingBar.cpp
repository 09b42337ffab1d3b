/*
 * Restarts a bar and its optional car picture as two separate linear tweens of equal length; only
 * the bar's is handed back, so a caller chains on the fill.
 */
#include "level/LoadingBar.hpp"

#include "core/GameObject.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "render/Image.hpp"
#include "render/RenderTweens.hpp"

namespace carspa {

Tween LoadingBar::Run(Image& filler, GameObject* car, float seconds) {
    TweenManager& tweens = filler.world().Tweens();
    // Killed before the reset, or an earlier fill still running would write over the 0.
    tweens.Kill(&filler);
    filler.SetFillAmount(0);
    Tween fill = RenderTweens::FillAmount(filler, 1, seconds).SetEase(Ease::Linear);
    if (car) {
        tweens.Kill(car->transform());
        tweens.LocalMoveX(car->transform(), kCarEndX, seconds).SetEase(Ease::Linear);
    }
    return fill;
}

}  // namespace carspa
