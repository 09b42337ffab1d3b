#pragma once
// The game's scenes by build index, read from content/scenes/build.json:
//   {"format": 1, "scenes": ["splash", "menu", "gameplay"]}
// Entry i is build index i; its file is scenes/<name>.json.
//
// A scene that fails to load adds nothing; its problems are logged one per line. The first
// time a scene other than 0 fails, the game falls back to scene 0 (the player lands on the
// splash and the game goes on); scene 0 failing, or a second failure in the same run, asks
// the world to quit, and Failed() tells the app to exit with an error.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SceneFileError.hpp"
#include "core/World.hpp"

namespace carspa {

class IAssets;
class PrefabLibrary;
class SceneLoader;
class StagedScene;

class SceneCatalog {
  public:
    /// Builds scenes into `world` from `contentRoot`; `assets` serves sprites and clips.
    SceneCatalog(World& world, std::string contentRoot, IAssets* assets);
    ~SceneCatalog();

    /// Reads scenes/build.json; false (problems in `errors`) if it is missing or malformed.
    bool Read(std::vector<SceneFileError>& errors);
    /// The scene names of a build list file, in build order; false with problems in `errors`.
    static bool ReadBuildList(const std::string& contentRoot, std::vector<std::string>& names,
                              std::vector<SceneFileError>& errors);
    static constexpr const char* kBuildList = "scenes/build.json";

    int Count() const { return static_cast<int>(names_.size()); }
    bool Has(int index) const { return index >= 0 && index < Count(); }
    const std::string& Name(int index) const;
    /// "scenes/<name>.json" (relative to the content root); "" for an index not in the list.
    std::string FileOf(int index) const;

    /// For scenes that have no file yet: builds scene `index` in code; returns false if it
    /// cannot either. Lets the game move scene by scene from code to files.
    using CodeScenes = std::function<bool(World&, int index)>;
    void SetCodeScenes(CodeScenes code) { code_ = std::move(code); }

    /// Loads scene `index` into the world's (already cleared) scene. False on failure, after
    /// logging the problems and falling back as described above.
    bool Build(int index);
    /// What World::SetSceneBuilder needs: calls Build.
    World::SceneBuilder Builder();

    /// Starts building scene `index` beside the scene in play, to be built a part at a time by
    /// StepStaged while that scene goes on; Build(index) then commits it rather than building
    /// it anew. A scene staged before is thrown away. False when there is nothing to stage (a
    /// scene built in code, a file that cannot be read: Build deals with those as ever).
    bool Stage(int index);
    /// Builds parts of the staged scene for up to `budgetMs`; true once it is all built.
    bool StepStaged(double budgetMs);
    /// The staged scene's index (-1: none) and its top-level objects built so far.
    int StagedIndex() const { return staged_ ? stagedIndex_ : -1; }
    const std::vector<GameObject*>& StagedTops() const;
    void DropStaged();

    /// Starts reading the prefab files in the background (see PrefabLibrary::ReadAhead).
    void ReadAhead();

    /// True once a failure made the catalog ask the world to quit.
    bool Failed() const { return failed_; }
    const std::vector<SceneFileError>& LastErrors() const { return lastErrors_; }
    SceneLoader& Loader() { return *loader_; }

  private:
    void HandleFailure(int index);

    World& world_;
    std::string root_;
    std::unique_ptr<PrefabLibrary> prefabs_;
    std::unique_ptr<SceneLoader> loader_;
    std::vector<std::string> names_;
    CodeScenes code_;
    std::vector<SceneFileError> lastErrors_;
    std::unique_ptr<StagedScene> staged_;
    int stagedIndex_ = -1;
    int failures_ = 0;
    bool failed_ = false;
};

}  // namespace carspa
