/*
 * Counts the bubbles a dragged tool rinses away and ends the step shortly after all but two are
 * clean. The first valid contact turns the water on, and each contact refreshes the progress bar.
 * Reaching the needed count sets bubblesCompleted at once but leaves the rest to Complete, which
 * runs after a delay, locks the tool, raises OnComplete and turns the water off.
 */
#include "tools/WaterPumpDetector.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "level/GameManager.hpp"
#include "render/ParticleSystem.hpp"
#include "tools/BasicDrag.hpp"
#include "tools/BubbleController.hpp"

namespace carspa {

namespace {
constexpr const char* kBubbleTag = "Bubble";
constexpr int kBubblesSpared = 2;
constexpr float kFinishDelay = 1.5f;
}  // namespace

void WaterPumpDetector::Awake() {
    if (totalBubbles <= kBubblesSpared)
        Log::Error("WaterPumpDetector on '" + gameObject().Path() + "': totalBubbles is " +
                   std::to_string(totalBubbles) +
                   ", it must be more than 2; the rinse finishes at the first contact");
}

void WaterPumpDetector::OnTriggerEnter2D(Collider2D& other) {
    if (!BD || !BD->isDragging || !other.gameObject().CompareTag(kBubbleTag) || bubblesCompleted)
        return;
    BubbleController* bubble = other.gameObject().GetComponent<BubbleController>();
    if (bubble && bubble->canCleanBubble) {
        bubble->CleanBubble();
        ++bubblesDone;
    }
    // Happens on the first bubble contact even if that bubble cannot be cleaned yet; waterShown
    // keeps later contacts from activating the object again.
    if (!waterShown) {
        if (Water) Water->SetActive(true);
        waterShown = true;
    }
    // With totalBubbles 12, 10 are needed, so 3 cleaned bubbles give a progress of 0.3.
    const int needed = totalBubbles - kBubblesSpared;
    const float progress =
        needed > 0 ? static_cast<float>(bubblesDone) / static_cast<float>(needed) : 1.0f;
    temp1 = static_cast<float>(bubblesDone);
    temp2 = static_cast<float>(needed);
    temp3 = progress;
    if (GameManager::Instance) GameManager::Instance->UpdateProgressBar(progress, true);
    if (bubblesDone >= needed && !bubblesCompleted) {
        // Set before the delay, so contacts during those 1.5 seconds neither count nor schedule a
        // second Complete.
        bubblesCompleted = true;
        // The method is named by a string, so renaming Complete means changing this text and the
        // entry in reflect together.
        Invoke("Complete", kFinishDelay);
    }
}

void WaterPumpDetector::Complete() {
    if (BD) {
        BD->is_dragable = false;
        BD->is_allowed_to_return = false;
    }
    // Already true on the delayed path; it matters when Complete is called directly through its
    // registered name.
    bubblesCompleted = true;
    if (particleOnDone) particleOnDone->Play();
    OnComplete.Invoke();
    if (Water) Water->SetActive(false);
}

void WaterPumpDetector::reflect(TypeBuilder<WaterPumpDetector>& t) {
    t.Base<Behaviour>()
        .Field("BD", &WaterPumpDetector::BD)
        .Required()
        .Field("totalBubbles", &WaterPumpDetector::totalBubbles)
        .Field("bubblesDone", &WaterPumpDetector::bubblesDone)
        .Field("bubblesCompleted", &WaterPumpDetector::bubblesCompleted)
        .Field("waterShown", &WaterPumpDetector::waterShown)
        .Field("Water", &WaterPumpDetector::Water)
        .Field("particleOnDone", &WaterPumpDetector::particleOnDone)
        .Field("OnComplete", &WaterPumpDetector::OnComplete)
        .Field("temp1", &WaterPumpDetector::temp1)
        .Field("temp2", &WaterPumpDetector::temp2)
        .Field("temp3", &WaterPumpDetector::temp3)
        .Method("Complete", &WaterPumpDetector::Complete);
}

}  // namespace carspa
