#pragma once
// A particle emitter drawn as sprites (or plain squares without one) in the world.
//
// Play starts a cycle of `duration` seconds: `burstCount` particles at once, then
// `emissionRate` per second while `emissionEnabled`; with `loop` the cycle repeats (and the
// burst with it), otherwise emission ends after `duration`. Stop ends emission and lets the
// living particles finish; Clear removes them. The system counts as playing until it is
// stopped (or its cycle has ended) and its last particle has died.
//
// Each particle starts at the emitter (within `shapeRadius`), in a direction within `spread`
// degrees around `angle` (90 = up, turned with the emitter), at `startSpeed` world units per
// second, of `startSize` world units, coloured `startColor`, living `startLifetime` seconds;
// `randomness` (0..1) lowers each start value by up to that fraction. Gravity pulls
// `gravityModifier` x 9.81 units/s^2 down. Over its life a particle's size goes to
// `endSizeScale` x its start size and, with `fadeOut`, its alpha to 0.
//
// World space: particles stay where they were emitted when the emitter moves. Local: they
// move with it. All randomness comes from the world's seeded generator; the pool of
// `maxParticles` is allocated on the first Play. Deactivating the object stops and clears it;
// with `playOnAwake` it plays each time it becomes active.
#include <array>
#include <vector>

#include "render/WorldRenderer.hpp"

namespace carspa {

struct Sprite;

enum class SimulationSpace : uint8_t { Local, World };

template <>
struct EnumTraits<SimulationSpace> {
    static constexpr std::array<const char*, 2> names{"Local", "World"};
};

class ParticleSystem : public WorldRenderer {
  public:
    const Sprite* sprite = nullptr;
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5;
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.3f;
    Color startColor = Color::White();
    float randomness = 0;
    float gravityModifier = 0;
    bool emissionEnabled = true;
    float emissionRate = 10;
    int burstCount = 0;
    float angle = 90;
    float spread = 360;
    float shapeRadius = 0;
    float endSizeScale = 1;
    bool fadeOut = true;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 500;

    void Play();
    void Stop();
    void Clear();
    /// Emits `count` particles now (within the pool).
    void Emit(int count);
    void SetEmissionEnabled(bool on) { emissionEnabled = on; }
    void SetStartColor(Color c) { startColor = c; }

    bool isPlaying() const { return playing_ && (emitting_ || !particles_.empty()); }
    bool isEmitting() const { return playing_ && emitting_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float CycleTime() const { return cycleTime_; }

    /// Advances the simulation by `dt` (Update calls it with the frame time).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Emit(DrawList& list, const WorldView& view) const override;

    static void reflect(TypeBuilder<ParticleSystem>& t);

    struct Particle {
        Vec2 position;  ///< world, or the emitter's own space (Local)
        Vec2 velocity;
        float age = 0, lifetime = 1, size = 1;
        Color color;
    };
    const std::vector<Particle>& Particles() const { return particles_; }

  private:
    void Spawn();
    std::vector<Particle> particles_;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace carspa
