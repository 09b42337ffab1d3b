#pragma once
// Placeholder shape; the contact system fills this in.
namespace carspa {

class World;

class ContactSystem {
public:
    explicit ContactSystem(World& world) : world_(world) {}
    /// One fixed contact step: find overlaps, then deliver begin / stay / end.
    void Step(float fixedDt);

private:
    World& world_;
};

}  // namespace carspa
