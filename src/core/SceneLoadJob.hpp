#pragma once
// One load (a scene file, a prefab copy or a prefab checked on its own): the objects it built,
// what is left to resolve, and the problems found. SceneBuilder fills it (pass 1),
// SceneResolver resolves what it left (pass 2), then it commits or discards what was built
// (pass 3).
#include <string>
#include <unordered_set>
#include <vector>

#include "core/SceneFileError.hpp"
#include "core/SceneLoader.hpp"

namespace carspa {

class GameObject;
class World;
struct SceneEventListener;
struct ValueType;

class SceneLoadJob {
  public:
    SceneLoadJob(SceneLoader& loader, std::string file, const SceneLoadOptions& options);

    std::vector<SceneFileError> errors;
    std::vector<GameObject*> tops;         // staged top-level objects, in file order
    std::vector<bool> persistent;          // per top: declared dontDestroyOnLoad
    GameObject* instanceRoot = nullptr;    // Instantiate: the copy's root
    GameObject* instanceParent = nullptr;  // ... and where it goes (null: the scene's top)
    bool instancing = false;

    /// Records a problem at `objectPath` / `field` (noting the prefab it came from).
    void Fail(const std::string& objectPath, const std::string& field, const std::string& message);

    /// Pass 3: moves the built objects into the scene asleep, then wakes them in file order.
    void Commit();

    /// Throws the built objects away (none of them ever woke). With `keepPersistent`, the
    /// tops declared dontDestroyOnLoad stay staged and are returned.
    std::vector<GameObject*> Discard(bool keepPersistent);

    // What the passes share.
    struct PendingRef {
        void* slot;
        const ValueType* type;
        std::string text;
        GameObject* holder;
        std::string path, field, note;
    };
    struct PendingEvent {
        SceneEventListener* listener;
        Json written;  // the listener as the file wrote it
        GameObject* holder;
        std::string path, field, note;
    };
    struct RequiredCheck {
        void* slot;
        const ValueType* type;
        std::string path, field, note;
    };

    SceneLoader& loader;
    World& world;
    std::string file;
    SceneLoadOptions options;
    std::string prefabNote;
    std::vector<PendingRef> refs;
    std::vector<PendingEvent> events;
    std::vector<RequiredCheck> required;
    std::unordered_set<const void*> skipped;  // failed or left unchecked: no "not set" on top
};

}  // namespace carspa
