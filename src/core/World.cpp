#include "core/World.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#include "core/Behaviour.hpp"
#include "core/ContactSystem.hpp"
#include "core/DelayedCalls.hpp"
#include "core/FrameNotes.hpp"
#include "core/Log.hpp"
#include "core/PointerRouter.hpp"
#include "core/Sequences.hpp"
#include "core/TweenManager.hpp"

namespace carspa {

World::World()
    : sceneRoot_(std::make_unique<GameObject>(*this, "<scene>")),
      persistentRoot_(std::make_unique<GameObject>(*this, "<persistent>")),
      stagingRoot_(std::make_unique<GameObject>(*this, "<staging>")),
      sequences_(std::make_unique<Sequences>()),
      calls_(std::make_unique<DelayedCalls>()),
      tweens_(std::make_unique<TweenManager>(*this)),
      contacts_(std::make_unique<ContactSystem>()),
      pointerRouter_(std::make_unique<PointerRouter>(*this)) {
    for (GameObject* root : {sceneRoot_.get(), persistentRoot_.get(), stagingRoot_.get()})
        root->isRoot_ = true;
    sceneRoot_->activeInHierarchy_ = true;
    persistentRoot_->activeInHierarchy_ = true;
    stagingRoot_->activeInHierarchy_ = false;
    AddDestroyListener(tweens_.get());
    AddDestroyListener(pointerRouter_.get());
    RegisterCoreTypes();
}

World::~World() {
    // Tear down like a quit: every object gets OnDisable and OnDestroy.
    ClearScene();
    contacts_->SetQuiet(true);
    for (size_t i = persistentRoot_->children_.size(); i-- > 0;)
        DestroyNow(*persistentRoot_->children_[i]);
    for (size_t i = stagingRoot_->children_.size(); i-- > 0;)
        DestroyNow(*stagingRoot_->children_[i]);
    sequences_->StopEverything();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    return (parent ? *parent : *sceneRoot_).CreateChild(std::move(name));
}

GameObject& World::CreateStaged(std::string name) {
    return stagingRoot_->CreateChild(std::move(name));
}

void World::Destroy(GameObject& object, float delay) {
    if (object.isRoot_) return;
    pendingDestroys_.push_back({&object, nullptr, time_.eventTime + delay});
    if (delay <= 0) object.destroyPending_ = true;
}

void World::Destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    pendingDestroys_.push_back({nullptr, &component, time_.time});
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* top = &object;
    while (top->Parent()) top = top->Parent();
    if (top->parent_ == persistentRoot_.get()) return;
    std::unique_ptr<GameObject> self = top->parent_->Detach(*top);
    top->parent_ = persistentRoot_.get();
    persistentRoot_->children_.push_back(std::move(self));
    top->RefreshActive(true);
}

GameObject* World::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    if (GameObject* g = sceneRoot_->Find(path)) return g;
    return persistentRoot_->Find(path);
}

void World::Advance(float seconds, float dt) {
    int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) Step(dt);
}

void World::Update(float dt, const PointerState& pointerIn) {
    time_.deltaTime = std::clamp(dt, 0.0f, time_.maximumDeltaTime);
    // The frame's own work (pointer, Start, Update, LateUpdate) stands at the frame's start:
    // the pointer was read then, and what that work starts counts from there. Timed callbacks
    // run at the moment they were due within the frame (see Time::eventTime).
    time_.eventTime = time_.time;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    clock_.Tick(time_.deltaTime);
    const PointerState pointer = Admit(pointerIn);
    pointerBefore_ = std::exchange(pointerState_, pointer);
    // Back, like a press, belongs to the scene that will be in play, not to one on its way out.
    backPressed_ = std::exchange(backQueued_, false) && pendingScene_ < 0;

    mainThread_.Drain(time_.time);
    // The object held under the finger moves through the frame, not at its start: the contact
    // steps within the frame see it where it was at each step's own time.
    GameObject* const held = pointerRouter_->PressedObject();
    const Vec3 heldFrom = held ? held->transform().Position() : Vec3{};
    heldFollow_.node = nullptr;
    {
        // A touch is at most one (clamped) frame old when it arrives.
        const double frameStart = time_.eventTime;
        const double earliest = frameStart - time_.maximumDeltaTime;
        AtEventTime at(time_,
                       pointer.at >= 0 ? std::clamp(pointer.at, earliest, frameStart) : frameStart);
        if (pointer.at >= 0) pointerState_.at = time_.eventTime;  // the moment it was taken at
        pointerRouter_->Route(pointer);
    }

    // Fixed contact steps catch up with the frame's time; each runs at its own time.
    Transform* moving = held && held == pointerRouter_->PressedObject() && !held->IsDestroyed()
                            ? &held->transform()
                            : nullptr;
    const Vec3 heldTo = moving ? moving->Position() : Vec3{};
    if (moving && heldTo.x == heldFrom.x && heldTo.y == heldFrom.y && heldTo.z == heldFrom.z)
        moving = nullptr;
    const double frameStart = time_.time - time_.deltaTime;
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-6) {
        time_.fixedTime += time_.fixedDeltaTime;
        Vec3 placed{};
        if (moving) {
            const double dt = time_.deltaTime;
            const double into = std::clamp(time_.fixedTime - frameStart, 0.0, dt);
            const float f = dt > 0 ? static_cast<float>(into / dt) : 1.0f;
            if (heldFollow_.node == moving) {
                // On its follow of the finger, up to this step's time.
                const HeldFollow& h = heldFollow_;
                moving->SetPosition(h.rate.Along(h.path, h.start, time_.fixedTime));
            } else {
                moving->SetPosition(heldFrom + (heldTo - heldFrom) * f);
            }
            // Read back rather than kept: under a scaled or turned parent the world position
            // comes back through the local one and may differ in its last bits.
            placed = moving->Position();
        }
        AtEventTime at(time_, time_.fixedTime);
        contacts_->Step(time_.fixedDeltaTime, time_.fixedTime);
        if (moving) {
            // Something the step ran moved it (a nozzle snapping into the filler): that stands.
            const Vec3 now = moving->Position();
            if (now.x != placed.x || now.y != placed.y || now.z != placed.z) moving = nullptr;
        }
    }
    if (moving) moving->SetPosition(heldTo);

    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && !b->started_ && b->isActiveAndEnabled() && b->live_) {
            b->started_ = true;
            b->Start();
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->Update();
    }

    sequences_->Tick(time_, *calls_);
    calls_->Run(time_, time_.time);
    tweens_->Update(time_.time);

    n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
    }
    // From here to the next frame (end of frame, code between frames) the time is the frame's.
    time_.eventTime = time_.time;
}

void World::EndFrame() {
    sequences_->TickEndOfFrame(time_);
    RunDestroys(false);
    if (nullBehaviours_ > 64 && nullBehaviours_ * 4 > behaviours_.size()) {
        size_t out = 0;
        for (Behaviour* b : behaviours_) {
            if (!b) continue;
            b->updateSlot_ = static_cast<int>(out);
            behaviours_[out++] = b;
        }
        behaviours_.resize(out);
        nullBehaviours_ = 0;
    }
    if (pendingScene_ < 0 && expectedScene_ >= 0 && sceneGate_) sceneGate_(expectedScene_, false);
    if (pendingScene_ >= 0 && (!sceneGate_ || sceneGate_(pendingScene_, true))) {
        const double begin = FrameNotes::NowMs();
        int index = pendingScene_;
        pendingScene_ = -1;
        expectedScene_ = -1;
        ++scenesLoaded_;
        ClearScene();
        activeScene_ = index;
        if (sceneBuilder_) {
            sceneBuilder_(*this, index);
        } else {
            Log::Error("LoadScene(" + std::to_string(index) + "): no scene builder is set");
        }
        FrameNotes& notes = FrameNotes::Current();
        ++notes.sceneLoads;
        notes.sceneLoadMs += FrameNotes::NowMs() - begin;
    }
}

void World::RunDestroys(bool all) {
    // Destroys requested by OnDestroy hooks join the same pass.
    for (size_t i = 0; i < pendingDestroys_.size(); ++i) {
        PendingDestroy p = pendingDestroys_[i];
        if (!all && p.due > time_.time + 1e-6) continue;
        pendingDestroys_[i] = {};
        if (p.object) DestroyNow(*p.object);
        if (p.component) DestroyComponentNow(*p.component);
    }
    pendingDestroys_.erase(
        std::remove_if(pendingDestroys_.begin(), pendingDestroys_.end(),
                       [](const PendingDestroy& p) { return !p.object && !p.component; }),
        pendingDestroys_.end());
}

// Deactivates the subtree (OnDisable), then destroys children first, then the object.
void World::DestroyNow(GameObject& object) {
    for (auto& p : pendingDestroys_)
        if (p.object == &object) p.object = nullptr;
    object.destroyPending_ = true;
    if (object.activeInHierarchy_) object.RefreshActive(false);
    for (size_t i = object.children_.size(); i-- > 0;) DestroyNow(*object.children_[i]);
    for (size_t i = object.components_.size(); i-- > 0;) {
        Component& c = *object.components_[i];
        c.destroyPending_ = true;
        c.HandleDestroy();
        NotifyDestroyed(&c);
    }
    NotifyDestroyed(&object.transform_);
    NotifyDestroyed(&object);
    object.parent_->Detach(object);  // unique_ptr goes out of scope here: deleted
}

void World::DestroyComponentNow(Component& component) {
    for (auto& p : pendingDestroys_)
        if (p.component == &component) p.component = nullptr;
    GameObject& owner = *component.gameObject_;
    if (component.HearsContacts()) --owner.contactListeners_;
    component.HandleDestroy();
    NotifyDestroyed(&component);
    auto& list = owner.components_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& c) { return c.get() == &component; }),
               list.end());
}

void World::ClearScene() {
    // Contacts end without messages: handlers could reach objects already torn down.
    contacts_->SetQuiet(true);
    for (size_t i = sceneRoot_->children_.size(); i-- > 0;) DestroyNow(*sceneRoot_->children_[i]);
    contacts_->SetQuiet(false);
}

void World::LoadScene(int buildIndex) {
    pendingScene_ = buildIndex;
}

// While a scene waits to be replaced, a press that starts is nobody's: the scene in play is on
// its way out (a second tap must not open a panel over the loading screen) and the next one is
// not there yet. The finger is let through again once it has come up.
PointerState World::Admit(const PointerState& pointer) {
    if (pendingScene_ >= 0 && pointer.down) pressHeldBack_ = true;
    if (!pressHeldBack_) return pointer;
    if (pointer.up || !pointer.held) pressHeldBack_ = false;
    PointerState none;
    none.position = pointer.position;
    return none;
}

void World::RemoveDestroyListener(IDestroyListener* l) {
    destroyListeners_.erase(std::remove(destroyListeners_.begin(), destroyListeners_.end(), l),
                            destroyListeners_.end());
}

void World::NotifyDestroyed(const void* target) {
    for (IDestroyListener* l : destroyListeners_) l->OnDestroyed(target);
}

SequenceId World::StartSequence(Behaviour& owner, Routine routine) {
    return sequences_->Start(owner, std::move(routine), time_);
}
void World::StopSequence(Behaviour& owner, SequenceId id) {
    sequences_->Stop(owner, id);
}
void World::StopSequences(Behaviour& owner) {
    sequences_->StopAll(owner);
}

void World::ScheduleCall(Behaviour& owner, const MethodInfo& method, float delay, float repeat) {
    calls_->Schedule(owner, method, time_.eventTime + static_cast<double>(std::max(delay, 0.0f)),
                     repeat);
}
void World::CancelCalls(Behaviour& owner, std::string_view method) {
    calls_->Cancel(owner, method);
}
bool World::HasCall(const Behaviour& owner, std::string_view method) const {
    return calls_->Has(owner, method);
}

void World::RegisterBehaviour(Behaviour& b) {
    b.updateSlot_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(&b);
}

void World::UnregisterBehaviour(Behaviour& b) {
    if (b.updateSlot_ >= 0 && static_cast<size_t>(b.updateSlot_) < behaviours_.size() &&
        behaviours_[b.updateSlot_] == &b) {
        behaviours_[b.updateSlot_] = nullptr;
        ++nullBehaviours_;
    }
    b.updateSlot_ = -1;
}

}  // namespace carspa
