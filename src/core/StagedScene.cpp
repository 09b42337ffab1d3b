/*
 * Builds a scene from its JSON document one top-level object per Step, gathering objects and
 * errors in a shared job. Once the objects run out, one further Step resolves the references, so a
 * document with three objects returns true three times and false on the fourth call. Finish runs
 * whatever steps remain, then commits the job or discards it. Errors do not stop the building;
 * they are weighed once, in Finish.
 */
#include "core/StagedScene.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneBuilder.hpp"
#include "core/SceneLoadJob.hpp"
#include "core/SceneResolver.hpp"
#include "core/World.hpp"

namespace carspa {

StagedScene::StagedScene(SceneLoader& loader, Json document, std::string file,
                         const SceneLoadOptions& options)
    : loader_(loader),
      document_(std::move(document)),
      job_(std::make_unique<SceneLoadJob>(loader, std::move(file), options)) {
    // Problems with the document's outline are recorded rather than thrown; without a usable
    // "objects" array, Step goes straight to resolving and Finish reports the errors.
    for (const auto& [key, v] : document_.items())
        if (key != "format" && key != "objects")
            job_->Fail("", key, "unknown key (expected \"format\" and \"objects\")");
    auto objects = document_.find("objects");
    if (objects == document_.end() || !objects->is_array())
        job_->Fail("", "objects",
                   "missing (expected \"objects\": [the scene's top-level objects])");
}

StagedScene::~StagedScene() {
    // After Finish the objects have been either committed or discarded, so they must not be
    // discarded again here.
    if (!finished_) job_->Discard(false);
}

const std::vector<GameObject*>& StagedScene::Tops() const {
    return job_->tops;
}

bool StagedScene::Step() {
    if (built_) return false;
    auto objects = document_.find("objects");
    if (objects != document_.end() && objects->is_array() && next_ < objects->size()) {
        // The index advances before anything can fail, so a bad object is passed over and not
        // tried again.
        const Json& o = (*objects)[next_++];
        const std::string path = "/" + SceneFile::NameOf(o);
        Json expanded;
        // True here means "go on": the remaining objects are still built, so one load can report
        // the errors of several.
        if (!loader_.prefabs().Expand(o, job_->file, path, expanded, job_->errors)) return true;
        const bool persistent =
            expanded.is_object() && expanded.value("dontDestroyOnLoad", false) == true;
        // Objects that live across loads are made once per run: coming back to the scene
        // that declares one must not make a second.
        if (persistent && job_->options.commit &&
            loader_.world().PersistentRoot().Find(SceneFile::NameOf(expanded))) {
            Log::Debug(job_->file + ": " + path +
                       " already exists among the objects kept across loads");
            return true;
        }
        if (GameObject* top = SceneBuilder(*job_).BuildObject(expanded, nullptr, path, true)) {
            // The two lists run in parallel: persistent[i] belongs to tops[i], so they must grow
            // together.
            job_->tops.push_back(top);
            job_->persistent.push_back(persistent);
        }
        return true;
    }
    // Has to wait for the last object, since a reference may name one that comes later in the
    // file.
    SceneResolver(*job_).Resolve();
    document_ = Json();  // every part is built: the document is not needed any more
    built_ = true;
    return false;
}

SceneLoadResult StagedScene::Finish() {
    SceneLoadResult result;
    // A second call returns an empty result and touches nothing.
    if (finished_) return result;
    while (Step()) {
    }
    finished_ = true;
    // The job's list is moved from here, so the decisions below must read result.errors.
    result.errors = std::move(job_->errors);
    const SceneLoadOptions& options = job_->options;
    // The callback sees only a scene without errors, and sees it before it is committed or
    // discarded.
    if (result.errors.empty() && options.inspect)
        for (GameObject* top : job_->tops) options.inspect(*top);
    if (!result.errors.empty() || !options.commit) {
        result.roots = job_->Discard(!options.commit);
        return result;
    }
    job_->Commit();
    result.roots = job_->tops;
    return result;
}

}  // namespace carspa
