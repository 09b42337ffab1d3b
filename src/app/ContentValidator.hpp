#pragma once
// --validate: loads and checks all content, printing one line per problem ("file: problem").
// Built in: fonts open, every SVG and PNG under art/ loads (and SVGs avoid what the rasteriser
// cannot draw), every JSON file parses. Deeper checks (scene trees, component fields, sound
// descriptions) register through AddCheck.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace carspa {

class ContentValidator {
  public:
    using Problems = std::vector<std::string>;
    using Check = std::function<void(const std::string& contentRoot, Problems& problems)>;

    /// Runs every check. Needs SDL, SDL_image and SDL_ttf started. True when nothing was found.
    static bool Run(const std::string& contentRoot, std::ostream& out);
    static Problems Collect(const std::string& contentRoot);
    static void AddCheck(Check check);

  private:
    static std::vector<Check>& Checks();
};

}  // namespace carspa
