#include "autoplay/players/WashRepairPlayers.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/Gestures.hpp"
#include "autoplay/players/PlayerGeometry.hpp"
#include "core/BoxCollider2D.hpp"
#include "core/Collider2D.hpp"
#include "core/ContactSystem.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "level/ContactTags.hpp"
#include "level/LevelManager.hpp"
#include "level/ToolData.hpp"
#include "tools/drag/BasicDrag.hpp"
#include "tools/repair/BranchDetection.hpp"
#include "tools/repair/BranchesController.hpp"
#include "tools/repair/FuelController.hpp"
#include "tools/repair/FuelDetection.hpp"
#include "tools/repair/LeavesController.hpp"
#include "tools/repair/LeavesDetection.hpp"
#include "tools/repair/TirePumpController.hpp"
#include "tools/repair/TirePumpDetection.hpp"
#include "tools/repair/WireDetection.hpp"
#include "tools/wash/BubbleController.hpp"
#include "tools/wash/SideBrushController.hpp"
#include "tools/wash/SpongeDetection.hpp"
#include "tools/wash/WaterPumpDetector.hpp"

namespace carspa {
namespace {

using PlayerGeometry::Centre;
using PlayerGeometry::Glide;

// A brisk human hand between targets (PlayerGeometry's travel speed), a short dwell on each so
// the lagging tool settles on it, and a few tries (off and back on, moving) before a target is
// given up.
constexpr float kDwell = 0.45f;
constexpr int kTries = 4;
// The hand picks its next target from what it saw this long before it is free to move on (a
// quick reaction, and longer than a frame, so every frame rate has seen the same by then).
constexpr double kReaction = 0.1;

template <class T>
T* FindInTool(const ToolData& step) {
    return step.Tool ? step.Tool->GetComponentInChildren<T>(true) : nullptr;
}

/// The drag tool a sensor belongs to: the one it names, else the nearest one above it.
BasicDrag* DragOf(const Component& sensor, BasicDrag* named) {
    if (named) return named;
    for (GameObject* g = &sensor.gameObject(); g; g = g->Parent())
        if (BasicDrag* d = g->GetComponent<BasicDrag>()) return d;
    return nullptr;
}

bool Live(const Collider2D* c) {
    return c && c->IsLive() && c->gameObject().activeInHierarchy();
}

/// When `target` (which may be gone) was done by `sensor`: the contact step the two began
/// touching at, or else the last contact step.
double DoneAt(World& world, const Collider2D& sensor, const Collider2D* target) {
    const double began = world.Contacts().TouchBeganAt(&sensor, target);
    return began >= 0 ? began : world.time().fixedTime;
}

/// What the hand still takes for open at a moment: the targets `sensor` finished after `since`
/// (none when `since` is below 0), but not `visited`, the one it has just been on.
struct Hindsight {
    const Collider2D* sensor = nullptr;
    double since = -1;
    const Collider2D* visited = nullptr;

    bool StillOpen(World& world, const Collider2D& target) const {
        return sensor && since >= 0 && &target != visited &&
               world.Contacts().TouchBeganAt(sensor, &target) > since;
    }
};

/// Lists the targets still to be touched (live colliders of the right kind), and those that
/// `hindsight` still takes for open.
using TargetList = std::function<void(std::vector<Collider2D*>&, const Hindsight&)>;

/// Picks the tool up and takes its sensor to each open target in turn, nearest first, arriving
/// while moving; a target still open after the dwell is left and approached again. A tool
/// that disappears under the finger (a pump at work, a nozzle in the filler) ends the press:
/// the finger lets go and picks the tool up again when it is back. Ends when nothing is open,
/// or the tool is locked.
PointerScript VisitTargets(World& world, BasicDrag& tool, Collider2D& sensor, TargetList open) {
    std::vector<Collider2D*> targets;
    // Only compared, never followed: a target may be destroyed once it is done.
    std::vector<const Collider2D*> skipped;
    const Collider2D* current = nullptr;
    // Where each target was when the hand first saw it: it aims there, not at where a wobble
    // (a bubble shaken by the tool passing) has it at the moment.
    std::vector<std::pair<const Collider2D*, Vec2>> seenAt;
    auto place = [&seenAt](const Collider2D& target) {
        for (const auto& [c, at] : seenAt)
            if (c == &target) return at;
        seenAt.emplace_back(&target, Centre(target));
        return seenAt.back().second;
    };
    int tries = 0;
    bool pressed = false;
    Vec2 finger{}, lever{};
    for (;;) {
        // The hand picks its next target from what it had seen a reaction before it is free:
        // a target the tool finished since still counts, whatever the frame rate let this
        // script see. The target just visited is taken as it is, so a visit that did its work
        // is not repeated.
        targets.clear();
        open(targets, pressed ? Hindsight{&sensor, Gestures::HandTime(world) - kReaction, current}
                              : Hindsight{});
        Collider2D* next = nullptr;
        float best = 0;
        for (Collider2D* t : targets) {
            bool skip = false;
            for (const Collider2D* s : skipped) skip = skip || s == t;
            float d = Distance(place(*t), finger + lever);
            if (!skip && (!next || d < best)) next = t, best = d;
        }
        if (!next) break;
        if (!pressed) {
            // Back in view, not gliding home, and still free to move.
            bool waited = false;
            while (!tool.gameObject().activeInHierarchy() || !tool.colliderSelf ||
                   !PlayerGeometry::CanPickUp(world, *tool.colliderSelf)) {
                waited = true;
                co_yield Idle();
            }
            if (waited) {
                // It came back into view, or came to rest: the hand goes for it from then.
                Gestures::SawSettle(world, tool.transform());
                Gestures::Saw(world, tool.gameObject().ActiveSince());
            }
            if (!tool.is_dragable) break;
            Vec2 at;
            if (!PlayerGeometry::PressPoint(world, *tool.colliderSelf, at)) break;
            co_yield Gestures::PressWhenFree(world, at);
            pressed = true;
            finger = PlayerGeometry::ToWorld(world, at);
            // The tool keeps its grab offset, so the sensor rides at a fixed lever from the finger.
            lever = Centre(sensor) - finger;
            continue;  // the sensor is on now: look again from where it is
        }
        if (next != current) current = next, tries = 0;
        if (++tries > kTries) {
            Log::Error("autoplay: retry: gave up on " + next->gameObject().Path() + " after " +
                       std::to_string(kTries) + " tries");
            skipped.push_back(next);
            continue;
        }
        const Vec2 spot = place(*next) - lever;
        if (tries > 1) {
            // Still open: it was met while the tool rested. Off it, then back on the move; a
            // level that needs this is badly built, so the run says so.
            Log::Error("autoplay: retry: stepped off " + next->gameObject().Path() +
                       " and came back (it was still open after the tool's visit)");
            Vec2 away = spot + Vec2{0, next->WorldBounds().h + 0.8f};
            for (auto s = Glide(world, &finger, away); s.Next();) co_yield s.Current();
        }
        for (auto s = Glide(world, &finger, spot); s.Next();) {
            co_yield s.Current();
            if (!tool.gameObject().activeInHierarchy()) break;
        }
        // A finished target may be gone by now (a cut branch's collider is destroyed): look it
        // up among the open ones again rather than touching it.
        auto stillOpen = [&] {
            targets.clear();
            open(targets, Hindsight{});
            return std::find(targets.begin(), targets.end(), next) != targets.end();
        };
        // The dwell counts from the arrival the glide was due at, and is over at its own time,
        // or at the moment the target was done (what the sensor touched it at).
        const double arrived = Gestures::HandTime(world);
        const double until = arrived + kDwell;
        bool dwelt = false;
        while (tool.gameObject().activeInHierarchy() && stillOpen()) {
            // Over within the coming frame: that frame belongs to what the hand does next.
            dwelt = Gestures::MoveTime(world) > until;
            if (dwelt) break;
            co_yield Hold(PlayerGeometry::ToScreen(world, finger));
        }
        if (dwelt) {
            Gestures::HandAt(world, until);
            Gestures::TurnAt(world, until, PlayerGeometry::ToScreen(world, finger));
        } else if (tool.gameObject().activeInHierarchy())
            Gestures::Saw(world, std::max(arrived, DoneAt(world, sensor, next)));
        if (!tool.gameObject().activeInHierarchy()) {
            // The press ended with the tool; the finger comes up and waits. When the tool went
            // because its sensor met the target (a wire joining its socket), the hand saw that
            // at the contact step it happened in, not on the frame after.
            Gestures::Saw(world, DoneAt(world, sensor, next));
            co_yield Release(PlayerGeometry::ToScreen(world, finger), Gestures::HandTime(world));
            pressed = false;
        }
    }
    if (pressed) co_yield Release(PlayerGeometry::ToScreen(world, finger));
}

/// Waits for the step's own work (a refuelling, the last pumping) to finish it.
PointerScript Wait() {
    for (;;) co_yield Idle();
}

/// A step whose sensor `D` sits inside the step's tool and works the level's targets `C` (the
/// objects with that component and the kind's tag). What differs between kinds is data.
template <class D, class C>
struct SensorStep {
    std::string_view name;
    std::string_view tag;
    /// The target still wants the tool.
    bool (*open)(const C& target);
    /// The sensor says the step is over (no more targets); null when the targets alone tell.
    bool (*finished)(const D& sensor) = nullptr;
    /// The collider the sensor must meet on the target.
    Collider2D* (*body)(C& target) = [](C& target) {
        return target.template GetComponent<Collider2D>();
    };
};

template <class D, class C>
class SensorStepPlayer : public IStepPlayer {
  public:
    explicit SensorStepPlayer(SensorStep<D, C> kind) : kind_(kind) {}
    std::string_view Name() const override { return kind_.name; }
    bool Handles(const ToolData& step, World&) const override {
        return FindInTool<D>(step) != nullptr;
    }
    PointerScript Play(const ToolData& step, LevelManager& level, World& world) override {
        D* detector = FindInTool<D>(step);
        if (!detector) co_return;
        BasicDrag* tool = DragOf(*detector, detector->BD);
        Collider2D* sensor = detector->template GetComponent<Collider2D>();
        if (!tool || !sensor) co_return;
        std::vector<C*> all;
        level.gameObject().GetComponentsInChildren(all, true);
        TargetList open = [kind = kind_, detector, all, &world](std::vector<Collider2D*>& out,
                                                                const Hindsight& hindsight) {
            if (kind.finished && kind.finished(*detector)) return;
            for (C* t : all) {
                Collider2D* c = kind.body(*t);
                if (!Live(c) || !t->gameObject().CompareTag(kind.tag)) continue;
                if (kind.open(*t) || hindsight.StillOpen(world, *c)) out.push_back(c);
            }
        };
        CARSPA_YIELD_ALL(VisitTargets(world, *tool, *sensor, open));
        CARSPA_YIELD_ALL(Wait());
    }

  private:
    SensorStep<D, C> kind_;
};

template <class D, class C>
void AddSensorStep(std::vector<std::unique_ptr<IStepPlayer>>& players, SensorStep<D, C> kind) {
    players.push_back(std::make_unique<SensorStepPlayer<D, C>>(kind));
}

/// Debris steps (branches, leaf piles): a piece is open until cleared, and the sensor knows
/// when the last one is.
template <class D, class C>
SensorStep<D, C> DebrisStep(std::string_view name, std::string_view tag) {
    return {.name = name,
            .tag = tag,
            .open = [](const C& piece) { return !piece.done; },
            .finished = [](const D& sensor) { return sensor.completed; },
            .body = [](C& piece) { return piece.SelfCollider; }};
}

/// The part of a name after its last '_' ("WireEnd_Red" -> "Red"), to pair a wire with its
/// socket; empty when there is none.
std::string_view Suffix(const std::string& name) {
    size_t at = name.rfind('_');
    return at == std::string::npos ? std::string_view{} : std::string_view(name).substr(at + 1);
}

/// Takes each loose wire end that can be picked up to its socket: the live "WireEnd" socket of
/// the same colour suffix, else the nearest one.
class WirePlayer : public IStepPlayer {
  public:
    std::string_view Name() const override { return "wires"; }
    bool Handles(const ToolData& step, World&) const override {
        return FindInTool<WireDetection>(step) != nullptr;
    }
    PointerScript Play(const ToolData& step, LevelManager& level, World& world) override {
        std::vector<WireDetection*> wires;
        step.Tool->GetComponentsInChildren(wires, true);
        std::vector<Collider2D*> colliders;
        level.gameObject().GetComponentsInChildren(colliders, true);
        for (;;) {
            WireDetection* wire = nullptr;
            for (WireDetection* w : wires) {
                BasicDrag* d = DragOf(*w, w->BD_This);
                if (d && d->is_dragable && d->gameObject().activeInHierarchy() && d->colliderSelf)
                    wire = w;
                if (wire) break;
            }
            if (!wire) break;
            BasicDrag& end = *DragOf(*wire, wire->BD_This);
            Collider2D* socket = nullptr;
            float best = 0;
            for (Collider2D* c : colliders) {
                if (!Live(c) || !c->gameObject().CompareTag(ContactTags::WireEnd)) continue;
                float d = Distance(Centre(*c), Centre(*end.colliderSelf));
                bool sameColour = !Suffix(c->gameObject().name()).empty() &&
                                  Suffix(c->gameObject().name()) == Suffix(end.gameObject().name());
                if (sameColour) d -= 1000;
                if (!socket || d < best) socket = c, best = d;
            }
            if (!socket) break;
            Collider2D* target = socket;
            TargetList open = [&end, target](std::vector<Collider2D*>& out, const Hindsight&) {
                if (end.is_dragable && Live(target)) out.push_back(target);
            };
            // The hand goes straight on to the next wire; only a visit that did nothing (the
            // socket went meanwhile) waits a frame, so the loop never spins in place.
            bool moved = false;
            for (auto visit = VisitTargets(world, end, *end.colliderSelf, open); visit.Next();) {
                moved = true;
                co_yield visit.Current();
            }
            if (!moved) co_yield Idle();
        }
        CARSPA_YIELD_ALL(Wait());
    }
};

/// The side brush runs by itself: the player watches.
class SideBrushPlayer : public IStepPlayer {
  public:
    std::string_view Name() const override { return "side brush"; }
    bool Handles(const ToolData& step, World&) const override {
        return FindInTool<SideBrushController>(step) != nullptr;
    }
    PointerScript Play(const ToolData&, LevelManager&, World&) override { return Wait(); }
};

}  // namespace

void RegisterWashRepairPlayers(std::vector<std::unique_ptr<IStepPlayer>>& players) {
    AddSensorStep<SpongeDetection, BubbleController>(
        players, {.name = "foam",
                  .tag = ContactTags::Bubble,
                  .open = [](const BubbleController& b) { return b.canPopUpBubble; },
                  .finished = [](const SpongeDetection& s) { return s.bubblesCompleted; }});
    // Only a raised bubble washes off.
    AddSensorStep<WaterPumpDetector, BubbleController>(
        players, {.name = "rinse",
                  .tag = ContactTags::Bubble,
                  .open = [](const BubbleController& b) { return b.canCleanBubble; },
                  .finished = [](const WaterPumpDetector& g) { return g.bubblesCompleted; }});
    AddSensorStep<FuelDetection, FuelController>(
        players, {.name = "refuel",
                  .tag = ContactTags::Fuel,
                  .open = [](const FuelController&) { return true; },
                  .finished = [](const FuelDetection& n) { return n.fuelingComplete; }});
    AddSensorStep<TirePumpDetection, TirePumpController>(
        players, {.name = "tyre pump",
                  .tag = ContactTags::Tyre,
                  .open = [](const TirePumpController& t) { return !t.tyreFixed; }});
    players.push_back(std::make_unique<WirePlayer>());
    AddSensorStep(players, DebrisStep<BranchDetection, BranchesController>("branch cutter",
                                                                           ContactTags::Branch));
    AddSensorStep(
        players, DebrisStep<LeavesDetection, LeavesController>("leaf blower", ContactTags::Leaves));
    players.push_back(std::make_unique<SideBrushPlayer>());
}

}  // namespace carspa
