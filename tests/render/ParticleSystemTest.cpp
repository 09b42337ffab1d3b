/*
 * Steps particle systems through a world by fixed amounts and checks how many particles live,
 * whether the system is emitting or playing, and where the particles are drawn. Each test takes a
 * one-shot burst from MakeBurst, changes the settings it cares about and then calls Play. Emitting
 * ends with the cycle or with Stop, while playing lasts until the last particle is gone.
 */
#include <gtest/gtest.h>

#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/World.hpp"
#include "render/ParticleSystem.hpp"
#include "render/SceneRenderer.hpp"

namespace carspa {
namespace {

// Seeds the world's random source before the system exists and returns it stopped and empty, so
// that a test can still change settings before Play. Clear is needed as well as Stop, which lets
// living particles finish.
ParticleSystem& MakeBurst(World& world, uint64_t seed) {
    world.random().Seed(seed);
    GameObject& o = world.CreateObject("Burst");
    ParticleSystem& ps = o.AddComponent<ParticleSystem>();
    ps.Stop();  // playOnAwake started it with the defaults
    ps.Clear();
    ps.loop = false;
    ps.duration = 1;
    ps.burstCount = 20;
    ps.emissionRate = 10;
    ps.startLifetime = 1;
    ps.startSpeed = 3;
    ps.spread = 360;
    return ps;
}

// Quarter-second frames keep the rate's counts exact: 10/s x 0.25 s = 2.5 per frame.
TEST(ParticleSystemTest, BurstThenRateUntilTheCycleEndsThenDies) {
    World world;
    ParticleSystem& ps = MakeBurst(world, 7);
    // Just over four frames: the burst is still alive at 1 s and gone at 1.25 s.
    ps.startLifetime = 1.1f;
    ps.Play();
    EXPECT_EQ(ps.ParticleCount(), 20) << "the burst comes at once";
    EXPECT_TRUE(ps.isPlaying());
    world.Step(0.25f);
    world.Step(0.25f);
    // 20 from the burst plus two frames of 2.5.
    EXPECT_EQ(ps.ParticleCount(), 25);
    world.Step(0.25f);
    world.Step(0.25f);
    EXPECT_FALSE(ps.isEmitting()) << "a one-shot cycle ends after its duration";
    EXPECT_EQ(ps.ParticleCount(), 30);
    world.Step(0.25f);
    EXPECT_EQ(ps.ParticleCount(), 10) << "the burst has lived its 1.1 s";
    EXPECT_TRUE(ps.isPlaying());
    // Now 2.25 s: even particles born at the end of the cycle, at 1 s, died by 2.1 s.
    for (int i = 0; i < 4; ++i) world.Step(0.25f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystemTest, LoopRepeatsTheBurstAndStopLetsParticlesFinish) {
    World world;
    ParticleSystem& ps = MakeBurst(world, 7);
    ps.loop = true;
    ps.emissionRate = 0;
    // Shorter than the 1 s cycle, so the count falls to zero between two bursts.
    ps.startLifetime = 0.6f;
    ps.Play();
    world.Step(0.25f);
    world.Step(0.25f);
    world.Step(0.25f);  // 0.75 s: the first burst is gone
    EXPECT_EQ(ps.ParticleCount(), 0);
    world.Step(0.25f);  // 1 s: the next cycle bursts
    EXPECT_EQ(ps.ParticleCount(), 20);
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    world.Step(0.25f);
    EXPECT_EQ(ps.ParticleCount(), 20);
    // Two more seconds, to 3.25 s, pass the cycle starts at 2 s and 3 s where a loop would have
    // burst again.
    for (int i = 0; i < 8; ++i) world.Step(0.25f);
    EXPECT_EQ(ps.ParticleCount(), 0) << "no new cycle after Stop";
}

TEST(ParticleSystemTest, EmissionOffPoolCapAndDeactivation) {
    World world;
    ParticleSystem& ps = MakeBurst(world, 7);
    ps.emissionEnabled = false;
    ps.Play();
    world.Step(0.25f);
    EXPECT_EQ(ps.ParticleCount(), 0) << "neither burst nor rate with emission off";
    ps.Stop();
    ps.emissionEnabled = true;
    ps.maxParticles = 12;
    ps.Play();
    // The burst of 20 is cut to the pool's 12.
    EXPECT_EQ(ps.ParticleCount(), 12);
    // Deactivation drops the living particles at once, where Stop would let them finish.
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.playOnAwake = true;
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying()) << "plays again each time it becomes active";
}

TEST(ParticleSystemTest, SeedReplaysTheSameSparks) {
    // Each run has a world of its own, so the seed is the only thing that differs between runs.
    auto run = [](uint64_t seed) {
        World world;
        ParticleSystem& ps = MakeBurst(world, seed);
        ps.gravityModifier = 1;
        ps.randomness = 0.5f;
        ps.Play();
        for (int i = 0; i < 3; ++i) world.Step(0.1f);
        std::vector<float> xs;
        for (const auto& p : ps.Particles()) {
            xs.push_back(p.position.x);
            xs.push_back(p.position.y);
        }
        return xs;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

TEST(ParticleSystemTest, WorldSpaceParticlesStayWhenTheEmitterMoves) {
    World world;
    world.CreateObject("Cam").AddComponent<Camera>();
    for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        ParticleSystem& ps = MakeBurst(world, 1);
        ps.simulationSpace = space;
        // One particle without speed or fade gives a single quad exactly where it was born, at the
        // origin.
        ps.startSpeed = 0;
        ps.burstCount = 1;
        ps.emissionRate = 0;
        ps.fadeOut = false;
        ps.Play();
        // Moved after the particle's birth: in world space it stays behind, in local space it goes
        // along.
        ps.transform().SetLocalPosition({2, 0, 0});
        DrawList list;
        SceneRenderer().Build(world, list);
        ASSERT_EQ(list.Items().size(), 1u);
        const DrawQuad& q = list.Quad(list.Items()[0].index);
        const float cx = (q.corners[0].x + q.corners[1].x) / 2;
        // 1920 px / 10 units: the origin is x 540, world x 2 is x 924.
        EXPECT_NEAR(cx, space == SimulationSpace::World ? 540 : 924, 0.01f);
        // 0.3 units at 192 px per unit is 57.6 px.
        EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 0.3f * 192, 0.01f);
        // Removed before the next pass, which expects one draw item in the same world.
        world.Destroy(ps.gameObject());
        world.Step(0.01f);
    }
}

}  // namespace
}  // namespace carspa
