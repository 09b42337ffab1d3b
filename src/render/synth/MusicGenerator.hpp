#pragma once
// Renders a MusicDescription into one seamless loop: every note is mixed circularly into a loop of
// exactly the tune's length, so tails that ring past the end sound at the start and playback from
// the last sample into the first is as continuous as any other pair of samples.
//
// A minute of the loop is about 11 MB of finished 16-bit PCM, and mixing it whole took twice
// that again in floats. MusicStream mixes a stretch at a time instead: only the notes sounding in
// the stretch are held, so the working memory is a few hundred kilobytes whatever the tune's
// length. The finishing steps need the whole loop (the DC filter is settled over one pass so the
// loop stays periodic; the level is set by the loudest sample), so the loop is mixed twice: once
// to settle the filter and find the peak, once to write the samples. Every sample comes out the
// same as mixing the loop whole would give, wherever the stretches begin and end.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/AudioBackend.hpp"
#include "render/synth/MusicDescription.hpp"
#include "render/synth/Synth.hpp"
#include "render/synth/VoiceRenderer.hpp"

namespace carspa {

class MusicStream {
  public:
    /// Frames mixed at a time by default (about 0.19 s; 64 KB of floats).
    static constexpr size_t kChunkFrames = 8192;
    /// Frames at the start of the loop whose raw mix Measure keeps (1.5 s; 512 KB of floats).
    static constexpr size_t kHeadFrames = 65536;

    /// Lays out every note of the tune (nothing is rendered yet). `source` names the file in
    /// errors.
    MusicStream(const MusicDescription& music, std::string source,
                size_t chunkFrames = kChunkFrames, size_t headFrames = kHeadFrames);
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    /// Stereo frames in one pass of the loop.
    size_t Frames() const { return frames_; }

    /// What the finishing steps need from the whole loop: the DC filter settled over one pass,
    /// and the gain that brings the peak to the tune's volume.
    struct Levels {
        Synth::DcBlocker left, right;
        float scale = 1.0f;
    };
    /// Settles the DC filter and finds the peak: one pass over the loop. Throws SynthError
    /// naming the source when the tune is silent. Read calls it first if need be.
    const Levels& Measure();
    /// Takes levels measured before from the same description, sparing Measure's pass.
    void Use(const Levels& levels);
    /// The next `count` frames of the finished loop as interleaved stereo 16-bit samples
    /// (2 * count of them), going round the loop without end; the first call starts at frame 0.
    void Read(size_t count, int16_t* out);
    /// Back to frame 0.
    void Rewind();
    /// The whole loop as a clip named `name`.
    AudioClip Loop(const std::string& name);

    /// Thrown by Measure, Read and Loop once `flag` is set: a worker asked to stop leaves the
    /// tune where it is rather than finishing it. `flag` must outlive the stream.
    struct Stopped {};
    void StopWhen(const std::atomic<bool>& flag) { stop_ = &flag; }

  private:
    struct Note {
        const Voice* voice;
        bool shaped;  ///< a pitched note: its hold and frequency below replace the voice's
        double hold, freq;
        double gain;
        uint64_t seed;
        size_t onset;   ///< first frame, within the loop
        size_t length;  ///< frames; may run past the loop's end and wrap
        float panLeft, panRight;
    };
    void Add(const Voice& voice, bool shaped, double onset, double hold, double freq, double gain);
    void Score();
    /// Mixes frames [begin, end) of the loop (before finishing) into left_ and right_.
    void Mix(size_t begin, size_t end);
    /// The samples of note `index`, rendered the first time a stretch needs them.
    const std::vector<float>& Rendered(size_t index);
    void StartPass();

    const MusicDescription music_;  // the notes point into its instruments
    std::string source_;
    size_t frames_;
    size_t chunk_;
    std::vector<Voice> drumVoices_;  // the kit, per drum part, then the snare's body
    std::vector<Note> notes_;
    VoiceRenderer renderer_{Synth::kSampleRate};
    std::map<size_t, std::vector<float>> sounding_;  // rendered notes the pass still needs
    std::vector<std::vector<float>> spare_;          // their buffers, for reuse
    std::vector<float> left_, right_;

    bool measured_ = false;
    size_t head_;
    Levels levels_;
    Synth::DcBlocker filterLeft_, filterRight_;
    size_t position_ = 0;
    const std::atomic<bool>* stop_ = nullptr;
};

class MusicGenerator {
  public:
    /// The whole loop. Throws SynthError naming `source` when the tune would be silent.
    static AudioClip Render(const MusicDescription& music, const std::string& name,
                            const std::string& source);

    /// The melody as one token list per bar (written out, or generated from the seed), for tests
    /// and for rendering.
    static std::vector<std::vector<MelodyToken>> Melody(const MusicDescription& music);
};

}  // namespace carspa
