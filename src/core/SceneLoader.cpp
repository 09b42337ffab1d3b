/*
 * Runs loads of two kinds against one World. Scene documents, whether read from disk, parsed from
 * text or handed over as JSON, become a StagedScene, which is finished at once or returned to the
 * caller. Prefabs skip that class: a SceneLoadJob on the stack is expanded, built and resolved
 * here, each step running only if the one before it succeeded. Problems gather in the job, and its
 * objects must end in either Commit or Discard.
 */
#include "core/SceneLoader.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneBuilder.hpp"
#include "core/SceneLoadJob.hpp"
#include "core/SceneResolver.hpp"
#include "core/StagedScene.hpp"
#include "core/World.hpp"

namespace carspa {

SceneLoader::SceneLoader(World& world, PrefabLibrary& prefabs, IAssets* assets)
    : world_(world), prefabs_(prefabs), assets_(assets) {}

SceneLoader::~SceneLoader() = default;

SceneLoadResult SceneLoader::LoadFile(const std::string& file, const SceneLoadOptions& options) {
    SceneLoadResult result;
    Json doc;
    if (!SceneFile::Read(prefabs_.ContentRoot(), file, doc, result.errors)) return result;
    return StagedScene(*this, std::move(doc), file, options).Finish();
}

std::unique_ptr<StagedScene> SceneLoader::Stage(const std::string& file,
                                                std::vector<SceneFileError>& errors,
                                                const SceneLoadOptions& options) {
    Json doc;
    if (!SceneFile::Read(prefabs_.ContentRoot(), file, doc, errors)) return nullptr;
    // Only reading and parsing problems go into `errors`; the StagedScene is not handed that list.
    return std::make_unique<StagedScene>(*this, std::move(doc), file, options);
}

SceneLoadResult SceneLoader::LoadText(std::string_view text, const std::string& file,
                                      const SceneLoadOptions& options) {
    SceneLoadResult result;
    Json doc;
    if (!SceneFile::Parse(text, file, doc, result.errors)) return result;
    return StagedScene(*this, std::move(doc), file, options).Finish();
}

SceneLoadResult SceneLoader::LoadJson(const Json& doc, const std::string& file,
                                      const SceneLoadOptions& options) {
    return StagedScene(*this, doc, file, options).Finish();
}

GameObject* SceneLoader::Instantiate(std::string_view name, GameObject* parent,
                                     std::vector<SceneFileError>* errors) {
    const std::string file = PrefabLibrary::FileOf(name);
    SceneLoadJob job(*this, file, {});
    job.instancing = true;
    job.instanceParent = parent;
    Json expanded;
    // With no parent the base is empty, so paths for prefab Car start at /Car; with a parent at
    // /Menu, at /Menu/Car.
    const std::string base = parent ? parent->Path() : std::string();
    if (prefabs_.Find(name, job.errors, true) &&
        prefabs_.Expand(Json{{"prefab", std::string(name)}}, file, base + "/" + std::string(name),
                        expanded, job.errors)) {
        job.instanceRoot = SceneBuilder(job).BuildObject(
            expanded, nullptr, base + "/" + SceneFile::NameOf(expanded), false);
        if (job.instanceRoot) SceneResolver(job).Resolve();
    }
    // A root may exist and still have errors, for example a broken reference, so both are tested.
    // Nothing has woken yet, and Discard destroys the copy.
    if (!job.errors.empty() || !job.instanceRoot) {
        for (const auto& e : job.errors) Log::Error("Instantiate: " + e.ToString());
        // Replaces the caller's list rather than adding to it; on success the list is left as it
        // was.
        if (errors) *errors = job.errors;
        job.Discard(false);
        return nullptr;
    }
    job.Commit();
    return job.instanceRoot;
}

std::vector<SceneFileError> SceneLoader::CheckPrefab(std::string_view name,
                                                     const SceneLoadOptions& options) {
    const std::string file = PrefabLibrary::FileOf(name);
    SceneLoadJob job(*this, file, options);
    // Treats the prefab as a copy with no parent; with resolveAbsolute off, a path climbing above
    // its root is then left unchecked instead of reported.
    job.instancing = true;
    Json expanded;
    if (prefabs_.Find(name, job.errors, true) &&
        prefabs_.Expand(Json{{"prefab", std::string(name)}}, file, "/" + std::string(name),
                        expanded, job.errors)) {
        job.instanceRoot = SceneBuilder(job).BuildObject(expanded, nullptr,
                                                         "/" + SceneFile::NameOf(expanded), false);
        if (job.instanceRoot) SceneResolver(job).Resolve();
    }
    job.Discard(false);
    return job.errors;
}

}  // namespace carspa
