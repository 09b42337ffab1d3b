#include "render/synth/ClipLibrary.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/FrameNotes.hpp"
#include "core/Log.hpp"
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

}  // namespace

ClipLibrary::ClipLibrary(std::string contentRoot)
    : soundsDir_((std::filesystem::path(contentRoot) / "sounds").string()) {}

AudioClip ClipLibrary::Render(const std::string& text, const std::string& name,
                              const std::string& source) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw SynthError(source + ": not valid JSON (" + e.what() + ")");
    }
    if (json.is_object() && json.contains("type") && json["type"] == "music") {
        return MusicGenerator::Render(MusicDescription::FromJson(json, source), name, source);
    }
    return Synth::Render(SoundDescription::FromJson(json, source), name, source);
}

const AudioClip& ClipLibrary::Load(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return *it->second;
    if (!ValidName(name)) {
        throw SynthError("sound \"" + std::string(name) +
                         "\": a clip name uses only letters, digits, _ and -");
    }
    const std::string file =
        (std::filesystem::path(soundsDir_) / (std::string(name) + ".json")).string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SynthError(file + ": cannot open the sound description");
    std::ostringstream text;
    text << in.rdbuf();
    const auto begin = std::chrono::steady_clock::now();
    auto clip = std::make_unique<AudioClip>(Render(text.str(), std::string(name), file));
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

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(soundsDir_, error)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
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
