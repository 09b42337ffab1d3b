#pragma once
// Placeholder shape; the tween engine fills this in.
#include "core/World.hpp"

namespace carspa {

class TweenManager : public IDestroyListener {
public:
    explicit TweenManager(World& world) : world_(world) {}
    void Update(float dt);
    void OnDestroyed(const void* target) override;

private:
    World& world_;
};

}  // namespace carspa
