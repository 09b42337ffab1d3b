#pragma once
// What each fuzz target does with one input. The libFuzzer executables in this folder call
// these; so does the normal test that replays every input that ever crashed a target, so a
// fixed crash stays fixed in every build (the sanitizer build included).
//
// Each target feeds the input to a reader the way a file or the command line would reach it,
// and aborts when a reader breaks one of its own promises (not only when it crashes).
#include <string_view>

namespace carspa {

class FuzzTargets {
  public:
    using Target = void (*)(std::string_view input);

    /// The save-file reader: the input as SaveData.json; what was read must write and read
    /// back unchanged.
    static void SaveData(std::string_view input);
    /// The scene and prefab loader with the game's component types, checking only (as
    /// --validate does). An input starting with 'p' is a prefab file used by a scene;
    /// anything else is a scene file whose prefabs come from the shipped content.
    static void Scene(std::string_view input);
    /// The sound description parser (effects and tunes), limits included.
    static void Sound(std::string_view input);
    /// The command line: the input split into arguments at each newline.
    static void CommandLine(std::string_view input);

    /// The target called `name` ("save", "scene", "sound", "command-line"); null if none.
    static Target Find(std::string_view name);
};

}  // namespace carspa
