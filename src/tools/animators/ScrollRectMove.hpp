#pragma once
// Scrolls a vertical list once down and back up by itself (a credits list, a showroom of
// items): DelayedCall() jumps to the top, waits 0.2 s, glides to the bottom over `Speed`
// seconds and back to the top over `Speed` seconds again.
#include "core/Behaviour.hpp"
#include "core/Ease.hpp"

namespace carspa {

class ScrollRect;

class ScrollRectMove : public Behaviour {
  public:
    ScrollRect* scrollRect = nullptr;
    float Speed = 1;  ///< seconds per leg
    Ease easeType = Ease::Linear;

    void DelayedCall();
    static void reflect(TypeBuilder<ScrollRectMove>& t);

  private:
    void Leg(float to, bool thenBack);
};

}  // namespace carspa
