#pragma once
// The game's assets for scene files: sprites from the sprite library, sound clips from the
// clip library (rendered from their descriptions on first use). Both keep what they hand out
// alive and in place for the library's lifetime.
#include <string>

#include "core/Assets.hpp"
#include "render/SpriteLibrary.hpp"
#include "render/synth/ClipLibrary.hpp"

namespace carspa {

class AssetLibrary : public IAssets {
  public:
    explicit AssetLibrary(const std::string& contentRoot)
        : sprites_(contentRoot), clips_(contentRoot) {}

    const Sprite* GetSprite(std::string_view path, std::string& error) override {
        return sprites_.Get(path, error);
    }
    const AudioClip* GetClip(std::string_view name, std::string& error) override;

    SpriteLibrary& Sprites() { return sprites_; }
    ClipLibrary& Clips() { return clips_; }

  private:
    SpriteLibrary sprites_;
    ClipLibrary clips_;
};

}  // namespace carspa
