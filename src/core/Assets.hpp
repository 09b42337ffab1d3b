#pragma once
// Where scene files get their sprites and clips. The game's asset library implements it
// (render/); tests use a small fake. Assets live for the whole run.
#include <string>
#include <string_view>

namespace carspa {

struct Sprite;
struct AudioClip;

class IAssets {
  public:
    virtual ~IAssets() = default;
    /// `path` relative to the content root ("art/car1_body.svg"); null with `error` set if missing.
    virtual const Sprite* GetSprite(std::string_view path, std::string& error) = 0;
    /// `name` of a clip description in content/sounds/ ("button_click"); null with `error` set.
    virtual const AudioClip* GetClip(std::string_view name, std::string& error) = 0;
};

}  // namespace carspa
