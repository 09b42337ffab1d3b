/*
 * Plays AudioSource and AudioMixer against a recording backend and checks what reaches it: the
 * calls as text, each channel's volume and group, and each group's decibels. The fixture installs
 * the backend in AudioOutput before a test and takes it out afterwards, while the world and its
 * sources still exist. Playback time moves when a test calls backend.Advance, and source updates
 * come from world.Update, world.Step, world.Advance-like stepping or a direct LateUpdate, so no
 * sound device or real clock is involved. Streamed tracks are imitated by an empty clip that the
 * test fills later.
 */
#include <gtest/gtest.h>

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "render/AudioMixer.hpp"
#include "render/AudioOutput.hpp"
#include "render/AudioSource.hpp"
#include "render/RecordingAudioBackend.hpp"

namespace carspa {
namespace {

// At 1000 Hz mono the sample count is the length in milliseconds: 0.5 s gives 500 samples, 2 s
// gives 2000. The samples are all silence, since only the length matters to these tests.
AudioClip MakeClip(const char* name, float seconds) {
    AudioClip c;
    c.name = name;
    c.sampleRate = 1000;
    c.channels = 1;
    c.samples.assign(static_cast<size_t>(seconds * 1000), 0);
    return c;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override { AudioOutput::SetBackend(&backend); }
    void TearDown() override { AudioOutput::SetBackend(nullptr); }
    AudioSource& Source(const char* name) {
        GameObject& o = world.CreateObject(name);
        return o.AddComponent<AudioSource>();
    }
    // A source looping a music track whose samples are rendered in the background: none yet.
    AudioSource& Music(AudioClip& track) {
        track.name = "track";
        track.streamed = true;
        AudioSource& s = Source("Music");
        s.SetClip(&track);
        s.loop = true;
        return s;
    }
    // The background render of `track` is done.
    void Rendered(AudioClip& track) {
        // Filled in place, because the source already points at this clip and must find the
        // samples there on its next LateUpdate. Rate and channels come along so that the track
        // lasts the same 2 s as tune.
        track.samples = tune.samples;
        track.sampleRate = tune.sampleRate;
        track.channels = tune.channels;
    }
    RecordingAudioBackend backend;
    World world;
    AudioClip pop = MakeClip("pop", 0.5f);
    AudioClip tune = MakeClip("tune", 2);
};

TEST_F(AudioTest, PlayPauseUnPauseStopReachTheBackend) {
    AudioSource& s = Source("SFX0");
    s.SetClip(&pop);
    s.Play();
    // The whole call list is compared, so an extra call or another order fails: the channel is
    // opened and given its volume before the clip starts, and nothing is opened before the first
    // Play.
    EXPECT_EQ(backend.Calls(),
              (std::vector<std::string>{"open 0 sfx", "volume 0 1", "play 0 pop loop=0"}));
    EXPECT_TRUE(s.isPlaying());
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(backend.Called("pause 0"));
    EXPECT_TRUE(backend.Called("resume 0"));
    EXPECT_TRUE(backend.Called("stop 0"));

    s.Play();
    // 0.6 s is just past the 0.5 s of pop.
    backend.Advance(0.6f);
    EXPECT_FALSE(s.isPlaying()) << "a one-shot clip ends by itself";
    s.loop = true;
    s.Play();
    // Ten lengths of the clip, so one that did not loop would be long over.
    backend.Advance(5);
    EXPECT_TRUE(s.isPlaying()) << "a looping clip does not";
}

TEST_F(AudioTest, ClearingOrChangingTheClipStops) {
    AudioSource& s = Source("SFX0");
    s.SetClip(&tune);
    s.loop = true;
    s.Play();
    // The clip loops, so only the change of clip can have ended it.
    s.SetClip(nullptr);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.clip(), nullptr);
    s.Play();
    EXPECT_FALSE(s.isPlaying()) << "nothing to play";
    s.SetClip(&tune);
    s.Play();
    // Swapping in another clip stops the old one and does not start the new one; that takes
    // another Play.
    s.SetClip(&pop);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, AStreamedClipStartsWhenItsSamplesArriveAndIsWantedWhilePlaying) {
    AudioClip track;
    AudioSource& s = Music(track);
    s.Play();
    // Play on a clip without samples sends no play call. It only marks the clip as wanted and
    // leaves the source waiting.
    EXPECT_FALSE(backend.Called("play 0 track loop=1"));
    EXPECT_TRUE(track.wanted);
    track.wanted = false;  // the library looked
    // Called directly, so exactly one pass sets the flag again.
    s.LateUpdate();
    EXPECT_TRUE(track.wanted) << "still waited for";
    EXPECT_FALSE(s.isPlaying());

    Rendered(track);
    track.wanted = false;
    // No second Play is needed: the waiting source starts by itself on the first LateUpdate that
    // finds samples.
    s.LateUpdate();
    EXPECT_TRUE(backend.Called("play 0 track loop=1"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(track.wanted) << "wanted while it plays";

    s.Stop();
    track.wanted = false;
    s.LateUpdate();
    EXPECT_FALSE(track.wanted) << "a stopped source lets it go";
}

// A track whose samples arrive after the scene asked for it comes in under a short fade on the
// game clock, up to the source's own volume; one that was ready starts as written.
TEST_F(AudioTest, AStreamedClipThatStartsLateFadesInOnTheGameClock) {
    AudioClip track;
    AudioSource& s = Music(track);
    s.volume = 0.8f;
    s.Play();
    const float frame = 1.0f / 60.0f;
    // Twenty frames is a third of a second of waiting, so the start counts as late.
    for (int i = 0; i < 20; ++i) world.Update(frame);  // rendering in the background
    Rendered(track);

    world.Update(frame);
    ASSERT_TRUE(s.isPlaying());
    const int ch = s.Channel();
    // Adding 0.5 before the cast rounds to the nearest whole frame instead of cutting down.
    const int fadeFrames = static_cast<int>(AudioSource::kLateStartFade / frame + 0.5f);
    float last = 0;
    // Ends two frames short of the computed length, so a fade that finishes a frame early through
    // rounding does not fail the strict checks below.
    for (int i = 1; i < fadeFrames - 1; ++i) {
        world.Update(frame);
        const float v = backend.ChannelState(ch).volume;
        EXPECT_GT(v, last) << "frame " << i;
        EXPECT_LT(v, 0.8f) << "still fading at frame " << i;
        last = v;
    }
    EXPECT_GT(last, 0.6f);
    for (int i = 0; i < 3; ++i) world.Update(frame);
    EXPECT_FLOAT_EQ(backend.ChannelState(ch).volume, 0.8f) << "faded in";
    // Half a second more shows that the volume settles at the source's own level and does not keep
    // climbing.
    for (int i = 0; i < 30; ++i) world.Update(frame);
    EXPECT_FLOAT_EQ(backend.ChannelState(ch).volume, 0.8f);

    // Played again with its samples at hand: from the start, at once at full volume.
    s.Play();
    EXPECT_FLOAT_EQ(backend.ChannelState(ch).volume, 0.8f);
}

TEST_F(AudioTest, PlayOnAwakeFollowsActivationAndInactiveSourcesAreSilent) {
    GameObject& o = world.CreateObject("Clap");
    // Switched off before the component is added; otherwise playOnAwake, on by default, would
    // start the source at once.
    o.SetActive(false);
    AudioSource& s = o.AddComponent<AudioSource>();
    s.SetClip(&tune);
    s.Play();
    EXPECT_FALSE(s.isPlaying()) << "an inactive source cannot play";
    o.SetActive(true);
    EXPECT_TRUE(s.isPlaying()) << "playOnAwake starts it when it becomes active";
    o.SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Without playOnAwake, becoming active again does not resume what deactivation stopped.
    s.playOnAwake = false;
    o.SetActive(true);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, VolumeMuteGroupAndChannelLifetime) {
    AudioSource& music = Source("Music");
    music.outputAudioMixerGroup = MixerGroup::Music;
    music.SetClip(&tune);
    music.volume = 0.5f;
    music.Play();
    // Read now, because the source is gone by the time its close call is checked.
    const int ch = music.Channel();
    EXPECT_EQ(backend.ChannelState(ch).group, MixerGroup::Music);
    EXPECT_FLOAT_EQ(backend.ChannelState(ch).volume, 0.5f);
    // SetMute reaches the channel at once, with no frame in between, unlike the plain field writes
    // below.
    music.SetMute(true);
    EXPECT_FLOAT_EQ(backend.ChannelState(ch).volume, 0);
    music.mute = false;
    music.volume = 2;  // written straight to the field: applied before the frame ends, clamped
    world.Step(1 / 60.f);
    EXPECT_FLOAT_EQ(backend.ChannelState(ch).volume, 1);
    world.Destroy(music.gameObject());
    world.Step(1 / 60.f);
    EXPECT_TRUE(backend.Called("close " + std::to_string(ch)));
}

TEST_F(AudioTest, MixerParametersReachTheGroupsAndHoldAcrossMixers) {
    LogCapture log;
    AudioMixer& mixer = world.CreateObject("Mixer").AddComponent<AudioMixer>();
    EXPECT_TRUE(mixer.SetFloat("music", -10));
    EXPECT_TRUE(mixer.SetFloat("sfx", -80));
    EXPECT_FLOAT_EQ(backend.GroupDecibels(MixerGroup::Music), -10);
    EXPECT_FLOAT_EQ(backend.GroupDecibels(MixerGroup::Sfx), -80);
    EXPECT_TRUE(backend.Called("group music -10"));
    // Out-of-range levels are accepted and clamped, so the call still returns true.
    EXPECT_TRUE(mixer.SetFloat("sfx", -500));
    EXPECT_FLOAT_EQ(backend.GroupDecibels(MixerGroup::Sfx), -80) << "clamped to silence";

    AudioMixer& another = world.CreateObject("NextSceneMixer").AddComponent<AudioMixer>();
    float db = 0;
    EXPECT_TRUE(another.GetFloat("music", db));
    EXPECT_FLOAT_EQ(db, -10) << "the level lives in the device, not in one scene's mixer";

    // An unknown name is refused and logged, while a NaN under a known name is refused and leaves
    // the level at -10.
    EXPECT_FALSE(mixer.SetFloat("master", 0));
    EXPECT_TRUE(log.Contains("master"));
    EXPECT_FALSE(mixer.SetFloat("music", std::nanf("")));
    EXPECT_FLOAT_EQ(backend.GroupDecibels(MixerGroup::Music), -10);
    // A value that is not a real level, to show that a failed GetFloat leaves its output alone. It
    // fails because names are case-sensitive.
    db = 3;
    EXPECT_FALSE(mixer.GetFloat("Music", db));
    EXPECT_FLOAT_EQ(db, 3);
}

TEST_F(AudioTest, NoFreeChannelIsReportedOnceAndPlaysNothing) {
    // One channel in all: A takes it, and both plays of B find none free.
    RecordingAudioBackend tiny(true, 1);
    AudioOutput::SetBackend(&tiny);
    LogCapture log;
    AudioSource& a = Source("A");
    AudioSource& b = Source("B");
    a.SetClip(&pop);
    b.SetClip(&pop);
    a.Play();
    b.Play();
    b.Play();
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    EXPECT_TRUE(log.Contains("/B")) << log.Text();
    // The first and the last match are at the same position, so the text occurs exactly once.
    EXPECT_EQ(log.Text().find("/B"), log.Text().rfind("/B")) << "logged once";
}

}  // namespace
}  // namespace carspa
