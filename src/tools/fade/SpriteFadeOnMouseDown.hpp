#pragma once
// A surface the player presses and holds directly: two hands jump in (2 s), and from then on
// the sprite fades in while the surface is held, with the hands rubbing, an optional rubbing
// sound and a haptic pulse. When it is fully shown the hint shrinks away, the cover sprites
// fade out, the hands leave, and OnComplete tells the level that the step is done.
#include <vector>

#include "core/Behaviour.hpp"
#include "core/SceneEvent.hpp"

namespace carspa {

class Animator;
class AudioSource;
class SpriteRenderer;

class SpriteFadeOnMouseDown : public Behaviour {
  public:
    Animator* HandAnimator = nullptr;  ///< speed 1 while pressed, 0 otherwise
    GameObject* HandL = nullptr;
    GameObject* HandR = nullptr;
    GameObject* indicatorParent = nullptr;  ///< hint holder, scaled in at start and out at the end
    GameObject* indicator = nullptr;        ///< hint shown while not pressed
    SpriteRenderer* spriteRenderer = nullptr;  ///< the sprite that fades in
    float fadeSpeed = 0.1f;                    ///< alpha per second while pressed
    float currentAlpha = 0;
    bool startStep = false;  ///< presses count once the hands have arrived
    bool isFading = false;   ///< pressed
    bool isFadeComplete = false;
    std::vector<SpriteRenderer*> spritesToFadeOut;  ///< faded out at the end
    bool isSfx = false;                             ///< play Clip while pressed
    AudioSource* Clip = nullptr;                    ///< rubbing sound
    /// Raised once, when the sprite is fully shown (wire it to LevelManager.ToolDone).
    SceneEvent OnComplete;

    void Awake() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseUp() override;

    static void reflect(TypeBuilder<SpriteFadeOnMouseDown>& t);

  private:
    void OnFadeComplete();
    void SetAlpha(float alpha);
    void ReportProgress();
    double nextReport_ = 0;
};

}  // namespace carspa
