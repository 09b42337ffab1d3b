/*
 * Counts the bubbles a dragged tool pops and finishes the foam step when all but two are done.
 * Each bubble contact made while dragging pops the bubble if it is ready, refreshes the progress
 * bar and plays the particles. Reaching the needed count locks the tool through BD, sets
 * bubblesCompleted and raises OnComplete, after which further contacts are ignored.
 */
#include "tools/SpongeDetection.hpp"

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
constexpr int kHideHintAt = 7;
}  // namespace

void SpongeDetection::Awake() {
    if (totalBubbles <= kBubblesSpared)
        Log::Error("SpongeDetection on '" + gameObject().Path() + "': totalBubbles is " +
                   std::to_string(totalBubbles) +
                   ", it must be more than 2; the foam step finishes at once");
}

void SpongeDetection::OnTriggerEnter2D(Collider2D& other) {
    if (!BD || !BD->isDragging || !other.gameObject().CompareTag(kBubbleTag) || bubblesCompleted)
        return;
    BubbleController* bubble = other.gameObject().GetComponent<BubbleController>();
    // A bubble that cannot pop yet adds nothing to the count, but the contact still refreshes the
    // bar and plays the particles.
    if (bubble && bubble->canPopUpBubble) {
        bubble->PopUpBubble();
        ++bubblesDone;
    }
    // With totalBubbles 10, 8 pops are needed, so 4 pops give a progress of 0.5.
    const int needed = totalBubbles - kBubblesSpared;
    // A total of 2 or fewer would divide by zero or below; such a step is simply done.
    const float progress =
        needed > 0 ? static_cast<float>(bubblesDone) / static_cast<float>(needed) : 1.0f;
    temp1 = static_cast<float>(bubblesDone);
    temp2 = static_cast<float>(needed);
    temp3 = progress;
    if (GameManager::Instance) GameManager::Instance->UpdateProgressBar(progress, true);
    if (bubblesDone >= needed) {
        BD->is_dragable = false;
        BD->is_allowed_to_return = false;
        // Set before OnComplete runs, so a contact arriving during or after its handlers returns
        // at the guard above.
        bubblesCompleted = true;
        OnComplete.Invoke();
    }
    if (bubblesDone >= kHideHintAt && Indicator) Indicator->SetActive(false);
    if (particle) particle->Play();
}

// Checks neither dragging nor completion, so particles started earlier still stop once the step is
// done or the tool is released.
void SpongeDetection::OnTriggerExit2D(Collider2D& other) {
    if (other.gameObject().CompareTag(kBubbleTag) && particle) particle->Stop();
}

void SpongeDetection::reflect(TypeBuilder<SpongeDetection>& t) {
    t.Base<Behaviour>()
        .Field("BD", &SpongeDetection::BD)
        .Required()
        .Field("totalBubbles", &SpongeDetection::totalBubbles)
        .Field("bubblesDone", &SpongeDetection::bubblesDone)
        .Field("bubblesCompleted", &SpongeDetection::bubblesCompleted)
        .Field("OnComplete", &SpongeDetection::OnComplete)
        .Field("particle", &SpongeDetection::particle)
        .Field("Indicator", &SpongeDetection::Indicator)
        .Field("temp1", &SpongeDetection::temp1)
        .Field("temp2", &SpongeDetection::temp2)
        .Field("temp3", &SpongeDetection::temp3);
}

}  // namespace carspa
