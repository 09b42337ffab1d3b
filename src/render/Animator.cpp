/*
 * Plays named states that flip through sprite frames, interpolate transform and alpha keys, or
 * both. Play and Rebind choose a state through Enter, which resets the clock; Update moves that
 * clock through Advance. Both routes end in Apply, which derives the whole pose from the current
 * state and time, so nothing accumulates between frames.
 */
#include "render/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "render/Image.hpp"
#include "render/SpriteRenderer.hpp"

namespace carspa {

namespace {
// Lets CurrentState return a reference that stays valid when no state is current.
const std::string kNone;
}

// The longer of the two tracks counts: 12 frames at 8 a second last 1.5 s, but a last key at 2 s
// makes it 2. Keys must be in time order, since only the last is looked at.
float AnimatorState::Length() const {
    float len = 0;
    if (!frames.empty() && frameRate > 0) len = static_cast<float>(frames.size()) / frameRate;
    if (!keys.empty()) len = std::max(len, keys.back().time);
    return len;
}

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.Base<Behaviour>()
        .Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Method("Play", &Animator::Play)
        .Method("Rebind", &Animator::Rebind)
        .Method("SetSpeed", &Animator::SetSpeed);
}

int Animator::Find(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

const std::string& Animator::CurrentState() const {
    return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[current_].name
                                                                       : kNone;
}

void Animator::Awake() {
    spriteRenderer_ = GetComponent<SpriteRenderer>();
    image_ = GetComponent<Image>();
    // A state already entered before Awake is kept.
    if (current_ < 0 && !states.empty()) Rebind();
}

void Animator::Play(const std::string& state) {
    const int index = Find(state);
    if (index < 0) {
        Log::Error("Animator on " + gameObject().Path() + ": no state \"" + state + "\"");
        return;
    }
    // Asking again for the running state doesn't restart it, so callers may repeat the request
    // every frame; Rebind does restart it.
    if (index == current_) return;
    Enter(index);
}

void Animator::Rebind() {
    int index = defaultState.empty() ? 0 : Find(defaultState);
    if (index < 0 || states.empty()) {
        if (!defaultState.empty())
            Log::Error("Animator on " + gameObject().Path() + ": no default state \"" +
                       defaultState + "\"");
        // An unknown default name falls back to the first state after the error is logged.
        index = states.empty() ? -1 : 0;
    }
    if (index < 0) return;
    Enter(index);
}

void Animator::Enter(int index) {
    current_ = index;
    time_ = 0;
    Apply();
}

void Animator::Update() {
    Advance(world().time().deltaTime * speed);
}

void Animator::Advance(float dt) {
    // A zero or negative step, as from a speed of 0, leaves the pose untouched.
    if (current_ < 0 || current_ >= static_cast<int>(states.size()) || dt <= 0) return;
    const AnimatorState& s = states[current_];
    const float len = s.Length();
    time_ += dt;
    if (len > 0) {
        if (s.loop)
            time_ = std::fmod(time_, len);
        else
            time_ = std::min(time_, len);
    }
    Apply();
}

void Animator::Apply() {
    if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
    const AnimatorState& s = states[current_];
    // Enter can run before Awake has looked up the targets, so they are sought here while both are
    // missing.
    if (!spriteRenderer_ && !image_) {
        spriteRenderer_ = GetComponent<SpriteRenderer>();
        image_ = GetComponent<Image>();
    }
    if (!s.frames.empty()) {
        const float len = s.Length();
        // The small addition keeps rounding from showing a frame late: 2.99995 counts as frame 3,
        // not 2.
        int frame = s.frameRate > 0 ? static_cast<int>(std::floor(time_ * s.frameRate + 1e-4f)) : 0;
        // A one-shot state that has run out holds its last frame.
        if (len > 0 && time_ >= len) frame = static_cast<int>(s.frames.size()) - 1;
        // Keys may outlast the frames: with 12 frames at 8 a second and keys up to 2 s, 1.75 s
        // gives 14, held at 11.
        frame = std::clamp(frame, 0, static_cast<int>(s.frames.size()) - 1);
        if (spriteRenderer_) spriteRenderer_->sprite = s.frames[static_cast<size_t>(frame)];
        if (image_) image_->sprite = s.frames[static_cast<size_t>(frame)];
    }
    if (s.keys.empty()) return;
    // The pair of keys around the time, linear in between; before the first or after the
    // last key the nearest key holds.
    size_t hi = 0;
    while (hi < s.keys.size() && s.keys[hi].time < time_) ++hi;
    const AnimatorKey& b = s.keys[std::min(hi, s.keys.size() - 1)];
    const AnimatorKey& a = s.keys[hi == 0 ? 0 : std::min(hi - 1, s.keys.size() - 1)];
    const float span = b.time - a.time;
    // With keys at 0, 1 and 2 s, time 1.25 lies between the last two and gives 0.25. Past either
    // end both keys are the same one, so the span is 0 and its values are taken whole.
    const float f = span > 0 ? Clamp01((time_ - a.time) / span) : 1.0f;
    Transform& t = transform();
    if (s.animatePosition) t.SetLocalPosition(Lerp(a.position, b.position, f));
    if (s.animateRotation) {
        // Only z is animated; x and y are read back so they survive.
        Vec3 e = t.LocalEulerAngles();
        e.z = Lerp(a.rotation, b.rotation, f);
        t.SetLocalEulerAngles(e);
    }
    if (s.animateScale) t.SetLocalScale(Lerp(a.scale, b.scale, f));
    if (s.animateAlpha) {
        const float alpha = Lerp(a.alpha, b.alpha, f);
        if (spriteRenderer_) spriteRenderer_->color.a = alpha;
        if (image_) image_->color.a = alpha;
    }
}

}  // namespace carspa
