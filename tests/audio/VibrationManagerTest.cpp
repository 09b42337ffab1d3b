/*
 * Drives the vibration manager on the virtual clock and counts the taps that reach a recording
 * haptics backend. The fixture installs that recorder globally before each test and removes it
 * afterwards. Pulses and timed vibrations share the playVibration flag, so most cases here start
 * one while another runs and check which taps are dropped and when the flag clears.
 */
#include <gtest/gtest.h>

#include "audio/Haptics.hpp"
#include "audio/VibrationManager.hpp"
#include "core/World.hpp"
#include "persistence/PrefKeys.hpp"

namespace carspa {
namespace {

class VibrationManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TypeRegistry::Global().Add<VibrationManager>("VibrationManager");
        Haptics::Install(&haptics);
        vm = &world.CreateObject("Vibration").AddComponent<VibrationManager>();
    }
    // The installed pointer refers to a fixture member, so it must be cleared before the fixture
    // is destroyed.
    void TearDown() override { Haptics::Install(nullptr); }
    size_t Taps() const { return haptics.Count(HapticType::HeavyImpact); }

    RecordingHaptics haptics;
    World world;
    VibrationManager* vm = nullptr;
};

TEST_F(VibrationManagerTest, CreationMakesItTheInstanceAndDestructionClearsIt) {
    EXPECT_EQ(VibrationManager::instance, vm);
    world.Destroy(vm->gameObject());
    world.Step(1 / 60.f);
    EXPECT_EQ(VibrationManager::instance, nullptr);
}

// Calls at 0.3 s and 0.6 s both fall inside the pulse. By 1.1 s the flag is clear, and the next
// call taps at once.
TEST_F(VibrationManagerTest, PulseIsTwoTapsAndDropsCallsDuringIt) {
    vm->SingleVibration();
    EXPECT_EQ(Taps(), 1u);
    world.Advance(0.3f);
    vm->SingleVibration();
    world.Advance(0.3f);
    vm->SingleVibration();
    EXPECT_EQ(Taps(), 2u);
    world.Advance(0.5f);
    EXPECT_FALSE(vm->playVibration);
    EXPECT_EQ(Taps(), 2u) << "calls during the pulse are dropped, not queued";
    vm->SingleVibration();
    EXPECT_EQ(Taps(), 3u);
}

TEST_F(VibrationManagerTest, SwitchedOffGivesNothingAbsentActsAsOn) {
    PrefKeys::Set(world.prefs(), PrefKeys::Haptic, 0);
    vm->SingleVibration();
    vm->Success();
    vm->HeavyImpact();
    world.Advance(1.2f);
    EXPECT_TRUE(haptics.presets.empty());
    world.prefs().DeleteKey(PrefKeys::Haptic.name);
    vm->Success();
    EXPECT_EQ(haptics.Count(HapticType::Success), 1u);
}

TEST_F(VibrationManagerTest, TimedVibrationTapsEveryFifthOfASecondIncludingOneAfterTheStop) {
    // The first tap comes one interval in, not at once: 0.2, 0.4, 0.6 and 0.8 s give the 4 counted
    // at 0.9 s. One more follows before 1.4 s.
    vm->PlayVibration(1.0f, 0.0f);
    world.Advance(0.9f);
    EXPECT_EQ(Taps(), 4u);
    vm->SingleVibration();  // dropped: the timed vibration holds the flag
    world.Advance(0.5f);
    EXPECT_EQ(Taps(), 5u);
    EXPECT_FALSE(vm->playVibration);
}

TEST_F(VibrationManagerTest, TimedVibrationStartedDuringAPulseEndsWithThePulse) {
    vm->SingleVibration();
    world.Advance(0.1f);
    // Asks for 5 s, yet the flag must already be clear at 1.3 s.
    vm->PlayVibration(5.0f, 0.0f);
    world.Advance(1.2f);
    EXPECT_FALSE(vm->playVibration);
    size_t taps = Taps();
    world.Advance(1.0f);
    EXPECT_EQ(Taps(), taps) << "the pulse's end cleared the shared flag";
}

}  // namespace
}  // namespace carspa
