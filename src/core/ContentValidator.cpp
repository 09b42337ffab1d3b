/*
 * Loads each prefab and scene into one local World without committing it, and gathers what the
 * loader and the components report into a single error list that becomes text at the end. Prefabs
 * are checked one by one and released. Scenes follow in build order, because the roots kept from
 * each listed scene are handed to the loader as extra tops for the scenes after it.
 * ValidateContent prints the same list and counts it.
 */
#include "core/ContentValidator.hpp"

#include <algorithm>
#include <filesystem>

#include "core/PrefabLibrary.hpp"
#include "core/SceneCatalog.hpp"
#include "core/SceneLoader.hpp"
#include "core/World.hpp"

namespace carspa {
namespace fs = std::filesystem;
namespace {

// JSON files under root/dir, as paths relative to root, sorted so output is stable.
std::vector<std::string> JsonFiles(const std::string& root, const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path base = fs::path(root) / dir;
    // A missing folder gives an empty list, so content without prefabs or scenes is no problem in
    // itself.
    if (!fs::is_directory(base, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        out.push_back(fs::relative(it->path(), root, ec).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What each loaded component says about itself beyond what the loader checks.
void CheckComponents(const std::string& file, GameObject& object,
                     std::vector<SceneFileError>& errors) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        // The buffer is shared by all components of the object; without this, one component's
        // problems would be reported again for the next.
        problems.clear();
        object.ComponentAt(i).CheckContent(problems);
        for (auto& p : problems) {
            // Splits at the first ": " only: "speed: must be > 0" gives field "speed" and message
            // "must be > 0". Without a separator the whole text is the message and the field stays
            // empty.
            const size_t colon = p.find(": ");
            SceneFileError e;
            e.file = file;
            e.objectPath = object.Path();
            e.field = colon == std::string::npos ? std::string() : p.substr(0, colon);
            e.message = colon == std::string::npos ? p : p.substr(colon + 2);
            errors.push_back(std::move(e));
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) CheckComponents(file, object.Child(i), errors);
}

}  // namespace

std::vector<std::string> CollectContentProblems(const std::string& contentRoot,
                                                const RegisterTypesFn& registerTypes,
                                                IAssets& assets) {
    // Calling an empty std::function would throw, so a caller with nothing to register may pass
    // one.
    if (registerTypes) registerTypes();
    std::vector<SceneFileError> errors;
    std::error_code ec;
    if (!fs::is_directory(contentRoot, ec))
        return {contentRoot + ": the content folder does not exist"};

    World world;
    PrefabLibrary prefabs(contentRoot);
    SceneLoader loader(world, prefabs, &assets);

    // Prefabs first, so a broken prefab file is reported against itself.
    SceneLoadOptions alone;
    alone.commit = false;
    alone.checkRequired = false;
    alone.resolveAbsolute = false;
    for (const std::string& file : JsonFiles(contentRoot, "prefabs")) {
        // Strips "prefabs/" (8 characters) and ".json" (5) but keeps subfolders:
        // "prefabs/tools/Sponge.json" has 25 characters, so 12 are taken from position 8,
        // "tools/Sponge".
        const std::string name = file.substr(std::string("prefabs/").size(), file.size() - 8 - 5);
        auto found = loader.CheckPrefab(name, alone);
        errors.insert(errors.end(), found.begin(), found.end());
        world.EndFrame();  // lets the checked copies go
    }

    // Scenes in build order, then any others.
    std::vector<std::string> order;
    std::vector<std::string> names;
    if (fs::exists(fs::path(contentRoot) / SceneCatalog::kBuildList, ec)) {
        SceneCatalog::ReadBuildList(contentRoot, names, errors);
        for (const auto& n : names) order.push_back("scenes/" + n + ".json");
    }
    // Marks the boundary in `order`: indices below it come from the build list, the rest are
    // scenes found only on disk. The loop below treats the two differently.
    const size_t listed = order.size();
    for (const std::string& file : JsonFiles(contentRoot, "scenes"))
        if (file != SceneCatalog::kBuildList &&
            std::find(order.begin(), order.end(), file) == order.end())
            order.push_back(file);

    SceneLoadOptions check;
    check.commit = false;
    if (!names.empty()) check.sceneCount = static_cast<int>(names.size());
    std::vector<GameObject*> persistent;
    for (size_t i = 0; i < order.size(); ++i) {
        // A listed scene without a file yet is not a content problem: the game builds it in code.
        if (i < listed && !fs::exists(fs::path(contentRoot) / order[i], ec)) continue;
        // Set again for each scene since the list grows as listed scenes are loaded; a scene never
        // sees roots from a later one.
        loader.SetExtraTops(persistent);
        check.inspect = [&](GameObject& top) { CheckComponents(order[i], top, errors); };
        SceneLoadResult result = loader.LoadFile(order[i], check);
        errors.insert(errors.end(), result.errors.begin(), result.errors.end());
        // Roots of a listed scene stay alive in the World because `persistent` points at them.
        // Those of an unlisted scene are destroyed, so they cannot affect the check of another
        // scene.
        if (i < listed)
            persistent.insert(persistent.end(), result.roots.begin(), result.roots.end());
        else
            for (GameObject* r : result.roots) world.Destroy(*r);
        world.EndFrame();
    }
    loader.SetExtraTops({});

    std::vector<std::string> lines;
    lines.reserve(errors.size());
    for (const auto& e : errors) lines.push_back(e.ToString());
    return lines;
}

int ValidateContent(const std::string& contentRoot, std::ostream& out,
                    const RegisterTypesFn& registerTypes, IAssets& assets) {
    const std::vector<std::string> problems =
        CollectContentProblems(contentRoot, registerTypes, assets);
    for (const auto& p : problems) out << p << "\n";
    return static_cast<int>(problems.size());
}

}  // namespace carspa
