#pragma once
// Trigger contacts between 2D colliders, in fixed steps (World calls Step every 0.02 s of
// game time).
//
// Each step finds every overlapping pair of live colliders of which at least one is a
// trigger, compares them with the previous step's pairs and delivers, after the whole step
// has been worked out, first every end (OnTriggerExit2D), then every begin (OnTriggerEnter2D),
// then every continuing contact (OnTriggerStay2D), each to both objects: every behaviour of the
// one object is told with the other object's collider (its tag and name via
// other.gameObject()). Ends go first so a tool that slides from one surface onto the next in
// one step stops the first surface's feedback before the second one starts it.
//
// Who is told: every behaviour of the object that is awake and not destroyed, enabled or not
// (disable the collider, not the behaviour, to stop contacts).
//
// Pairs that never touch: two colliders of one object, and a collider with those of its
// ancestors or descendants (an object and its children move as one body: a tool and the
// sensor it carries are not in contact with each other). Pairs that are not worked out: two
// objects neither of which has a component with a trigger hook (Component::HearsContacts),
// since nothing could react to them; dirt patches lying over one another and bubbles side by
// side cost nothing. Such a pair begins (enter) once one side gains a listener while they
// overlap, and IsTouching / ContactCount leave it out.
//
// Ending early: a collider that is disabled, whose object is deactivated, or that is destroyed
// ends its contacts at once, inside that call, and both sides are told (also the side that
// went away, so a sensor switched off at release can stop what its contact started). A
// collider marked for destruction (Destroy(collider) or its object) stops counting in the next
// step, which ends its contacts; it is deleted at the end of the frame in any case. Messages
// still pending in this step for a pair that ended are dropped, so every side sees
// enter ... exit exactly once per contact. Nothing is told while a scene is torn down.
//
// Broad phase: sort and sweep along the axis where the colliders spread most. The step makes
// no allocation once its buffers have grown to the scene's size.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Collider2D.hpp"
#include "core/Math.hpp"

namespace carspa {

class World;
class GameObject;

class ContactSystem {
  public:
    ContactSystem() = default;
    ContactSystem(const ContactSystem&) = delete;
    ContactSystem& operator=(const ContactSystem&) = delete;

    /// One fixed contact step at game time `at`: find overlaps, then deliver end / begin / stay.
    void Step(float fixedDt, double at = 0);

    /// Live colliders (enabled, active in the hierarchy), in no particular order.
    size_t ColliderCount() const { return colliders_.size(); }
    Collider2D& ColliderAt(size_t i) const { return *colliders_[i]; }
    /// Appends the live colliders, not marked for destruction, that contain the world point.
    void OverlapPoint(Vec2 worldPoint, std::vector<Collider2D*>& out) const;
    /// The first such collider whose object's layer is in `layerMask` (bit n: layer n);
    /// null when none. Allocates nothing.
    Collider2D* OverlapPoint(Vec2 worldPoint, uint32_t layerMask) const;
    /// Pairs in contact as of the last step (minus those ended since).
    size_t ContactCount() const { return pairs_.size(); }
    bool IsTouching(const Collider2D& a, const Collider2D& b) const;
    /// The time of the step at which the latest touch of `a` and `b` began, while it lasts or
    /// lately ended; below 0 when none. Only compared: either may be gone by now.
    double TouchBeganAt(const Collider2D* a, const Collider2D* b) const;

    /// While quiet, contacts still end when colliders go but nobody is told (scene teardown).
    void SetQuiet(bool quiet) { quiet_ = quiet; }

    // --- used by Collider2D ------------------------------------------------------------------
    void Add(Collider2D& c);
    void Remove(Collider2D& c);

  private:
    enum class Kind : uint8_t { Enter, Stay, Exit };
    static constexpr uint8_t kToldA = 1, kToldB = 2, kToldBoth = 3;
    struct Pair {
        uint64_t key = 0;         // (lower id << 32) | higher id
        Collider2D* a = nullptr;  // the lower id
        Collider2D* b = nullptr;
        uint8_t told = 0;  // which sides have had their Enter, so only they get the Exit
        double since = 0;  // the step the touch began at
    };
    struct Event {
        Kind kind = Kind::Enter;
        uint8_t told = 0;  // Exit: the sides to tell
        uint64_t key = 0;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        uint32_t genA = 0, genB = 0;
        double since = 0;
    };
    struct Entry {
        Collider2D* collider = nullptr;
        GameObject* object = nullptr;
        ColliderShape shape;
        float lo = 0, hi = 0;  // extent along the sweep axis
        bool live = false;
        bool trigger = false;
        bool hears = false;  // its object has a component that hears contacts
    };

    static uint64_t KeyOf(const Collider2D& a, const Collider2D& b);
    void Gather();
    void Sweep();
    void Diff();
    void Deliver(const Event& e);
    void TellExit(const Pair& p);
    /// Tells every awake behaviour of `object` about `other`.
    void Tell(GameObject& object, Kind kind, Collider2D& other);
    Pair* FindPair(uint64_t key);
    const Pair* FindPair(uint64_t key) const;
    /// Neither collider has left or been marked for destruction since the event was made.
    static bool Current(const Event& e);

    std::vector<Collider2D*> colliders_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> order_;
    std::vector<Pair> pairs_;    // sorted by key: the contacts as of now
    std::vector<Pair> found_;    // this step's overlaps, before they replace pairs_
    std::vector<Event> events_;  // this step's messages, delivered after the step
    std::vector<Pair> leaving_;  // contacts ended by Remove, told at once (re-entrant stack)
    uint32_t nextId_ = 1;
    bool quiet_ = false;
    double stepTime_ = 0;  // the game time of the step running or last run
    // The latest touches to end, newest overwriting the oldest: what TouchBeganAt looks up.
    struct Ended {
        const Collider2D* a = nullptr;
        const Collider2D* b = nullptr;
        double since = -1;
    };
    std::array<Ended, 16> ended_{};
    size_t nextEnded_ = 0;
};

}  // namespace carspa
