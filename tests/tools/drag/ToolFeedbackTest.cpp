// What the player sees and hears while rubbing: the tool's own particles and sound while it
// is held, and the sensor's scrub sound, particles and "move" animation on a surface.
#include "render/Animator.hpp"
#include "render/AudioOutput.hpp"
#include "render/AudioSource.hpp"
#include "render/ParticleSystem.hpp"
#include "render/RecordingAudioBackend.hpp"
#include "support/GameplayFixture.hpp"

namespace carspa::test {
namespace {

// Builds a tool with an animator, particles and looping sound, and gives its detector particles
// and sound of its own, so that feedback for holding and for scrubbing can be told apart.
class ToolFeedbackTest : public GameplayFixture {
  protected:
    void SetUp() override {
        // Set before any source is created, so that playback goes to the recording backend.
        AudioOutput::SetBackend(&audio);
        clip.samples.assign(44100 * 2 * 5, 0);
        tool = &MakeFadeTool({0, 0, -1});
        tool->DragSpeed = 0.5f;
        GameObject& graphic = tool->gameObject().CreateChild("Graphic");
        Animator& anim = graphic.AddComponent<Animator>();
        anim.states = {AnimatorState{.name = "idle"}, AnimatorState{.name = "move"}};
        tool->animator = &anim;
        tool->particle = &tool->gameObject().AddComponent<ParticleSystem>();
        // Nothing may start by itself; otherwise emission after a press would prove nothing.
        tool->particle->playOnAwake = false;
        tool->audioSource = &Source(tool->gameObject());
        GameObject& det = *tool->Detector;
        detection->audioSource = &Source(det);
        detection->particle = &det.AddComponent<ParticleSystem>();
        detection->particle->playOnAwake = false;
        // The feedback references were set after the tool woke; wake it again as a scene would.
        tool->gameObject().SetActive(false);
        tool->gameObject().SetActive(true);
    }
    // The backend is a member of this fixture and dies with it, so the global pointer to it has to
    // be cleared first.
    void TearDown() override { AudioOutput::SetBackend(nullptr); }

    AudioSource& Source(GameObject& on) {
        AudioSource& s = on.AddComponent<AudioSource>();
        s.playOnAwake = false;
        // A looping clip does not run out, so a source that has stopped was stopped by the code
        // under test.
        s.loop = true;
        s.SetClip(&clip);
        return s;
    }

    RecordingAudioBackend audio;
    AudioClip clip;
    BasicDrag* tool = nullptr;
};

TEST_F(ToolFeedbackTest, HeldToolAndScrubbedSurfaceSwitchTheirFeedbackOnAndOff) {
    SpriteFader& dirt = MakeSurface(*tool, {2, 0, 0}, FadeType::Out, 0.2f);
    EXPECT_EQ(tool->animator->CurrentState(), "idle");
    Down({0, 0, 0});
    EXPECT_TRUE(tool->particle->isEmitting());
    EXPECT_TRUE(tool->audioSource->isPlaying());
    EXPECT_FALSE(detection->audioSource->isPlaying());

    // At half speed the tool trails the finger but covers half the remaining gap each frame, so it
    // is on the patch by the end of the 0.4 s.
    DragLine({0, 0, 0}, {2, 0, 0}, 0.4f);
    ASSERT_TRUE(dirt.canStartFading);
    EXPECT_EQ(tool->animator->CurrentState(), "move");
    EXPECT_TRUE(detection->audioSource->isPlaying()) << "scrub sound on the patch";
    EXPECT_TRUE(detection->particle->isEmitting());

    DragLine({2, 0, 0}, {2, 3, 0}, 0.4f);  // off the patch, still held
    EXPECT_FALSE(dirt.canStartFading);
    EXPECT_FALSE(detection->audioSource->isPlaying());
    EXPECT_FALSE(detection->particle->isEmitting());
    EXPECT_EQ(tool->animator->CurrentState(), "move") << "the tool keeps its state until release";
    EXPECT_TRUE(tool->audioSource->isPlaying());

    // Release happens off the patch, where the scrub feedback is already silent; what is left to
    // switch off is the tool's own feedback, its animation state and the detector.
    Up({2, 3, 0});
    EXPECT_EQ(tool->animator->CurrentState(), "idle");
    EXPECT_FALSE(tool->particle->isEmitting());
    EXPECT_FALSE(tool->audioSource->isPlaying());
    EXPECT_FALSE(tool->Detector->activeSelf());
}

TEST_F(ToolFeedbackTest, TheScrubSoundStopsWhenThePatchUnderTheToolIsClean) {
    SpriteFader& dirt = MakeSurface(*tool, {2, 0, 0}, FadeType::Out, 5);
    Down({0, 0, 0});
    DragLine({0, 0, 0}, {2, 0, 0}, 0.4f);
    // Swings the finger between y = 0.1 and -0.1 so that the tool keeps moving on the patch
    // instead of coming to rest, and stops as soon as the fade completes.
    for (int i = 0; i < 30 && !dirt.isFadeComplete; ++i) HoldAt({2, i % 2 ? 0.1f : -0.1f, 0});
    // Without a completed fade the checks below would say nothing about a cleaned patch, so the
    // test ends here.
    ASSERT_TRUE(dirt.isFadeComplete);
    // Keeps up the same motion, so the silence cannot be put down to the finger having stopped.
    for (int i = 0; i < 3; ++i) HoldAt({2, i % 2 ? 0.1f : -0.1f, 0});
    EXPECT_FALSE(detection->audioSource->isPlaying()) << "its collider went, ending the contact";
    EXPECT_FALSE(detection->particle->isEmitting());
}

}  // namespace
}  // namespace carspa::test
