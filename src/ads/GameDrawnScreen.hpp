#pragma once
// What the game draws in place of an SDK's own screen (the consent form, the rewarded video):
// a canvas above every scene that outlives scene loads, one of each kind on screen at a time.
#include "core/Math.hpp"

namespace carspa {

class GameObject;
class World;

/// The ink of texts and outlines on these screens' light cards.
inline constexpr Color kScreenInk = Color::FromBytes(43, 42, 76);

/// A root object that outlives scene loads, with a canvas drawn at `sortingOrder`.
GameObject& MakeScreenRoot(World& world, const char* name, int sortingOrder);

/// The one screen of kind `T` (which derives from this) that is up, if any.
template <class T>
class OneOnScreen {
  public:
    /// The screen that is up, or null.
    static T* Current() { return current_; }

  protected:
    void BecomeCurrent() { current_ = static_cast<T*>(this); }
    /// Safe to call more than once, and from a screen that was never current.
    void StopBeingCurrent() {
        if (current_ == static_cast<T*>(this)) current_ = nullptr;
    }

  private:
    static inline T* current_ = nullptr;
};

}  // namespace carspa
