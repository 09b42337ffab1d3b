#pragma once
// What a weak reference (ComponentWeak) watches to know its target is gone: made on first use,
// one small allocation per target and never per frame, and expired when its holder (a
// component, a game object) is deleted.
#include <memory>

namespace carspa {

class LifeToken {
  public:
    LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    std::weak_ptr<const void> Watch() const {
        if (!token_) token_ = std::make_shared<const char>('\0');
        return token_;
    }

  private:
    mutable std::shared_ptr<const void> token_;
};

}  // namespace carspa
