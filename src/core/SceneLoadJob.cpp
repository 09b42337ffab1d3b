#include "core/SceneLoadJob.hpp"

#include <algorithm>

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

namespace {
void MakeAhead(const GameObject& object) {
    for (size_t c = 0; c < object.ComponentCount(); ++c) object.ComponentAt(c).MakeAhead();
    for (size_t i = 0; i < object.ChildCount(); ++i) MakeAhead(object.Child(i));
}
}  // namespace

void SceneLoadJob::Commit() {
    // Everything goes in asleep, then wakes in order: a hook can then find any object of
    // the scene by path, not only those before it.
    std::vector<GameObject*> roots = instancing ? std::vector<GameObject*>{instanceRoot} : tops;
    // What the objects will need as they wake is started first: for the tops that wake now or
    // that a component is about to switch on (the level of the car in play, not the others),
    // with everything under them (a step's objects wake with their step).
    std::vector<GameObject*> soon;
    for (const GameObject* r : roots)
        for (size_t c = 0; c < r->ComponentCount(); ++c) r->ComponentAt(c).ShowsSoon(soon);
    for (const GameObject* r : roots)
        if (instancing || r->activeSelf() || std::find(soon.begin(), soon.end(), r) != soon.end())
            MakeAhead(*r);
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
