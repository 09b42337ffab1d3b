/*
 * Polls a group of surfaces and shows their mean progress on the level's progress bar. Awake
 * reports once and starts a coroutine that reports every 0.1 s until each listed surface is
 * complete. Null entries are left out of the sum, the count and the completion test.
 */
#include "tools/fade/MultiFadeProgressBar.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "level/GameManager.hpp"
#include "tools/fade/SpriteFader.hpp"

namespace carspa {

void MultiFadeProgressBar::Awake() {
    size_t valid = 0;
    for (SpriteFader* f : AllFadeScripts) valid += f != nullptr;
    if (valid == 0)
        Log::Error("MultiFadeProgressBar on '" + gameObject().Path() +
                   "': AllFadeScripts names no surface, so there is no progress to show");
    UpdateBar();
    StartCoroutine(Repeat());
}

Routine MultiFadeProgressBar::Repeat() {
    // Once the whole group is clean the step is being finished (its bar hidden); a report
    // now would show the bar again over the next step.
    while (!AllComplete()) {
        UpdateBar();
        co_await WaitForSeconds{0.1f};
    }
}

// `any` keeps an empty or all-null list from counting as complete.
bool MultiFadeProgressBar::AllComplete() const {
    bool any = false;
    for (const SpriteFader* f : AllFadeScripts) {
        if (!f) continue;
        any = true;
        if (!f->isFadeComplete) return false;
    }
    return any;
}

void MultiFadeProgressBar::UpdateBar() {
    float sum = 0;
    int count = 0;
    for (const SpriteFader* f : AllFadeScripts) {
        if (!f) continue;
        sum += f->Progress();
        ++count;
    }
    // Keeps the sum, not the mean: surfaces at 1, 0.5 and 0 store 1.5 here and send 0.5 to the
    // bar.
    progress = sum;
    // Also guards the division below against a count of zero.
    if (count == 0 || !GameManager::Instance) return;
    GameManager::Instance->UpdateProgressBar(sum / static_cast<float>(count), true);
}

void MultiFadeProgressBar::reflect(TypeBuilder<MultiFadeProgressBar>& t) {
    t.Base<Behaviour>()
        .Field("AllFadeScripts", &MultiFadeProgressBar::AllFadeScripts)
        .Required()
        .MinLength(1)
        .Field("progress", &MultiFadeProgressBar::progress)
        .Method("UpdateBar", &MultiFadeProgressBar::UpdateBar);
}

}  // namespace carspa
