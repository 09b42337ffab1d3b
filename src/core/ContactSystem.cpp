/*
 * Tracks live colliders and the pairs that touch, and turns changes between steps into enter, stay
 * and exit calls. A step gathers world shapes, sweeps them for overlapping pairs, compares those
 * with the previous step's pairs and delivers the resulting events. Handlers may switch colliders
 * on or off during delivery, so Remove edits the pair list at once and bumps a generation that
 * makes queued enters and stays stale. The pair list must stay sorted by key, since both the
 * comparison and the lookup rely on it.
 */
#include "core/ContactSystem.hpp"

#include <algorithm>
#include <cassert>

#include "core/BehaviourMessage.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"

namespace carspa {

// The smaller id fills the high 32 bits, so ids 3 and 7 give the same key in either order, and
// sorting by key sorts by lower id first.
uint64_t ContactSystem::KeyOf(const Collider2D& a, const Collider2D& b) {
    uint64_t lo = std::min(a.id_, b.id_), hi = std::max(a.id_, b.id_);
    return (lo << 32) | hi;
}

void ContactSystem::Add(Collider2D& c) {
    if (c.slot_ >= 0) return;
    // Id 0 means never added. The id survives leaving and rejoining, so a pair keeps its key.
    if (c.id_ == 0) c.id_ = nextId_++;
    c.slot_ = static_cast<int>(colliders_.size());
    ++c.generation_;
    colliders_.push_back(&c);
}

void ContactSystem::Remove(Collider2D& c) {
    if (c.slot_ < 0) return;
    size_t slot = static_cast<size_t>(c.slot_);
    assert(slot < colliders_.size() && colliders_[slot] == &c &&
           "ContactSystem: collider list out of step");
    // The last collider fills the gap, which makes removal constant-time but changes the list
    // order. When c is itself last, the next line rewrites c's own slot, so c.slot_ may be cleared
    // only afterwards.
    colliders_[slot] = colliders_.back();
    colliders_[slot]->slot_ = static_cast<int>(slot);
    colliders_.pop_back();
    c.slot_ = -1;
    ++c.generation_;

    // Its contacts end now; the ones anybody was told about are told to end, re-entrantly:
    // an exit handler may switch off further colliders, whose exits stack above ours.
    size_t base = leaving_.size();
    // Compacting in place keeps the remaining pairs in key order.
    size_t kept = 0;
    for (const Pair& p : pairs_) {
        if (p.a == &c || p.b == &c) {
            if (p.told && !quiet_) leaving_.push_back(p);
        } else {
            pairs_[kept++] = p;
        }
    }
    // The pairs must be gone before any exit is told, or a nested Remove of the other collider
    // would find them and tell the same exit again.
    pairs_.resize(kept);
    for (size_t i = base; i < leaving_.size(); ++i) {
        Pair p = leaving_[i];  // by value: nested removals may grow the vector
        TellExit(p);
    }
    // Drops only this call's entries; those below base belong to an outer Remove still walking
    // them.
    leaving_.resize(base);
}

void ContactSystem::Step(float /*fixedDt*/, double at) {
    if (colliders_.empty() && pairs_.empty()) return;
    stepTime_ = at;
    Gather();
    Sweep();
    Diff();
    // Collected first, told now: exits, then enters, then stays (see the header).
    for (Kind kind : {Kind::Exit, Kind::Enter, Kind::Stay}) {
        for (size_t i = 0; i < events_.size(); ++i) {
            // Diff queues events in key order, so within one kind the pairs with the lowest ids
            // are told first.
            if (events_[i].kind != kind) continue;
            Event e = events_[i];
            Deliver(e);
        }
    }
    events_.clear();
}

void ContactSystem::Gather() {
    entries_.resize(colliders_.size());
    order_.clear();
    double sum[2] = {0, 0}, sumSq[2] = {0, 0};
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* c = colliders_[i];
        Entry& e = entries_[i];
        e.collider = c;
        e.object = &c->gameObject();
        e.trigger = c->isTrigger;
        e.hears = e.object->HearsContacts();
        // A collider left out here forms no pair this step, so Diff ends the contacts it still
        // has.
        e.live = !c->IsDestroyed() && !e.object->IsDestroyed();
        if (!e.live) continue;
        c->BuildShape(c->transform().LocalToWorld(), e.shape);
        if (e.shape.empty) {
            e.live = false;
            continue;
        }
        // Sorting indices avoids moving whole entries, shapes included.
        order_.push_back(static_cast<uint32_t>(i));
        for (int axis = 0; axis < 2; ++axis) {
            double v = axis == 0 ? e.shape.centre.x : e.shape.centre.y;
            sum[axis] += v;
            sumSq[axis] += v * v;
        }
    }
    // Sweep along the axis where the colliders spread most: a portrait scene stacks along y.
    double n = static_cast<double>(std::max<size_t>(order_.size(), 1));
    // Variance is the mean square minus the squared mean: centres (1,0) and (1,10) give 0 along x
    // and 50 - 25 = 25 along y, so the sweep runs along y.
    double varX = sumSq[0] / n - (sum[0] / n) * (sum[0] / n);
    double varY = sumSq[1] / n - (sum[1] / n) * (sum[1] / n);
    bool alongX = varX >= varY;
    for (uint32_t i : order_) {
        Entry& e = entries_[i];
        e.lo = alongX ? e.shape.min.x : e.shape.min.y;
        e.hi = alongX ? e.shape.max.x : e.shape.max.y;
    }
    std::sort(order_.begin(), order_.end(), [this](uint32_t l, uint32_t r) {
        const Entry& a = entries_[l];
        const Entry& b = entries_[r];
        // Ties go by id because the order of colliders_ changes with removals.
        return a.lo < b.lo || (a.lo == b.lo && a.collider->id_ < b.collider->id_);
    });
}

void ContactSystem::Sweep() {
    found_.clear();
    for (size_t i = 0; i < order_.size(); ++i) {
        const Entry& a = entries_[order_[i]];
        for (size_t j = i + 1; j < order_.size(); ++j) {
            const Entry& b = entries_[order_[j]];
            // Entries are sorted by lo, so all later ones start past a's end too. With a spanning
            // 0 to 2, a start at 2 is still tested, while one at 2.1 ends the loop.
            if (b.lo > a.hi) break;
            if (!a.trigger && !b.trigger) continue;
            if (!a.hears && !b.hears) continue;
            if (!a.shape.Overlaps(b.shape)) continue;
            // One body: an object's own colliders and those of its subtree never meet.
            if (a.object == b.object || a.object->IsDescendantOf(*b.object) ||
                b.object->IsDescendantOf(*a.object))
                continue;
            Pair p;
            p.key = KeyOf(*a.collider, *b.collider);
            // The lower id is always side a, so the told bits keep meaning the same side from step
            // to step.
            bool aFirst = a.collider->id_ < b.collider->id_;
            p.a = aFirst ? a.collider : b.collider;
            p.b = aFirst ? b.collider : a.collider;
            found_.push_back(p);
        }
    }
    std::sort(found_.begin(), found_.end(),
              [](const Pair& l, const Pair& r) { return l.key < r.key; });
}

// Merges two key-sorted lists. Old keys {1, 4} against new keys {4, 6} make 1 an exit if anyone
// was told of it, 4 a stay if both sides were told, and 6 an enter.
void ContactSystem::Diff() {
    events_.clear();
    auto event = [](Kind kind, const Pair& p) {
        Event e;
        e.kind = kind;
        e.told = p.told;
        e.key = p.key;
        e.a = p.a;
        e.b = p.b;
        e.genA = p.a->generation_;
        e.genB = p.b->generation_;
        e.since = p.since;
        return e;
    };
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < found_.size()) {
        if (j == found_.size() || (i < pairs_.size() && pairs_[i].key < found_[j].key)) {
            if (pairs_[i].told) events_.push_back(event(Kind::Exit, pairs_[i]));
            ++i;
        } else if (i == pairs_.size() || found_[j].key < pairs_[i].key) {
            found_[j].told = 0;
            found_[j].since = stepTime_;
            events_.push_back(event(Kind::Enter, found_[j]));
            ++j;
        } else {
            // The new pair inherits who was told and when the touch began, since found_ replaces
            // pairs_ below.
            found_[j].told = pairs_[i].told;
            found_[j].since = pairs_[i].since;
            // A side that was never told (its enter was dropped) hears the enter first.
            events_.push_back(
                event(found_[j].told == kToldBoth ? Kind::Stay : Kind::Enter, found_[j]));
            ++i;
            ++j;
        }
    }
    // Swapped before delivery, so a handler asking IsTouching gets this step's contacts.
    pairs_.swap(found_);
    found_.clear();
}

// A matching generation shows the collider has not left since the event was queued; one that left
// and rejoined fails the test too.
bool ContactSystem::Current(const Event& e) {
    return e.a->generation_ == e.genA && e.b->generation_ == e.genB && !e.a->IsDestroyed() &&
           !e.b->IsDestroyed() && !e.a->gameObject().IsDestroyed() &&
           !e.b->gameObject().IsDestroyed();
}

void ContactSystem::Deliver(const Event& e) {
    switch (e.kind) {
        case Kind::Exit: {
            // The pair is already gone from pairs_, so no removal can tell this exit twice.
            Pair p;
            // Current is not checked here: a side that heard the enter is owed its exit even if a
            // collider has left since.
            p.a = e.a;
            p.b = e.b;
            p.told = e.told;
            p.since = e.since;
            TellExit(p);
            return;
        }
        case Kind::Enter: {
            // Re-find the pair after each side: a handler may have ended contacts meanwhile.
            if (!Current(e)) return;
            if (Pair* p = FindPair(e.key); p && !(p->told & kToldA)) {
                // The bit is set before the call, so if the handler switches off either collider,
                // Remove sees this side was told and sends it the exit. The handler may also
                // change pairs_, so p must not be used after the call.
                p->told |= kToldA;
                Tell(e.a->gameObject(), Kind::Enter, *e.b);
            }
            if (!Current(e)) return;
            if (Pair* p = FindPair(e.key); p && !(p->told & kToldB)) {
                p->told |= kToldB;
                Tell(e.b->gameObject(), Kind::Enter, *e.a);
            }
            return;
        }
        case Kind::Stay:
            if (!Current(e)) return;
            Tell(e.a->gameObject(), Kind::Stay, *e.b);
            // The first side's handler may have ended the contact.
            if (!Current(e)) return;
            Tell(e.b->gameObject(), Kind::Stay, *e.a);
            return;
    }
}

void ContactSystem::TellExit(const Pair& p) {
    // Recorded before the handlers run, so TouchBeganAt can still answer inside an exit handler.
    // The buffer is a ring, and the oldest record is overwritten.
    ended_[nextEnded_] = {p.a, p.b, p.since};
    nextEnded_ = (nextEnded_ + 1) % ended_.size();
    if (p.told & kToldA) Tell(p.a->gameObject(), Kind::Exit, *p.b);
    if (p.told & kToldB) Tell(p.b->gameObject(), Kind::Exit, *p.a);
}

void ContactSystem::Tell(GameObject& object, Kind kind, Collider2D& other) {
    if (quiet_) return;
    // Behaviours added by a handler meanwhile hear from the next step on.
    BehaviourMessage::Send(object, [kind, &other](Behaviour& b) {
        switch (kind) {
            case Kind::Enter:
                b.OnTriggerEnter2D(other);
                break;
            case Kind::Stay:
                b.OnTriggerStay2D(other);
                break;
            case Kind::Exit:
                b.OnTriggerExit2D(other);
                break;
        }
    });
}

ContactSystem::Pair* ContactSystem::FindPair(uint64_t key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

const ContactSystem::Pair* ContactSystem::FindPair(uint64_t key) const {
    // The cast is sound because the other overload only reads.
    return const_cast<ContactSystem*>(this)->FindPair(key);
}

bool ContactSystem::IsTouching(const Collider2D& a, const Collider2D& b) const {
    if (a.id_ == 0 || b.id_ == 0) return false;
    return FindPair(KeyOf(a, b)) != nullptr;
}

double ContactSystem::TouchBeganAt(const Collider2D* a, const Collider2D* b) const {
    auto same = [a, b](const Collider2D* x, const Collider2D* y) {
        return (x == a && y == b) || (x == b && y == a);
    };
    // Only addresses are compared; a and b are never dereferenced. A current touch takes
    // precedence over ended ones.
    for (const Pair& p : pairs_)
        if (same(p.a, p.b)) return p.since;
    double since = -1;
    for (const Ended& e : ended_)
        if (same(e.a, e.b) && e.since > since) since = e.since;
    // Among remembered touches the latest start wins; -1 means none is known.
    return since;
}

void ContactSystem::OverlapPoint(Vec2 worldPoint, std::vector<Collider2D*>& out) const {
    // Matches are appended, so whatever out already holds stays.
    for (Collider2D* c : colliders_)
        if (!c->IsDestroyed() && !c->gameObject().IsDestroyed() && c->OverlapPoint(worldPoint))
            out.push_back(c);
}

Collider2D* ContactSystem::OverlapPoint(Vec2 worldPoint, uint32_t layerMask) const {
    // Returns the first match in list order, which says nothing about depth. The layer test comes
    // first because OverlapPoint rebuilds the shape.
    for (Collider2D* c : colliders_) {
        const GameObject& go = c->gameObject();
        if ((go.LayerBit() & layerMask) && !c->IsDestroyed() && !go.IsDestroyed() &&
            c->OverlapPoint(worldPoint))
            return c;
    }
    return nullptr;
}

}  // namespace carspa
