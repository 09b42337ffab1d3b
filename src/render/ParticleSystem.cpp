/*
 * Runs a pool of particles from emission to drawing. Enabling may call Play, Update feeds the
 * frame time to Simulate, which ages, moves and emits, and the drawing Emit turns the survivors
 * into quads. `emitting_` says that new particles may still come, while `playing_` stays set until
 * the last one has died. Positions are stored in the space chosen by `simulationSpace`, so
 * spawning, gravity and drawing each convert accordingly.
 */
#include "render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "core/Transform.hpp"
#include "core/World.hpp"
#include "render/DrawList.hpp"
#include "render/Sprite.hpp"
#include "render/WorldView.hpp"

namespace carspa {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.Base<WorldRenderer>()
        .Field("sprite", &ParticleSystem::sprite)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("randomness", &ParticleSystem::randomness)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("angle", &ParticleSystem::angle)
        .Field("spread", &ParticleSystem::spread)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("endSizeScale", &ParticleSystem::endSizeScale)
        .Field("fadeOut", &ParticleSystem::fadeOut)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("SetEmissionEnabled", &ParticleSystem::SetEmissionEnabled);
}

// Does nothing while already emitting. After a Stop it begins a new cycle, and particles still
// alive from the last one are kept.
void ParticleSystem::Play() {
    if (isEmitting()) return;
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    if (emissionEnabled) Emit(burstCount);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

// Adds one particle, or none when the pool is full. The square root on the radius spreads the
// starting points evenly over the disc; a plain random radius would crowd them at the centre.
void ParticleSystem::Spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Random& rng = world().random();
    // A fixed number of draws per particle, so a seed replays the same sparks.
    const float r = shapeRadius * std::sqrt(rng.Value());
    const float at = rng.Range(0.0f, 2 * kPi);
    const float dirDeg = angle + rng.Range(-0.5f, 0.5f) * spread;
    const float rnd = Clamp01(randomness);
    // Randomness only lowers a value: with startSpeed 5 and randomness 0.4 the speed falls between
    // 3 and 5.
    const float speed = startSpeed * (1 - rnd * rng.Value());
    const float size = startSize * (1 - rnd * rng.Value());
    const float life = startLifetime * (1 - rnd * rng.Value());
    // Tested after all the draws, so a particle dropped here uses up as many random numbers as one
    // that is kept.
    if (life <= 0) return;

    const Vec2 local{r * std::cos(at), r * std::sin(at)};
    const Vec2 dir{std::cos(dirDeg * kDegToRad), std::sin(dirDeg * kDegToRad)};
    Particle p;
    p.age = 0;
    p.lifetime = life;
    p.size = size;
    p.color = startColor;
    if (simulationSpace == SimulationSpace::World) {
        const Affine2 m = transform().LocalToWorld();
        p.position = m.Apply(local);
        // The emitter turns the direction, but its scale must not change the speed, so the vector
        // is brought back to unit length first. An emitter scaled to nothing gives length 0, and
        // the particle stands still.
        Vec2 d = m.ApplyVector(dir);
        const float len = d.Length();
        p.velocity = len > 0 ? d * (speed / len) : Vec2{};
    } else {
        p.position = local;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vec2 gravity{0, -gravityModifier * kGravity};
    // Local particles are turned with the emitter when drawn, so world-down gravity is taken into
    // its space first; otherwise a rotated emitter's particles would fall sideways.
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0)
        gravity = transform().LocalToWorld().Inverse().ApplyVector(gravity);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        // `i` is not advanced after a removal, because the particle moved into this slot has not
        // been stepped yet.
        if (p.age >= p.lifetime) {
            p = particles_.back();  // order does not matter; the swap keeps the pool dense
            particles_.pop_back();
            continue;
        }
        // Velocity is updated before position, so the move already includes this step's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    // Emission comes after the movement loop, so new particles start at age 0 and first move in
    // the next step.
    if (isEmitting()) {
        cycleTime_ += dt;
        float emitTime = dt;
        // The test for a positive duration also keeps a zero divisor away from fmod.
        if (cycleTime_ >= duration && duration > 0) {
            if (loop) {
                // Keeps the overshoot so that loops do not drift: with duration 5, a time of 5.02
                // becomes 0.02.
                cycleTime_ = std::fmod(cycleTime_, duration);
                if (emissionEnabled) Emit(burstCount);
            } else {
                // With duration 5, a 0.03 s step that reaches 5.02 leaves 0.01 s of emission.
                emitTime -= cycleTime_ - duration;  // no emission past the end of the cycle
                emitting_ = false;
            }
        }
        if (emissionEnabled && emissionRate > 0 && emitTime > 0) {
            // Carries the fraction of a particle between steps. At 10 per second, a 0.25 s step
            // owes 2.5: 2 are emitted and 0.5 is kept, so the next such step emits 3. Without it,
            // short frames owing less than one particle would never emit.
            emitDebt_ += emissionRate * emitTime;
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Update() {
    Simulate(world().time().deltaTime);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

// Clears `playing_` at once rather than leaving it to a later Simulate step.
void ParticleSystem::OnDisable() {
    Stop();
    Clear();
    playing_ = false;
}

void ParticleSystem::Emit(DrawList& list, const WorldView& view) const {
    if (particles_.empty()) return;
    const bool local = simulationSpace == SimulationSpace::Local;
    const Affine2 toScreen =
        local ? view.worldToScreen * transform().LocalToWorld() : view.worldToScreen;
    // The root of the determinant is the average scale of the two axes: a scale of 2 on both gives
    // 4, then 2. The absolute value is needed because a flip between y up and y down makes the
    // determinant negative.
    const float unit = std::sqrt(std::fabs(toScreen.Determinant()));  // px per sim unit
    const float aspect = sprite && sprite->width > 0 ? sprite->height / sprite->width : 1.0f;
    for (const Particle& p : particles_) {
        const float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1;
        const float size = p.size * Lerp(1.0f, endSizeScale, t) * unit;
        Color c = p.color;
        if (fadeOut) c.a *= 1 - t;
        if (size <= 0 || c.a <= 0) continue;
        const Vec2 centre = toScreen.Apply(p.position);
        // Size is the width, and the height follows the sprite: at 20 px a 64x32 sprite draws
        // 20x10. The corners are built around the centre in screen space, so quads stay upright
        // even when the emitter is turned.
        const Vec2 half{size * 0.5f, size * aspect * 0.5f};
        DrawQuad& q = list.AddQuad();
        q.sprite = sprite;
        q.corners[0] = {centre.x - half.x, centre.y - half.y};
        q.corners[1] = {centre.x + half.x, centre.y - half.y};
        q.corners[2] = {centre.x + half.x, centre.y + half.y};
        q.corners[3] = {centre.x - half.x, centre.y + half.y};
        q.tint = c;
    }
}

}  // namespace carspa
