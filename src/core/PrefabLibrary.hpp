#pragma once
// Prefab files (content/prefabs/<name>.json: {"format": 1, "object": {...}}) and the expansion
// of prefab instances into plain object trees.
//
// An instance in a scene (or in another prefab) is an object with "prefab": "<name>". Its own
// "name", "tag", "active", "position", "rotation", "scale" replace the prefab's; its
// "components" and "children" are added to the prefab's root; "overrides" change the copy
// sparsely, each key addressed by a path relative to the instance:
//   "Body.active": false              an object property (name, tag, active, position, rotation,
//   scale) "Body#Sprite.color": "#ff0000"    one field of a component ("#Sprite[1]" for the second
//   one)
//   "#Bubble.size": 2                 a field of a component on the instance's root
//   "Body#Sparkle": {"rate": 3}       several fields at once; adds the component if it is missing
// Record values merge into the prefab's record; every other value replaces.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/JsonInput.hpp"
#include "core/SceneFile.hpp"

namespace carspa {

class PrefabLibrary {
  public:
    /// `contentRoot` is the folder holding prefabs/ and scenes/.
    explicit PrefabLibrary(std::string contentRoot);
    ~PrefabLibrary();
    PrefabLibrary(const PrefabLibrary&) = delete;
    PrefabLibrary& operator=(const PrefabLibrary&) = delete;

    const std::string& ContentRoot() const { return root_; }
    /// "prefabs/<name>.json" for a prefab name ("bubble", "cars/car1").
    static std::string FileOf(std::string_view name);

    /// The root object of prefab `name` as written, read once and kept; null if the file is
    /// missing or broken. Its problems are added to `errors` the first time it is read, and
    /// again on every call with `always`.
    const Json* Find(std::string_view name, std::vector<SceneFileError>& errors,
                     bool always = false);

    /// Copies `object` (an object of `file`, at `objectPath`) with every prefab instance in
    /// it, nested ones included, replaced by the prefab's tree with the instance's changes.
    /// Expanded prefab roots carry "$prefab": name. False when anything could not be expanded.
    bool Expand(const Json& object, const std::string& file, const std::string& objectPath,
                Json& out, std::vector<SceneFileError>& errors);

    /// Deepest tree of objects an expansion may build (the top object is at depth 1). One file
    /// cannot nest deeper than this anyway (an object and its "children" are two levels of
    /// JSON); prefabs inside prefabs could, and every later walk of the tree recurses.
    static constexpr int kMaxObjectDepth = JsonInput::kMaxDepth / 2;

    /// Starts reading every prefab file under prefabs/ on a background thread (a run's start,
    /// while the splash shows), so the scene load that first uses a big prefab (the levels)
    /// only copies it. Find takes a file from there once it has been read, and reads it itself
    /// before then. Without threads it does nothing.
    void ReadAhead();
    /// Waits until the read-ahead has read every file (tests).
    void FinishReadAhead();

    /// Forgets the files read so far (after content changed on disk).
    void Clear();

  private:
    bool ExpandObject(const Json& object, const std::string& file, const std::string& objectPath,
                      Json& out, std::vector<SceneFileError>& errors,
                      std::vector<std::string>& stack, int depth);
    bool ApplyOverride(Json& root, const std::string& prefab, const std::string& key,
                       const Json& value, const std::string& file, const std::string& objectPath,
                       std::vector<SceneFileError>& errors);

    struct Entry {
        bool ok = false;
        Json object;
        std::vector<SceneFileError> errors;  // repeated to every later user of a broken file
    };
    using Entries = std::map<std::string, std::unique_ptr<Entry>, std::less<>>;
    static std::unique_ptr<Entry> Read(const std::string& root, std::string_view name);
    void StopReadingAhead();

    std::string root_;
    Entries cache_;
    // Filled by the read-ahead thread; Find moves an entry into cache_ when it is first asked.
    std::mutex readAheadMutex_;
    Entries readAhead_;
    std::atomic<bool> stopReadAhead_{false};
    bool readAheadStarted_ = false;
    std::thread readAheadThread_;
};

}  // namespace carspa
