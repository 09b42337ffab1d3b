/*
 * Clears debris pieces and counts them towards a finished step. A contact enters OnTriggerEnter2D,
 * which finds the piece through DebrisOn, calls its Clear, lets the kind react in OnCleared and
 * then compares the count with the total. The done flag keeps a piece from counting twice and
 * completed does the same for the step; Awake resets both.
 */
#include "tools/repair/Debris.hpp"

#include "core/Collider2D.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "level/GameManager.hpp"
#include "tools/drag/BasicDrag.hpp"

namespace carspa {

void DebrisItem::Awake() {
    done = false;
    SelfCollider = GetComponent<Collider2D>();
}

void DebrisItem::Clear() {
    if (done) return;
    done = true;
    if (Indicator) Indicator->SetActive(false);
    LeaveCar();
    if (SelfCollider) {
        world().Destroy(*SelfCollider);
        SelfCollider = nullptr;
    }
}

// tag_ is only a view, so the characters behind `tag` must outlive the sensor.
DebrisSensor::DebrisSensor(std::string_view tag, int totalPieces, float finishDelay)
    : total(totalPieces), tag_(tag), finishDelay_(finishDelay) {}

void DebrisSensor::Awake() {
    done = 0;
    completed = false;
}

void DebrisSensor::OnTriggerEnter2D(Collider2D& other) {
    if (!other.gameObject().CompareTag(tag_) || completed) return;
    DebrisItem* piece = DebrisOn(other.gameObject());
    if (piece && !piece->done) {
        ++done;
        piece->Clear();
        OnCleared();
    }
    if (done >= total) {
        // Set before OnComplete is raised, so a contact that arrives during or after it is
        // ignored. With a total of 5, the fifth cleared piece gets here.
        completed = true;
        if (finishDelay_ > 0)
            Invoke("Done", finishDelay_);
        else
            OnComplete.Invoke();
        // Without a tool the rest of this contact is given up; the piece itself still counts.
        if (!BD) return;
        // With no delay the OnComplete listeners have already run by now; with a delay the tool is
        // told to stay put before they do.
        BD->StayPut();
    }
    if (audioClip && GameManager::Instance) GameManager::Instance->PlayClip(audioClip, false, -1);
}

void DebrisSensor::Done() {
    OnComplete.Invoke();
}

}  // namespace carspa
