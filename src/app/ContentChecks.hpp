#pragma once
// The platform's half of --validate (scenes and prefabs are checked by core's validator):
// fonts open, every SVG and PNG under art/ loads, and SVGs are whole documents within the size
// limit that draw something and avoid what the rasteriser cannot draw; every JSON file parses;
// every sound description parses within its limits. One line per problem, naming the file.
#include <string>
#include <vector>

namespace carspa {

class ContentChecks {
  public:
    using Problems = std::vector<std::string>;

    /// Needs SDL, SDL_image and SDL_ttf started.
    static Problems Collect(const std::string& contentRoot);
};

}  // namespace carspa
