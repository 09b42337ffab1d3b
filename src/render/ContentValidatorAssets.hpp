#pragma once
// The asset source the content validator uses when it is given none: a sprite is known when
// its file exists under the content root (SVG or PNG), a clip when its sound description
// sounds/<name>.json does. Nothing is decoded, so validation needs no display or audio.
#include <map>
#include <memory>
#include <string>

#include "core/Assets.hpp"

namespace carspa {

class ContentValidatorAssets : public IAssets {
  public:
    explicit ContentValidatorAssets(std::string contentRoot);
    ~ContentValidatorAssets() override;

    const Sprite* GetSprite(std::string_view path, std::string& error) override;
    const AudioClip* GetClip(std::string_view name, std::string& error) override;

  private:
    std::string root_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace carspa
