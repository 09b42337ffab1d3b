#pragma once
// The platform's half of --validate (scenes and prefabs are checked by core's validator):
// fonts open, every SVG and PNG under art/ loads and SVGs avoid what the rasteriser cannot
// draw, every JSON file parses. One line per problem, naming the file.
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
