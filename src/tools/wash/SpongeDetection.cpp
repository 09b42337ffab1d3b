/*
 * Counts the bubbles a moving sponge raises and ends the foam step once BubbleTally reports
 * enough. An accepted contact raises and counts its bubble, reports the progress, and then updates
 * the hint and the spray. After completion the filter turns further contacts away, which keeps
 * OnComplete to a single call.
 */
#include "tools/wash/SpongeDetection.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "level/ContactTags.hpp"
#include "render/ParticleSystem.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/wash/BubbleController.hpp"
#include "tools/wash/BubbleTally.hpp"

namespace carspa {

namespace {
constexpr int kHideHintAt = 7;
}  // namespace

void SpongeDetection::Awake() {
    BubbleTally::CheckTotal(*this, "SpongeDetection", totalBubbles,
                            "the foam step finishes at once");
}

void SpongeDetection::OnTriggerEnter2D(Collider2D& other) {
    if (!BubbleTally::Counts(BD, other, bubblesCompleted)) return;
    BubbleController* bubble = other.gameObject().GetComponent<BubbleController>();
    // A bubble that can no longer pop up is not counted again, but touching it still reports
    // progress and plays the spray.
    if (bubble && bubble->canPopUpBubble) {
        bubble->PopUpBubble();
        ++bubblesDone;
    }
    if (BubbleTally::Report(bubblesDone, totalBubbles, temp1, temp2, temp3)) {
        // BD needs no check here, since Counts accepts no contact without a tool.
        BD->StayPut();
        bubblesCompleted = true;
        OnComplete.Invoke();
    }
    if (bubblesDone >= kHideHintAt && Indicator) Indicator->SetActive(false);
    if (particle) particle->Play();
}

void SpongeDetection::OnTriggerExit2D(Collider2D& other) {
    // Neither dragging nor completion is tested, so the spray also stops when the contact ends
    // after the step is done.
    if (other.gameObject().CompareTag(ContactTags::Bubble) && particle) particle->Stop();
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
