#pragma once
// Builds scene files and prefabs into a World (the file layout is described in docs/content.md).
//
// Loading happens in three passes, so that no lifecycle hook sees a half-built scene:
//   1. build: every object is created with World::CreateStaged (outside every scene), its
//      components created by registered type name and their plain fields set;
//   2. resolve: object, component and scene-event references are looked up by path, then
//      Required() references, MinLength(n) arrays and every event's method and argument are
//      checked;
//   3. commit: only when nothing was wrong, the top-level objects are moved into the scene,
//      all of them before any wakes; then they wake in file order, depth first, parent before
//      children, components in the order written (Awake, OnEnable; Start before the first Update).
//      (Top-level objects wait inactive for their turn, so a hook that deactivates a top-level
//      object written later in the file is undone when that object's turn comes: store such
//      objects inactive in the file instead.)
// With any error nothing is added to the scene and every problem found is returned.
//
// The passes live in SceneBuilder (1), SceneResolver (2) and SceneLoadJob (the state of one
// load, and 3); reading the values of a file is SceneValues. StagedScene runs them over a scene
// file, in one go or a part at a time; SceneLoader runs them for files and prefab copies.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/SceneFile.hpp"
#include "core/SceneFileError.hpp"

namespace carspa {

class World;
class GameObject;
class IAssets;
class PrefabLibrary;
class StagedScene;

struct SceneLoadOptions {
    /// False: build and check, then throw the objects away without waking them (validation).
    bool commit = true;
    /// Check Required() marks. A prefab checked on its own leaves some to its instances.
    bool checkRequired = true;
    /// Resolve "/..." paths. A prefab checked on its own cannot know the scene it goes into.
    bool resolveAbsolute = true;
    /// Called with every top-level object of a scene that loaded without errors, once its
    /// references are set and before anything wakes (or, not committed, before it is thrown
    /// away): the validator's further checks.
    std::function<void(GameObject& top)> inspect;
    /// How many scenes the build list has, for BuildIndex() fields; -1 leaves them unchecked
    /// (the game handles a bad index where it loads the scene).
    int sceneCount = -1;
};

struct SceneLoadResult {
    std::vector<SceneFileError> errors;
    /// The top-level objects added. When not committed: only the tops declared
    /// "dontDestroyOnLoad", kept asleep outside the scene for the caller (the validator) to
    /// stand in for persistent objects; the caller destroys them.
    std::vector<GameObject*> roots;
    bool ok() const { return errors.empty(); }
};

class SceneLoader {
  public:
    /// `assets` may be null when no content names sprites or clips (a named one is then an error).
    SceneLoader(World& world, PrefabLibrary& prefabs, IAssets* assets);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    World& world() const { return world_; }
    PrefabLibrary& prefabs() const { return prefabs_; }

    /// Loads `file` (relative to the content root, "scenes/menu.json") into the current scene.
    SceneLoadResult LoadFile(const std::string& file, const SceneLoadOptions& options = {});
    SceneLoadResult LoadText(std::string_view text, const std::string& file,
                             const SceneLoadOptions& options = {});
    SceneLoadResult LoadJson(const Json& document, const std::string& file,
                             const SceneLoadOptions& options = {});
    /// Starts building `file` beside the scene in play, a part at a time (see StagedScene);
    /// null, with the problems in `errors`, when the file cannot be read.
    std::unique_ptr<StagedScene> Stage(const std::string& file, std::vector<SceneFileError>& errors,
                                       const SceneLoadOptions& options = {});

    /// A copy of prefab `name` under `parent` (null: the top of the current scene), fully
    /// resolved before it wakes. Null when it has errors; they are logged and, if asked, returned.
    GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr,
                            std::vector<SceneFileError>* errors = nullptr);
    /// Builds prefab `name` on its own, checks it and throws it away.
    std::vector<SceneFileError> CheckPrefab(std::string_view name,
                                            const SceneLoadOptions& options = {});

    /// Objects that "/..." paths may also name, after the scene's and the persistent ones.
    /// The validator passes the persistent objects other scenes declare; they are not owned.
    void SetExtraTops(std::vector<GameObject*> tops) { extraTops_ = std::move(tops); }

  private:
    friend class SceneBuilder;   // reads assets_
    friend class SceneResolver;  // reads extraTops_
    World& world_;
    PrefabLibrary& prefabs_;
    IAssets* assets_;
    std::vector<GameObject*> extraTops_;
};

}  // namespace carspa
