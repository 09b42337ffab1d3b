#include "render/synth/ClipLibrary.hpp"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "core/FrameNotes.hpp"
#include "core/JsonInput.hpp"
#include "core/Log.hpp"
#include "core/compat/Threads.hpp"
#include "render/synth/MusicDescription.hpp"
#include "render/synth/MusicGenerator.hpp"
#include "render/synth/SoundDescription.hpp"
#include "render/synth/Synth.hpp"
#include "render/synth/SynthError.hpp"

namespace carspa {
namespace {

// Names become file names: letters, digits, '_' and '-' only, so a name from a scene file can
// never reach outside the sounds folder.
bool ValidName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SynthError(file + ": cannot open the sound description");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A description is a tune or an effect; parsing checks every limit, so a clip that parses
// can be rendered in bounded time.
std::variant<SoundDescription, MusicDescription> Parse(const std::string& text,
                                                       const std::string& source) {
    nlohmann::json json;
    std::string error;
    if (!JsonInput::Parse(text, json, error))
        throw SynthError(source + ": not valid JSON: " + error);
    if (json.is_object() && json.contains("type") && json["type"] == "music")
        return MusicDescription::FromJson(json, source);
    return SoundDescription::FromJson(json, source);
}

// The sounds the content's scenes and prefabs can ask for: every string in them that names one
// (a scene refers to a clip by its name, as to any asset). A string that only happens to equal
// a sound's name costs that sound's rendering, never a missing clip. Empty when there are no
// scenes or prefabs to read, which leaves nothing to tell.
std::set<std::string, std::less<>> NamedByContent(const std::filesystem::path& contentRoot,
                                                  const std::vector<std::string>& names,
                                                  bool& anyContent) {
    const std::set<std::string, std::less<>> sounds(names.begin(), names.end());
    std::set<std::string, std::less<>> named;
    anyContent = false;
    for (const char* folder : {"scenes", "prefabs"}) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(contentRoot / folder, error), end;
             !error && it != end; it.increment(error)) {
            if (it->path().extension() != ".json") continue;
            anyContent = true;
            std::ifstream in(it->path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            for (size_t at = text.find('"'); at != std::string::npos;) {
                size_t last = at + 1;  // the closing quote
                while (last < text.size() && text[last] != '"') last += text[last] == '\\' ? 2 : 1;
                if (last >= text.size()) break;
                const std::string_view token(text.data() + at + 1, last - at - 1);
                if (auto found = sounds.find(token); found != sounds.end()) named.insert(*found);
                at = text.find('"', last + 1);
            }
        }
    }
    return named;
}

}  // namespace

ClipLibrary::ClipLibrary(std::string contentRoot)
    : soundsDir_((std::filesystem::path(contentRoot) / "sounds").string()) {}

ClipLibrary::~ClipLibrary() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (!prewarmed_.empty()) {
        std::string names;
        size_t bytes = 0;
        for (const auto& [name, clip] : prewarmed_) {
            names += " " + name;
            bytes += clip->samples.size() * sizeof(int16_t);
        }
        Log::Debug("sounds rendered ahead and never asked for (" + std::to_string(bytes / 1024) +
                   " KB):" + names);
    }
}

std::string ClipLibrary::FileOf(std::string_view name) const {
    return (std::filesystem::path(soundsDir_) / (std::string(name) + ".json")).string();
}

void ClipLibrary::Prewarm() {
    if (!kHaveThreads || worker_.joinable())
        return;  // without threads each clip renders on first use
    worker_ = std::thread(
        [this, names = Names()]() mutable { RenderTracks(PrewarmAll(std::move(names))); });
}

std::vector<std::string> ClipLibrary::PrewarmAll(std::vector<std::string> names) {
    // Only what a scene can ask for: a description nothing refers to is never played.
    bool anyContent = false;
    const auto named =
        NamedByContent(std::filesystem::path(soundsDir_).parent_path(), names, anyContent);
    if (anyContent) std::erase_if(names, [&](const std::string& n) { return !named.count(n); });
    std::vector<std::string> tracks;
    for (const std::string& name : names) {
        if (stop_) break;
        const std::string file = FileOf(name);
        std::string text;
        try {
            text = ReadFile(file);
            // Music is rendered only when a source wants it (RenderTracks).
            if (std::holds_alternative<MusicDescription>(Parse(text, file))) {
                tracks.push_back(name);
                continue;
            }
        } catch (const std::exception&) {
            continue;  // Load reports the problem on the main thread
        }
        {
            std::lock_guard lock(mutex_);
            if (claimed_.count(name)) continue;
            inFlight_ = name;
        }
        std::unique_ptr<AudioClip> clip;
        try {
            clip = std::make_unique<AudioClip>(Render(text, name, file));
        } catch (const std::exception&) {
            // Load renders it again on the main thread and reports the problem there.
        }
        {
            std::lock_guard lock(mutex_);
            if (clip) prewarmed_.emplace(name, std::move(clip));
            inFlight_.clear();
        }
        rendered_.notify_all();
    }
    effectsReady_ = true;
#ifdef __GLIBC__
    // The render buffers were freed into this thread's own heap arena, which glibc keeps
    // mapped; hand those pages back rather than carry them for the rest of the run.
    malloc_trim(0);
#endif
    return tracks;
}

void ClipLibrary::RenderTracks(std::vector<std::string> unmeasured) {
    for (;;) {
        std::string name;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock,
                       [&] { return stop_ || !trackRequests_.empty() || !unmeasured.empty(); });
            if (stop_) return;
            if (!trackRequests_.empty()) {
                name = trackRequests_.front();
                trackRequests_.erase(trackRequests_.begin());
            }
        }
        if (name.empty()) {
            // Nothing is asked for: measure a track ahead, so that when a scene wants it only
            // its samples are left to make.
            const std::string ahead = unmeasured.front();
            unmeasured.erase(unmeasured.begin());
            try {
                RenderTrack(ahead, false);
            } catch (const MusicStream::Stopped&) {
                return;
            } catch (const std::exception&) {
                // reported when the track is asked for
            }
            continue;
        }
        std::erase(unmeasured, name);
        AudioClip clip;
        try {
            clip = RenderTrack(name, true);
        } catch (const MusicStream::Stopped&) {
            return;  // the library is going: no need to finish the tune
        } catch (const std::exception& e) {
            // It parsed when it was handed out; a file changed since stays silent.
            Log::Error(e.what());
        }
        {
            std::lock_guard lock(mutex_);
            tracksDone_.insert_or_assign(name, std::move(clip));
        }
#ifdef __GLIBC__
        malloc_trim(0);  // the render's float buffers, freed into this thread's arena
#endif
    }
}

void ClipLibrary::Poll(std::chrono::steady_clock::time_point now) {
    if (tracks_.empty()) return;
    using Seconds = std::chrono::duration<double>;
    std::map<std::string, AudioClip, std::less<>> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(tracksDone_);
    }
    bool another = false;  // a track is wanted that has no samples yet
    for (auto& [name, track] : tracks_) {
        AudioClip& clip = *clips_.at(name);
        if (auto it = done.find(name); it != done.end()) {
            track.requested = false;
            if (track.lastWanted + Seconds(kReleaseAfterSeconds) > now) {
                clip.samples = std::move(it->second.samples);
                clip.sampleRate = it->second.sampleRate;
                clip.channels = it->second.channels;
                const double ms =
                    std::chrono::duration<double, std::milli>(now - track.requestedAt).count();
                Log::Debug("sound " + name + ": " + std::to_string(clip.Length()) +
                           " s rendered in the background, ready " + std::to_string(ms) +
                           " ms after it was asked for");
            }
        }
        track.wantedNow = clip.wanted;
        clip.wanted = false;
        if (track.wantedNow) track.lastWanted = now;
        another |= track.wantedNow && clip.samples.empty();
    }
    // A track nobody wants is kept a while, in case it is wanted again; but when another is
    // coming, it goes as soon as it is surely silent, and the other is asked for only then, so
    // that two tunes are never held at once.
    bool stillHeld = false;
    for (auto& [name, track] : tracks_) {
        AudioClip& clip = *clips_.at(name);
        if (track.wantedNow || clip.samples.empty()) continue;
        const Seconds unwanted = now - track.lastWanted;
        if (unwanted > Seconds(kReleaseAfterSeconds) ||
            (another && unwanted > Seconds(kHandOverSeconds))) {
            std::vector<int16_t>().swap(clip.samples);
            Log::Debug("sound " + name + ": released");
        } else {
            stillHeld = true;
        }
    }
    bool asked = false;
    for (auto& [name, track] : tracks_) {
        if (stillHeld || !track.wantedNow || track.requested || !clips_.at(name)->samples.empty())
            continue;
        track.requested = true;
        track.requestedAt = now;
        std::lock_guard lock(mutex_);
        trackRequests_.push_back(name);
        asked = true;
    }
    if (asked) wake_.notify_all();
}

std::unique_ptr<AudioClip> ClipLibrary::TakePrewarmed(std::string_view name) {
    if (!worker_.joinable()) return nullptr;
    std::unique_lock lock(mutex_);
    rendered_.wait(lock, [&] { return inFlight_ != name; });
    std::unique_ptr<AudioClip> clip;
    if (auto it = prewarmed_.find(name); it != prewarmed_.end()) {
        clip = std::move(it->second);
        prewarmed_.erase(it);
    } else {
        claimed_.emplace(name);  // the thread leaves it to us
    }
    return clip;
}

AudioClip ClipLibrary::RenderTrack(const std::string& name, bool samples) {
    const std::string file = FileOf(name);
    const std::string text = ReadFile(file);
    const auto description = Parse(text, file);
    const auto* music = std::get_if<MusicDescription>(&description);
    if (!music) {
        if (!samples) return {};
        return Synth::Render(std::get<SoundDescription>(description), name, file);
    }
    MusicStream stream(*music, file);
    stream.StopWhen(stop_);
    if (auto known = measured_.find(name); known != measured_.end() && known->second.text == text)
        stream.Use(known->second.levels);
    else
        measured_.insert_or_assign(name, MeasuredTrack{text, stream.Measure()});
    return samples ? stream.Loop(name) : AudioClip{};
}

AudioClip ClipLibrary::Render(const std::string& text, const std::string& name,
                              const std::string& source) {
    const auto description = Parse(text, source);
    if (const auto* music = std::get_if<MusicDescription>(&description))
        return MusicGenerator::Render(*music, name, source);
    return Synth::Render(std::get<SoundDescription>(description), name, source);
}

const AudioClip& ClipLibrary::Load(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return *it->second;
    if (!ValidName(name)) {
        throw SynthError("sound \"" + std::string(name) +
                         "\": a clip name uses only letters, digits, _ and -");
    }
    if (std::unique_ptr<AudioClip> ready = TakePrewarmed(name)) {
        failures_.erase(std::string(name));
        return *clips_.emplace(std::string(name), std::move(ready)).first->second;
    }
    const std::string file = FileOf(name);
    const std::string text = ReadFile(file);
    if (worker_.joinable() && std::holds_alternative<MusicDescription>(Parse(text, file))) {
        auto clip = std::make_unique<AudioClip>();
        clip->name = std::string(name);
        clip->streamed = true;
        tracks_.emplace(std::string(name), Track{});
        failures_.erase(std::string(name));
        return *clips_.emplace(std::string(name), std::move(clip)).first->second;
    }
    const auto begin = std::chrono::steady_clock::now();
    auto clip = std::make_unique<AudioClip>(Render(text, std::string(name), file));
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    FrameNotes& notes = FrameNotes::Current();
    ++notes.synths;
    notes.synthMs += ms;
    Log::Debug("sound " + std::string(name) + ": " + std::to_string(clip->Length()) +
               " s rendered in " + std::to_string(ms) + " ms");
    failures_.erase(std::string(name));
    return *clips_.emplace(std::string(name), std::move(clip)).first->second;
}

const AudioClip* ClipLibrary::Find(std::string_view name, std::string& error) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    if (auto failed = failures_.find(name); failed != failures_.end()) {
        error = failed->second;
        return nullptr;
    }
    try {
        return &Load(name);
    } catch (const SynthError& e) {
        error = e.what();
        failures_.emplace(std::string(name), error);
        return nullptr;
    }
}

const AudioClip* ClipLibrary::Find(std::string_view name) {
    const bool known = failures_.find(name) != failures_.end();
    std::string error;
    const AudioClip* clip = Find(name, error);
    if (!clip && !known) Log::Error(error);
    return clip;
}

size_t ClipLibrary::SampleBytes() {
    size_t bytes = 0;
    for (const auto& [name, clip] : clips_) bytes += clip->samples.size() * sizeof(int16_t);
    std::lock_guard lock(mutex_);
    for (const auto& [name, clip] : prewarmed_) bytes += clip->samples.size() * sizeof(int16_t);
    for (const auto& [name, clip] : tracksDone_) bytes += clip.samples.size() * sizeof(int16_t);
    return bytes;
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(soundsDir_, error)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ClipLibrary::CheckText(const std::string& text, const std::string& source) {
    Parse(text, source);
}

std::vector<std::string> ClipLibrary::Check() const {
    std::vector<std::string> problems;
    for (const std::string& name : Names()) {
        const std::string file = (std::filesystem::path(soundsDir_) / (name + ".json")).string();
        try {
            CheckText(ReadFile(file), file);
        } catch (const SynthError& e) {
            problems.emplace_back(e.what());
        }
    }
    return problems;
}

std::vector<std::string> ClipLibrary::Validate() {
    std::vector<std::string> problems;
    if (!std::filesystem::is_directory(soundsDir_)) {
        problems.push_back(soundsDir_ + ": no sounds folder");
        return problems;
    }
    for (const std::string& name : Names()) {
        try {
            Load(name);
        } catch (const SynthError& e) {
            problems.emplace_back(e.what());
        }
    }
    return problems;
}

}  // namespace carspa
