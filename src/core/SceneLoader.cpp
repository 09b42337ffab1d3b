#include "core/SceneLoader.hpp"

#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneBuilder.hpp"
#include "core/SceneLoadJob.hpp"
#include "core/SceneResolver.hpp"
#include "core/World.hpp"

namespace carspa {

SceneLoader::SceneLoader(World& world, PrefabLibrary& prefabs, IAssets* assets)
    : world_(world), prefabs_(prefabs), assets_(assets) {}

SceneLoader::~SceneLoader() = default;

SceneLoadResult SceneLoader::LoadFile(const std::string& file, const SceneLoadOptions& options) {
    SceneLoadResult result;
    Json doc;
    if (!SceneFile::Read(prefabs_.ContentRoot(), file, doc, result.errors)) return result;
    return LoadJson(doc, file, options);
}

SceneLoadResult SceneLoader::LoadText(std::string_view text, const std::string& file,
                                      const SceneLoadOptions& options) {
    SceneLoadResult result;
    Json doc;
    if (!SceneFile::Parse(text, file, doc, result.errors)) return result;
    return LoadJson(doc, file, options);
}

SceneLoadResult SceneLoader::LoadJson(const Json& doc, const std::string& file,
                                      const SceneLoadOptions& options) {
    SceneLoadResult result;
    SceneLoadJob job(*this, file, options);
    for (const auto& [key, v] : doc.items())
        if (key != "format" && key != "objects")
            job.Fail("", key, "unknown key (expected \"format\" and \"objects\")");
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        job.Fail("", "objects", "missing (expected \"objects\": [the scene's top-level objects])");
    } else {
        for (const Json& o : *objects) {
            const std::string path = "/" + SceneFile::NameOf(o);
            Json expanded;
            if (!prefabs_.Expand(o, file, path, expanded, job.errors)) continue;
            const bool persistent =
                expanded.is_object() && expanded.value("dontDestroyOnLoad", false) == true;
            // Objects that live across loads are made once per run: coming back to the scene
            // that declares one must not make a second.
            if (persistent && options.commit &&
                world_.PersistentRoot().Find(SceneFile::NameOf(expanded))) {
                Log::Debug(file + ": " + path +
                           " already exists among the objects kept across loads");
                continue;
            }
            if (GameObject* top = SceneBuilder(job).BuildObject(expanded, nullptr, path, true)) {
                job.tops.push_back(top);
                job.persistent.push_back(persistent);
            }
        }
    }
    SceneResolver(job).Resolve();
    result.errors = std::move(job.errors);
    if (result.errors.empty() && options.inspect)
        for (GameObject* top : job.tops) options.inspect(*top);
    if (!result.errors.empty() || !options.commit) {
        result.roots = job.Discard(!options.commit);
        return result;
    }
    job.Commit();
    result.roots = job.tops;
    return result;
}

GameObject* SceneLoader::Instantiate(std::string_view name, GameObject* parent,
                                     std::vector<SceneFileError>* errors) {
    const std::string file = PrefabLibrary::FileOf(name);
    SceneLoadJob job(*this, file, {});
    job.instancing = true;
    job.instanceParent = parent;
    Json expanded;
    const std::string base = parent ? parent->Path() : std::string();
    if (prefabs_.Find(name, job.errors, true) &&
        prefabs_.Expand(Json{{"prefab", std::string(name)}}, file, base + "/" + std::string(name),
                        expanded, job.errors)) {
        job.instanceRoot = SceneBuilder(job).BuildObject(
            expanded, nullptr, base + "/" + SceneFile::NameOf(expanded), false);
        if (job.instanceRoot) SceneResolver(job).Resolve();
    }
    if (!job.errors.empty() || !job.instanceRoot) {
        for (const auto& e : job.errors) Log::Error("Instantiate: " + e.ToString());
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
