#include "core/SceneLoadJob.hpp"

#include "core/GameObject.hpp"
#include "core/World.hpp"

namespace carspa {

SceneLoadJob::SceneLoadJob(SceneLoader& loader, std::string file, const SceneLoadOptions& options)
    : loader(loader), world(loader.world()), file(std::move(file)), options(options) {}

void SceneLoadJob::Fail(const std::string& objectPath, const std::string& field,
                        const std::string& message) {
    std::string m = message;
    if (!prefabNote.empty()) m += " [in " + prefabNote + "]";
    errors.push_back({file, objectPath, field, std::move(m)});
}

void SceneLoadJob::Commit() {
    // Everything goes in asleep, then wakes in order: a hook can then find any object of
    // the scene by path, not only those before it.
    std::vector<GameObject*> roots = instancing ? std::vector<GameObject*>{instanceRoot} : tops;
    std::vector<bool> wake(roots.size());
    for (size_t i = 0; i < roots.size(); ++i) {
        GameObject* r = roots[i];
        wake[i] = r->activeSelf();
        r->SetActive(false);
        if (instancing)
            r->SetParent(instanceParent);
        else if (persistent[i])
            world.DontDestroyOnLoad(*r);
        else
            r->SetParent(nullptr);
    }
    for (size_t i = 0; i < roots.size(); ++i)
        if (wake[i]) roots[i]->SetActive(true);
}

std::vector<GameObject*> SceneLoadJob::Discard(bool keepPersistent) {
    std::vector<GameObject*> kept;
    if (instanceRoot) world.Destroy(*instanceRoot);
    for (size_t i = 0; i < tops.size(); ++i) {
        if (keepPersistent && persistent[i])
            kept.push_back(tops[i]);
        else
            world.Destroy(*tops[i]);
    }
    return kept;
}

}  // namespace carspa
