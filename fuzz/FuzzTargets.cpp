/*
 * Hands raw input to the save-file, scene, sound and command-line readers and aborts when one of
 * them breaks a promise; rejecting bad input is a normal outcome. Find maps a name to one of the
 * four targets. Both kinds of scene input end in LoadChecked, which builds a fresh World each
 * time. What stays between inputs is process-wide: the silent log sink, the registered types and a
 * temporary folder whose one prefab file is overwritten.
 */
#include "FuzzTargets.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "core/Log.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneLoader.hpp"
#include "core/World.hpp"
#include "game/GameTypes.hpp"
#include "persistence/SaveDataJson.hpp"
#include "render/ContentValidatorAssets.hpp"
#include "render/synth/ClipLibrary.hpp"
#include "render/synth/SynthError.hpp"

namespace carspa {
namespace {

// Aborts rather than throws, so no handler can swallow the failure and the fuzzer keeps the input
// as a crash.
[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// Readers report bad input through the log; thousands of lines a second would only slow
// the search down.
void Quiet() {
    static const bool once = [] {
        Log::SetSink([](LogLevel, std::string_view) {});
        return true;
    }();
    (void)once;
}

std::string ContentRoot() {
    const char* dir = std::getenv("CARSPA_CONTENT");
    return dir ? dir : CARSPA_SOURCE_CONTENT;
}

// A content root of its own, holding the one prefab under test.
const std::filesystem::path& PrefabRoot() {
    // The process id keeps fuzzers running side by side from overwriting each other's prefab.
    static const std::filesystem::path root = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("carspa-fuzz-prefab-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "prefabs");
        return dir;
    }();
    return root;
}

void LoadChecked(const std::string& root, std::string_view scene) {
    static const bool registered = [] {
        RegisterGameTypes();
        return true;
    }();
    (void)registered;
    World world;
    ContentValidatorAssets assets(root);
    PrefabLibrary prefabs(root);
    SceneLoader loader(world, prefabs, &assets);
    SceneLoadOptions check;
    check.commit = false;
    const SceneLoadResult result = loader.LoadText(scene, "fuzz.json", check);
    if (!result.ok() && result.errors.empty()) Broken("a scene failed with no error");
    world.EndFrame();
}

}  // namespace

void FuzzTargets::SaveData(std::string_view input) {
    Quiet();
    SaveDataFields fields;
    // The result goes unchecked, since bad input may be refused; whatever ended up in fields must
    // still survive the round trip.
    SaveDataJson::Read(input, fields);
    const std::string written = SaveDataJson::Write(fields);
    SaveDataFields back;
    const SaveDataJson::ReadResult again = SaveDataJson::Read(written, back);
    if (!again.Clean()) Broken("a written save file does not read back cleanly");
    if (!(back == fields)) Broken("a written save file reads back different");
}

void FuzzTargets::Scene(std::string_view input) {
    Quiet();
    if (!input.empty() && input.front() == 'p') {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadChecked reads it.
        std::ofstream(PrefabRoot() / "prefabs" / "fuzz.json", std::ios::binary | std::ios::trunc)
            << input.substr(1);
        LoadChecked(PrefabRoot().string(), R"({"format": 1, "objects": [{"prefab": "fuzz"}]})");
    } else {
        LoadChecked(ContentRoot(), input);
    }
}

void FuzzTargets::Sound(std::string_view input) {
    Quiet();
    try {
        // An exception that is not a SynthError escapes the handler and ends the run as a finding.
        ClipLibrary::CheckText(std::string(input), "fuzz.json");
    } catch (const SynthError&) {
        // A clear error is the right answer to a bad description.
    }
}

void FuzzTargets::CommandLine(std::string_view input) {
    std::vector<std::string> args;
    size_t start = 0;
    // The <= lets the last piece through even when it is empty: "a" and a newline give "a" and "",
    // and empty input gives one empty argument.
    while (start <= input.size()) {
        const size_t end = std::min(input.find('\n', start), input.size());
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::string error;
    // Qualified because the bare name means this member function here.
    const auto parsed = carspa::CommandLine::Parse(args, error);
    if (!parsed && error.empty()) Broken("a rejected command line has no message");
    if (!parsed && error.find('\n') != std::string::npos) Broken("an error is not one line");
}

FuzzTargets::Target FuzzTargets::Find(std::string_view name) {
    if (name == "save") return &SaveData;
    if (name == "scene") return &Scene;
    if (name == "sound") return &Sound;
    if (name == "command-line") return &CommandLine;
    return nullptr;
}

}  // namespace carspa
