#pragma once
// A scene file built a part at a time, beside the scene in play: each Step builds one of its
// top-level objects (staged, outside every scene, asleep), the last one resolves the references
// (SceneLoader's passes 1 and 2); Finish then commits it (pass 3, replacing nothing: the caller
// clears the scene before) or throws it away. Built in one go or in parts, the scene is the same.
// While it is staged the objects can be looked at (their art laid out ahead), never woken.
#include <memory>
#include <string>
#include <vector>

#include "core/SceneFile.hpp"
#include "core/SceneLoader.hpp"

namespace carspa {

class SceneLoadJob;

class StagedScene {
  public:
    /// Builds `document` (read from `file`); the document is kept until the last part is built.
    StagedScene(SceneLoader& loader, Json document, std::string file,
                const SceneLoadOptions& options = {});
    /// Throws away what was built and not committed.
    ~StagedScene();
    StagedScene(const StagedScene&) = delete;
    StagedScene& operator=(const StagedScene&) = delete;

    /// Builds the next part; false once everything is built and resolved (a no-op from then).
    bool Step();
    bool Built() const { return built_; }
    /// The top-level objects built so far, staged, in file order.
    const std::vector<GameObject*>& Tops() const;
    /// Builds what is left, then commits the scene (or, with errors or not committing, throws
    /// it away) and says what came of it, as SceneLoader::LoadJson does. Once only.
    SceneLoadResult Finish();

  private:
    SceneLoader& loader_;
    Json document_;
    std::unique_ptr<SceneLoadJob> job_;
    size_t next_ = 0;  // the next top-level object of the document to build
    bool built_ = false;
    bool finished_ = false;
};

}  // namespace carspa
