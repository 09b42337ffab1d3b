#pragma once
// The game's sounds by name. A clip is described in <content>/sounds/<name>.json, rendered the
// first time it is asked for and kept for the library's lifetime: the mixer plays the samples in
// place, so the returned clips never move or change. Start-up costs nothing; each sound is paid
// for once, when a scene first refers to it.
//
// Music is the exception, being most of the memory: once the prewarming thread runs, a music
// clip is handed out streamed (see AudioClip), rendered on that thread when a source wants it
// and freed a second after no source wants it any more. Poll does the hand-over each frame.
// The thread renders a track a stretch at a time (MusicStream), so it holds the finished
// samples and little else; while nothing is asked of it, it measures each track's levels
// ahead, which leaves one pass over the tune for when a source wants it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "render/AudioBackend.hpp"
#include "render/synth/MusicGenerator.hpp"

namespace carspa {

class ClipLibrary {
  public:
    /// `contentRoot` is the folder holding sounds/.
    explicit ClipLibrary(std::string contentRoot);
    /// Stops and joins the prewarming thread.
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    /// Renders on a background thread every effect the content's scenes and prefabs name, so
    /// that a scene loaded later finds its clips ready instead of synthesising them on the main
    /// thread (the result is the same clip either way); music is measured ahead (see above).
    /// A clip asked for before the thread reaches it is rendered on the spot; one the thread is
    /// rendering at that moment is waited for. Problems are left to Load to report. Content
    /// without scenes or prefabs (tools, tests) has every effect rendered. Call at most once.
    void Prewarm();
    /// True once the thread has rendered every effect it was going to.
    bool EffectsPrewarmed() const { return effectsReady_; }
    /// Main thread, once a frame after the scene's update: fills in streamed clips the thread
    /// has rendered, asks it for ones a source now wants, and frees ones nobody has wanted for
    /// `kReleaseAfterSeconds` (`kHandOverSeconds` once another is wanted, which is asked for
    /// only when those are gone).
    void Poll() { Poll(std::chrono::steady_clock::now()); }
    void Poll(std::chrono::steady_clock::time_point now);
    static constexpr double kReleaseAfterSeconds = 1.0;
    /// When another track is wanted, one nobody wants goes after this long instead: a stopped
    /// source fades out over 10 ms on the device, so by then its samples are no longer read.
    static constexpr double kHandOverSeconds = 0.05;

    /// The clip `name`, rendered on first use. Throws SynthError (naming file and key) for a
    /// missing or malformed description; nothing is cached then, so a fixed file loads next time.
    const AudioClip& Load(std::string_view name);
    /// The same, but a bad description is logged and answered with nullptr (and remembered, so
    /// the error is logged once, not on every play).
    const AudioClip* Find(std::string_view name);
    /// The same without logging: the message goes to `error` (the shape of IAssets::GetClip,
    /// whose caller reports it with the scene's own context).
    const AudioClip* Find(std::string_view name, std::string& error);

    /// Names of every description in sounds/, sorted.
    std::vector<std::string> Names() const;
    /// Parses every description without rendering it, limits included; one message per problem
    /// (none when there is no sounds folder: content need not have sounds).
    std::vector<std::string> Check() const;
    /// Loads every description; returns one message per problem (empty when all is well).
    std::vector<std::string> Validate();

    bool IsLoaded(std::string_view name) const { return clips_.find(name) != clips_.end(); }
    size_t LoadedCount() const { return clips_.size(); }
    /// Bytes of samples held: handed-out clips, and those rendered ahead and not yet asked for.
    size_t SampleBytes();
    const std::string& SoundsDir() const { return soundsDir_; }

    /// Parses a description from memory without rendering it; throws SynthError as Load does.
    static void CheckText(const std::string& text, const std::string& source);
    /// Renders a description from memory (for tools and tests); `source` names it in errors.
    static AudioClip Render(const std::string& text, const std::string& name,
                            const std::string& source);

  private:
    /// Renders the effects among `names`; returns the music tracks among them.
    std::vector<std::string> PrewarmAll(std::vector<std::string> names);
    /// Serves track requests; between them, measures the `unmeasured` tracks ahead.
    void RenderTracks(std::vector<std::string> unmeasured);
    /// The prewarming thread's rendering of a track (or, should the file have become an effect,
    /// of that): its samples, or with `samples` false only the measurement for a later render.
    AudioClip RenderTrack(const std::string& name, bool samples);
    std::string FileOf(std::string_view name) const;
    /// A clip the prewarming thread has finished (or is about to), or null.
    std::unique_ptr<AudioClip> TakePrewarmed(std::string_view name);

    std::string soundsDir_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> failures_;

    // Shared with the prewarming thread, under `mutex_`.
    std::mutex mutex_;
    std::condition_variable rendered_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> prewarmed_;
    std::set<std::string, std::less<>> claimed_;  // rendered (or being rendered) by the main thread
    std::string inFlight_;                        // what the thread is rendering now
    std::vector<std::string> trackRequests_;      // streamed clips to render, in order
    std::map<std::string, AudioClip, std::less<>> tracksDone_;
    std::condition_variable wake_;

    // The prewarming thread's own: each track's levels, measured once per text of its file.
    struct MeasuredTrack {
        std::string text;
        MusicStream::Levels levels;
    };
    std::map<std::string, MeasuredTrack, std::less<>> measured_;

    // Streamed clips, main thread only.
    struct Track {
        bool requested = false;
        std::chrono::steady_clock::time_point lastWanted{};
        std::chrono::steady_clock::time_point requestedAt{};
        bool wantedNow = false;  // in the Poll under way
    };
    std::map<std::string, Track, std::less<>> tracks_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> effectsReady_{false};
    std::thread worker_;
};

}  // namespace carspa
