#pragma once
// A scripted change of scene view in the middle of a level: the car is lowered off the ramp,
// drives out to the right, the screen fades to black, one group of scene objects is swapped
// for another, and the screen clears with the car in the new view. The script runs once, the
// first time the behaviour's object is activated, and moves the car through the active
// level's sequencer (LevelManager::instance); it neither pauses nor advances the level's
// steps. How the car arrives in the new view is each variant's own (ChangeViewLevel1,
// ChangeViewLevel4_1).
//
// Timeline from activation: ramp down 0-1 s; drive sound from 1.5 s, drive out 2.5-4 s;
// fade to black 3.5-4.5 s; views swapped at 4.5 s; fade back 4.5-5.5 s; OnArrived once the
// car is at rest in the new view (at 5.5 s, or when the variant's drive in ends).
// The script is a timed sequence of this object: keep the object outside both views.
#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class Image;
class LevelManager;

class ChangeView : public Behaviour {
  public:
    GameObject* Car = nullptr;            ///< the level's car (the sequencer's CAR)
    Image* FadeImg = nullptr;             ///< full screen; its object is active only in the fade
    GameObject* ViewToDisable = nullptr;  ///< the view the car leaves
    GameObject* ViewToEnable = nullptr;   ///< the view the car arrives in
    /// Raised once the screen is clear and the car stands still in the new view: what the
    /// level starts there, such as LevelManager::OfferHeldStep for the first step worked in it.
    SceneEvent OnArrived;

    void Awake() override;
    static void reflect(TypeBuilder<ChangeView>& t);

  protected:
    /// Whether the wheels turn on the drive out.
    virtual bool TurnWheelsOut() const = 0;
    /// At the swap, after the car's tweens were killed (the screen is black).
    virtual void PlaceCar(LevelManager& level) = 0;
    /// When the screen is clear again; returns the seconds until the car is at rest.
    virtual float Arrive(LevelManager& level) = 0;

  private:
    Routine Script();
    Routine RaiseArrived(float seconds);
    void Swap();
    void Cleared();
};

}  // namespace carspa
