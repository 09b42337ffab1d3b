#pragma once
// Named animation states for the object it sits on. A state is a list of sprite frames shown
// on the object's SpriteRenderer or Image at `frameRate` frames per second, and/or keyframes
// of the local position, rotation (z), scale and colour alpha, linearly interpolated. Keyed
// positions are absolute local positions, so put the animator on a child graphic of anything
// that is also moved by code (a dragged tool) rather than on the moved object itself.
//
// Time runs at `speed` (0 holds the pose) while the animator is enabled and active. A looping
// state wraps; a one-shot state holds its last frame. Play of the state already playing
// carries on; Play of another starts it at its first frame. Rebind goes back to the default
// state (`defaultState`, or the first one) at its first frame.
#include <string>
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

struct Sprite;
class SpriteRenderer;
class Image;

struct AnimatorKey {
    float time = 0;
    Vec3 position{};
    float rotation = 0;
    Vec3 scale = Vec3::One();
    float alpha = 1;
    static void reflect(RecordBuilder<AnimatorKey>& r) {
        r.Field("time", &AnimatorKey::time)
            .Field("position", &AnimatorKey::position)
            .Field("rotation", &AnimatorKey::rotation)
            .Field("scale", &AnimatorKey::scale)
            .Field("alpha", &AnimatorKey::alpha);
    }
};

struct AnimatorState {
    std::string name;
    std::vector<const Sprite*> frames;
    float frameRate = 12;
    bool loop = true;
    std::vector<AnimatorKey> keys;
    bool animatePosition = false;
    bool animateRotation = false;
    bool animateScale = false;
    bool animateAlpha = false;

    /// Seconds of one pass: the frames' or the last key's, whichever is longer.
    float Length() const;

    static void reflect(RecordBuilder<AnimatorState>& r) {
        r.Field("name", &AnimatorState::name)
            .Field("frames", &AnimatorState::frames)
            .Field("frameRate", &AnimatorState::frameRate)
            .Field("loop", &AnimatorState::loop)
            .Field("keys", &AnimatorState::keys)
            .Field("animatePosition", &AnimatorState::animatePosition)
            .Field("animateRotation", &AnimatorState::animateRotation)
            .Field("animateScale", &AnimatorState::animateScale)
            .Field("animateAlpha", &AnimatorState::animateAlpha);
    }
};

class Animator : public Behaviour {
  public:
    std::vector<AnimatorState> states;
    std::string defaultState;
    float speed = 1;

    /// Starts `state` (an unknown name is logged, naming it and the object, and changes nothing).
    void Play(const std::string& state);
    void Rebind();
    void SetSpeed(float s) { speed = s; }

    /// The playing state's name ("" before the first Play or Rebind).
    const std::string& CurrentState() const;
    float StateTime() const { return time_; }
    bool HasState(const std::string& name) const { return Find(name) >= 0; }

    /// Advances by `dt` seconds of animation time (Update passes frame time x speed).
    void Advance(float dt);

    void Awake() override;
    void Update() override;

    static void reflect(TypeBuilder<Animator>& t);

  private:
    int Find(const std::string& name) const;
    void Enter(int index);
    void Apply();

    int current_ = -1;
    float time_ = 0;
    SpriteRenderer* spriteRenderer_ = nullptr;
    Image* image_ = nullptr;
};

}  // namespace carspa
