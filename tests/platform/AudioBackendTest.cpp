// The SDL_mixer backend under SDL's dummy audio driver: channels, groups and the decibel mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "core/compat/Threads.hpp"
#include "platform/SdlAudioBackend.hpp"
#include "platform/SdlContext.hpp"

namespace carspa {
namespace {

AudioClip Tone(int rate, int channels, float seconds) {
    AudioClip c;
    c.name = "tone";
    c.sampleRate = rate;
    c.channels = channels;
    const int frames = static_cast<int>(static_cast<float>(rate) * seconds);
    c.samples.resize(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            c.samples[static_cast<size_t>(i * channels + ch)] =
                static_cast<int16_t>(8000 * std::sin(static_cast<float>(i) * 0.06f));
    return c;
}

// Holds the sound device's callback while a test looks, so a stalled test on a busy machine
// cannot see a clip or a fade already over. It must be the device SDL_mixer opened:
// SDL_LockAudio() holds only the legacy device (id 1), and SDL_mixer opens its own through
// SDL_OpenAudioDevice, so that call holds nothing.
class HeldDevice {
  public:
    HeldDevice() {
        for (SDL_AudioDeviceID id = 1; id < 32 && !id_; ++id)
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) id_ = id;
        EXPECT_NE(id_, 0u) << "no open sound device to hold";
        if (id_) SDL_LockAudioDevice(id_);
    }
    ~HeldDevice() {
        if (id_) SDL_UnlockAudioDevice(id_);
    }
    HeldDevice(const HeldDevice&) = delete;
    HeldDevice& operator=(const HeldDevice&) = delete;

  private:
    SDL_AudioDeviceID id_ = 0;
};

constexpr const char* kNoThreadedDevice =
    "SDL's dummy sound device plays on a thread, and the browser build has none (a page plays "
    "through the browser's own audio)";

class AudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!kHaveThreads) GTEST_SKIP() << kNoThreadedDevice;
        sdl_ = std::make_unique<SdlContext>(true);
        ASSERT_TRUE(sdl_->Ok()) << sdl_->Error();
        audio_ = std::make_unique<SdlAudioBackend>();
        ASSERT_TRUE(audio_->DeviceOpen()) << "the dummy audio driver should open";
    }
    void TearDown() override {
        audio_.reset();
        sdl_.reset();
    }
    // A clip plays from its own samples (the game's clips live for the whole run), so the
    // tests' clips must outlive the device's callback too, not die with the test's body.
    const AudioClip& Clip(int rate, int channels, float seconds) {
        return clips_.emplace_back(Tone(rate, channels, seconds));
    }
    std::deque<AudioClip> clips_;
    std::unique_ptr<SdlContext> sdl_;
    std::unique_ptr<SdlAudioBackend> audio_;
};

TEST(MixVolume, DecibelsScaleTheSourceVolume) {
    struct Case {
        float volume, db;
        int expected;
    } cases[] = {
        {1, 0, 128},  {1, -10, 40}, {0.5f, -10, 20}, {1, -6, 64},  {1, -80, 0},
        {1, -200, 0}, {0, 0, 0},    {0.25f, 0, 32},  {1, 10, 128},  // never above full
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlAudioBackend::MixVolume(c.volume, c.db), c.expected)
            << c.volume << " @ " << c.db;
}

TEST_F(AudioBackendTest, GroupDecibelsReachEveryChannelOfTheirGroupOnly) {
    const AudioClip& music = Clip(44100, 2, 2.0f);
    const AudioClip& click = Clip(22050, 1, 2.0f);  // converted to the device format
    const int m = audio_->OpenChannel(MixerGroup::Music);
    const int s1 = audio_->OpenChannel(MixerGroup::Sfx);
    const int s2 = audio_->OpenChannel(MixerGroup::Sfx);
    ASSERT_GE(m, 0);
    ASSERT_GE(s1, 0);
    ASSERT_GE(s2, 0);
    EXPECT_NE(s1, s2);
    EXPECT_EQ(Mix_GroupCount(SdlAudioBackend::kGroupTag[0]), 1);
    EXPECT_EQ(Mix_GroupCount(SdlAudioBackend::kGroupTag[1]), 2);

    {
        // The dummy device plays in real time: the two-second click must not be over yet.
        const HeldDevice held;
        audio_->Play(m, music, true);
        audio_->Play(s1, click, false);
        audio_->Play(s2, click, false);
        EXPECT_TRUE(audio_->IsPlaying(m));
        EXPECT_TRUE(audio_->IsPlaying(s1));
        EXPECT_EQ(Mix_GetChunk(s1), Mix_GetChunk(s2)) << "one converted copy per clip";
    }

    audio_->SetVolume(s2, 0.5f);
    audio_->SetGroupDecibels(MixerGroup::Music, -10);
    audio_->SetGroupDecibels(MixerGroup::Sfx, 0);
    EXPECT_EQ(Mix_Volume(m, -1), 40);
    EXPECT_EQ(Mix_Volume(s1, -1), 128);
    EXPECT_EQ(Mix_Volume(s2, -1), 64);

    audio_->SetGroupDecibels(MixerGroup::Sfx, -80);  // sound off
    EXPECT_EQ(Mix_Volume(s1, -1), 0);
    EXPECT_EQ(Mix_Volume(s2, -1), 0);
    EXPECT_EQ(Mix_Volume(m, -1), 40);
    EXPECT_FLOAT_EQ(audio_->GroupDecibels(MixerGroup::Sfx), -80);

    // A channel opened later picks up its group's current setting.
    const int s3 = audio_->OpenChannel(MixerGroup::Sfx);
    EXPECT_EQ(Mix_Volume(s3, -1), 0);
    audio_->SetGroupDecibels(MixerGroup::Sfx, 0);
    EXPECT_EQ(Mix_Volume(s2, -1), 64) << "the source's own volume is kept";
}

TEST_F(AudioBackendTest, PauseResumeStopAndSuspend) {
    // Nothing here may depend on how fast the dummy device plays: its callback waits (the
    // 10 ms fade below cannot end while the test looks).
    const HeldDevice held;
    const AudioClip& clip = Clip(44100, 2, 3.0f);
    const int a = audio_->OpenChannel(MixerGroup::Sfx);
    const int b = audio_->OpenChannel(MixerGroup::Music);
    audio_->Play(a, clip, false);
    audio_->Play(b, clip, true);
    audio_->Pause(a);
    EXPECT_FALSE(audio_->IsPlaying(a));
    EXPECT_TRUE(Mix_Paused(a));

    // Backgrounding pauses what plays; coming back resumes only that.
    audio_->Suspend();
    EXPECT_FALSE(audio_->IsPlaying(b));
    audio_->Wake();
    EXPECT_TRUE(audio_->IsPlaying(b));
    EXPECT_FALSE(audio_->IsPlaying(a)) << "the game paused it; waking must not resume it";

    audio_->Resume(a);
    EXPECT_TRUE(audio_->IsPlaying(a));
    audio_->Stop(b);
    EXPECT_FALSE(audio_->IsPlaying(b)) << "a stopped source no longer counts as playing";
    EXPECT_EQ(Mix_FadingChannel(b), MIX_FADING_OUT) << "a loop is faded out, not cut (no click)";
    // Playing again over the fade starts cleanly at the source's volume.
    audio_->Play(b, clip, true);
    EXPECT_TRUE(audio_->IsPlaying(b));
    EXPECT_EQ(Mix_FadingChannel(b), MIX_NO_FADING);
    EXPECT_EQ(Mix_Volume(b, -1), 128) << "full volume: the source at 1, its group at 0 dB";

    // A paused source cannot fade: it stops at once.
    audio_->Pause(a);
    audio_->Stop(a);
    EXPECT_EQ(Mix_Playing(a), 0);
}

TEST_F(AudioBackendTest, ChannelsGrowOnDemandAndAreReused) {
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(audio_->OpenChannel(MixerGroup::Sfx));
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "ids must be unique";
    EXPECT_GE(sorted.front(), 0);
    EXPECT_GE(Mix_AllocateChannels(-1), 40);

    audio_->CloseChannel(ids[7]);
    EXPECT_EQ(audio_->OpenChannel(MixerGroup::Music), ids[7]);
    // Calls on closed or unknown channels are harmless.
    audio_->CloseChannel(ids[3]);
    const AudioClip& clip = Clip(44100, 2, 0.1f);
    audio_->Play(ids[3], clip, false);
    audio_->SetVolume(-1, 1);
    audio_->Stop(9999);
    EXPECT_FALSE(audio_->IsPlaying(ids[3]));
}

TEST(AudioWithoutDevice, FallsBackToTheSilentDeviceSoSourcesStillRun) {
    if (!kHaveThreads) GTEST_SKIP() << kNoThreadedDevice;
    // No usable sound driver: sources must still play and report playing, just unheard.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_Init(0), 0);
    {
        const AudioClip clip = Tone(44100, 2, 2.0f);  // outlives the device playing it
        SdlAudioBackend audio;
        ASSERT_TRUE(audio.DeviceOpen());
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
        const int ch = audio.OpenChannel(MixerGroup::Sfx);
        ASSERT_GE(ch, 0);
        const HeldDevice held;
        audio.Play(ch, clip, false);
        EXPECT_TRUE(audio.IsPlaying(ch));
    }
    SDL_Quit();
}

}  // namespace
}  // namespace carspa
