/*
 * Answers asset lookups by checking that a file exists, and hands out placeholder objects that
 * carry only a path and id, or a name. Each lookup tries its cache, then the path rules, then the
 * disk, and fills `error` when it returns null. The maps own the placeholders, so the returned
 * pointers stay good while this object lives.
 */
#include "render/ContentValidatorAssets.hpp"

#include <filesystem>

#include "core/SceneFile.hpp"
#include "render/AudioBackend.hpp"
#include "render/Sprite.hpp"

namespace carspa {
namespace {

// The error_code overload makes a failed file query count as "not a file" instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

ContentValidatorAssets::ContentValidatorAssets(std::string contentRoot)
    : root_(std::move(contentRoot)) {}
ContentValidatorAssets::~ContentValidatorAssets() = default;

const Sprite* ContentValidatorAssets::GetSprite(std::string_view path, std::string& error) {
    // Only successes are cached, so a path that failed is checked afresh next time.
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second.get();
    if (!SceneFile::IsSafeRelativePath(path)) {
        error = "not a path inside the content folder";
        return nullptr;
    }
    if (!EndsWith(path, ".svg") && !EndsWith(path, ".png")) {
        error = "expected an .svg or .png file";
        return nullptr;
    }
    if (!IsFile(root_ + "/" + std::string(path))) {
        error = "no such file under " + root_;
        return nullptr;
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->path = std::string(path);
    // Ids run from 1 in order of first lookup; entries are never removed, so none repeats.
    sprite->id = static_cast<uint32_t>(sprites_.size() + 1);
    return sprites_.emplace(std::string(path), std::move(sprite)).first->second.get();
}

const AudioClip* ContentValidatorAssets::GetClip(std::string_view name, std::string& error) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    const std::string file = "sounds/" + std::string(name) + ".json";
    // The finished path is tested, not the bare name, and before the disk is touched.
    if (!SceneFile::IsSafeRelativePath(file)) {
        error = "not a sound name";
        return nullptr;
    }
    if (!IsFile(root_ + "/" + file)) {
        error = "no sound description " + file + " under " + root_;
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    return clips_.emplace(std::string(name), std::move(clip)).first->second.get();
}

}  // namespace carspa
