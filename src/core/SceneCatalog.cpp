/*
 * Turns a build index into a scene in the world. Read fills the name list that the index lookups
 * depend on, so it has to come before Build or Stage. Build takes a scene from one of three
 * sources: the staged scene, the code hook when the scene has no file, or the file itself. Stage
 * and StepStaged prepare a scene over several calls, and Build uses it up. Every failed Build ends
 * in HandleFailure, which picks between scene 0 and quitting.
 */
#include "core/SceneCatalog.hpp"

#include <cassert>
#include <filesystem>

#include "core/FrameNotes.hpp"
#include "core/Log.hpp"
#include "core/PrefabLibrary.hpp"
#include "core/SceneFile.hpp"
#include "core/SceneLoader.hpp"
#include "core/StagedScene.hpp"

namespace carspa {

// Members are initialised in the order the header declares them, and this needs it: contentRoot is
// moved away first, so prefabs_ reads root_, and loader_ takes the library prefabs_ owns.
SceneCatalog::SceneCatalog(World& world, std::string contentRoot, IAssets* assets)
    : world_(world),
      root_(std::move(contentRoot)),
      prefabs_(std::make_unique<PrefabLibrary>(root_)),
      loader_(std::make_unique<SceneLoader>(world, *prefabs_, assets)) {}

// Defaulted here because the header only forward-declares the types held by unique_ptr, and
// deleting them needs their full definitions.
SceneCatalog::~SceneCatalog() = default;

bool SceneCatalog::ReadBuildList(const std::string& contentRoot, std::vector<std::string>& names,
                                 std::vector<SceneFileError>& errors) {
    names.clear();
    Json doc;
    if (!SceneFile::Read(contentRoot, kBuildList, doc, errors)) return false;
    // The caller's vector may already hold problems, so success means none were added: 2 on entry
    // and 2 at the end is true.
    const size_t before = errors.size();
    for (const auto& [key, v] : doc.items())
        if (key != "format" && key != "scenes")
            errors.push_back(
                {kBuildList, "", key, "unknown key (expected \"format\" and \"scenes\")"});
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array()) {
        errors.push_back({kBuildList, "", "scenes",
                          "missing (expected \"scenes\": [scene names in build order])"});
        return false;
    }
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        const std::string field = "scenes[" + std::to_string(i) + "]";
        if (!s.is_string() || !SceneFile::IsSafeRelativePath(s.get<std::string>() + ".json")) {
            errors.push_back({kBuildList, "", field,
                              "expected a scene name (its file is scenes/<name>.json), got " +
                                  SceneFile::Describe(s)});
            // Going on reports every bad entry in one run. Later names then move down an index, so
            // the list is in build order only when the result is true.
            continue;
        }
        names.push_back(s.get<std::string>());
    }
    return errors.size() == before;
}

bool SceneCatalog::Read(std::vector<SceneFileError>& errors) {
    return ReadBuildList(root_, names_, errors);
}

const std::string& SceneCatalog::Name(int index) const {
    static const std::string none;
    return Has(index) ? names_[static_cast<size_t>(index)] : none;
}

std::string SceneCatalog::FileOf(int index) const {
    return Has(index) ? "scenes/" + Name(index) + ".json" : "";
}

bool SceneCatalog::Build(int index) {
    lastErrors_.clear();
    if (!Has(index)) {
        lastErrors_.push_back({kBuildList, "", "",
                               "no scene with build index " + std::to_string(index) +
                                   " (the list has " + std::to_string(Count()) + ")"});
    } else {
        std::error_code ec;
        const std::string file = FileOf(index);
        // Taken out of the member first, so whatever happens below, the catalog no longer holds a
        // staged scene.
        std::unique_ptr<StagedScene> staged = std::move(staged_);
        if (staged && stagedIndex_ != index) staged.reset();
        // The hook runs only for a scene with neither a staged copy nor a file. If it returns
        // false, control goes on to the loader, whose errors are then reported.
        if (!staged && !std::filesystem::exists(root_ + "/" + file, ec) && code_ &&
            code_(world_, index))
            return true;
        SceneLoadResult result = staged ? staged->Finish() : loader_->LoadFile(file);
        if (result.ok()) {
            Log::Info("scene " + std::to_string(index) + ": " + file);
            return true;
        }
        lastErrors_ = std::move(result.errors);
    }
    HandleFailure(index);
    return false;
}

void SceneCatalog::HandleFailure(int index) {
    ++failures_;
    Log::Error("scene " + std::to_string(index) + " (" +
               (Has(index) ? FileOf(index) : std::string("?")) +
               ") did not load: " + std::to_string(lastErrors_.size()) + " problem(s)");
    for (const auto& e : lastErrors_) Log::Error(e.ToString());
    // One fallback per run: a broken menu must not bounce the player through the splash forever.
    if (index != 0 && failures_ == 1 && Has(0)) {
        Log::Error("falling back to scene 0");
        world_.LoadScene(0);
        return;
    }
    Log::Error("quitting: the game cannot go on without this scene");
    failed_ = true;
    world_.RequestQuit();
}

bool SceneCatalog::Stage(int index) {
    DropStaged();
    if (!Has(index)) return false;
    std::error_code ec;
    const std::string file = FileOf(index);
    if (!std::filesystem::exists(root_ + "/" + file, ec)) return false;
    std::vector<SceneFileError> errors;  // Build reads the file again and reports them
    staged_ = loader_->Stage(file, errors);
    stagedIndex_ = staged_ ? index : -1;
    return staged_ != nullptr;
}

bool SceneCatalog::StepStaged(double budgetMs) {
    if (!staged_) return false;
    const double begin = FrameNotes::NowMs();
    // The clock is read after a step, so at least one step runs even on a zero budget, and the
    // last may overrun: with 2 ms and steps of 1.5 ms, two run and it stops at 3 ms.
    while (staged_->Step())
        if (FrameNotes::NowMs() - begin >= budgetMs) return false;
    return true;
}

const std::vector<GameObject*>& SceneCatalog::StagedTops() const {
    static const std::vector<GameObject*> none;
    return staged_ ? staged_->Tops() : none;
}

void SceneCatalog::DropStaged() {
    staged_.reset();
    stagedIndex_ = -1;
}

void SceneCatalog::ReadAhead() {
    prefabs_->ReadAhead();
}

World::SceneBuilder SceneCatalog::Builder() {
    // The function captures this, so the catalog must outlive its use by the world. Build's result
    // can be dropped because Build has already handled the failure.
    return [this](World& world, int index) {
        assert(&world == &world_ && "SceneCatalog builds into the world it was made for");
        (void)world;
        Build(index);
    };
}

}  // namespace carspa
