#pragma once
// Placeholder shape; pointer routing fills this in.
namespace carspa {

class World;
struct PointerState;

class PointerRouter {
public:
    explicit PointerRouter(World& world) : world_(world) {}
    /// UI widgets first, else the top-most collider: press, drag update, release.
    void Route(const PointerState& pointer);

private:
    World& world_;
};

}  // namespace carspa
