#pragma once
// One surface cleaned by rubbing: a dirt patch or mud spot that fades out, or a clean or
// shiny layer that fades in. Its alpha changes only in frames where the tool's sensor is on
// it and the tool is moving, so the player has to scrub. Completes once: raises OnComplete,
// hides its hint, destroys its own collider and plays a reward sound.
#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"
#include "tools/fade/FadeType.hpp"

namespace carspa {

class BasicDrag;
class SpriteRenderer;
class Collider2D;

class SpriteFader : public Behaviour {
  public:
    BasicDrag* BD = nullptr;  ///< the tool that cleans this surface (required)
    FadeType fadeType = FadeType::In;
    SpriteRenderer* spriteRenderer = nullptr;  ///< white, with the current alpha (required)
    float fadeSpeed = 0.1f;                    ///< alpha per second while scrubbed
    float currentAlpha = 0;                    ///< 0..1
    bool canStartFading = false;               ///< the moving tool's sensor is on it
    double fadingSince = 0;     ///< when the sensor came on it (a contact step within a frame)
    double fadingStopped = -1;  ///< when the sensor last went off it (below 0: never)
    bool isFadeComplete = false;
    GameObject* Indicator = nullptr;     ///< hint marker of this surface
    SceneEvent OnComplete;               ///< raised once, when the fade ends
    bool changeIndicatorState = false;   ///< hide the hint after 30 % of the fade
    Collider2D* selfCollider = nullptr;  ///< taken from its own object at first activation

    /// 0..1 of the way to clean.
    float Progress() const { return FadeProgress(fadeType, currentAlpha); }

    void Awake() override;
    void Update() override;

    static void reflect(TypeBuilder<SpriteFader>& t);

  private:
    void SetAlpha(float alpha);
    void OnFadeComplete();
    bool hintOffered_ = false;
};

}  // namespace carspa
