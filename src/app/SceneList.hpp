#pragma once
// The game's scenes by build index (0 splash, 1 menu, 2 gameplay). Each entry builds its
// scene's objects into a fresh world scene; World calls Build through its scene builder.
#include <functional>
#include <string>
#include <vector>

namespace carspa {

class World;

class SceneList {
  public:
    using Builder = std::function<void(World&)>;

    /// Registers (or replaces) the scene at `index`.
    void Add(int index, std::string name, Builder builder);
    bool Has(int index) const;
    int Count() const { return static_cast<int>(scenes_.size()); }
    const std::string& Name(int index) const;
    /// Builds scene `index`; an unregistered index is logged and leaves the scene empty.
    void Build(World& world, int index) const;

    /// The scenes the game builds in code (none today: each scene has its file). `available(i)`
    /// says whether build index i exists at all, for a code scene that leads on to another.
    static SceneList Game(std::function<bool(int)> available = {});

  private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::vector<Entry> scenes_;
};

}  // namespace carspa
