/*
 * Counts the bubbles a moving water gun washes and finishes the rinse in two stages. An accepted
 * contact washes and counts its bubble, shows the jet and reports the progress; at the threshold
 * the flag is set and Complete is scheduled. The flag closes the contact filter at once, so
 * nothing is counted or scheduled twice during the wait, while the gun is locked only in Complete.
 */
#include "tools/wash/WaterPumpDetector.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "render/ParticleSystem.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/wash/BubbleController.hpp"
#include "tools/wash/BubbleTally.hpp"

namespace carspa {

namespace {
constexpr float kFinishDelay = 1.5f;
}  // namespace

void WaterPumpDetector::Awake() {
    BubbleTally::CheckTotal(*this, "WaterPumpDetector", totalBubbles,
                            "the rinse finishes at the first contact");
}

void WaterPumpDetector::OnTriggerEnter2D(Collider2D& other) {
    if (!BubbleTally::Counts(BD, other, bubblesCompleted)) return;
    BubbleController* bubble = other.gameObject().GetComponent<BubbleController>();
    // A bubble that cannot be washed yet leaves the count alone, but the contact still shows the
    // jet.
    if (bubble && bubble->canCleanBubble) {
        bubble->CleanBubble();
        ++bubblesDone;
    }
    if (!waterShown) {
        if (Water) Water->SetActive(true);
        waterShown = true;
    }
    if (BubbleTally::Report(bubblesDone, totalBubbles, temp1, temp2, temp3) && !bubblesCompleted) {
        bubblesCompleted = true;
        // The text must match the name registered in reflect, so a rename has to change both.
        Invoke("Complete", kFinishDelay);
    }
}

void WaterPumpDetector::Complete() {
    if (BD) {
        BD->StayPut();
    }
    // Complete is also a registered method, so the flag is set here too for a call that did not
    // come from a contact.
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
