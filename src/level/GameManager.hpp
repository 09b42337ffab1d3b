#pragma once
// The gameplay scene's controller: activates the chosen car's level, starts the music, and
// owns what every level shares — the in-play and complete panels, the loading canvas, the
// step progress bar and the level's view bar, the effect-sound operations, touch and burst
// particles, device vibration, and the ways out of the scene (Home, GotoMenu, Restart).
//
// After a level it pays the player and walks them through the reward panels: 250 coins at
// once, a claim-tool panel 4 s later, then the spin wheel (the first time ever) or the tip
// jar, which fills by a third per level and pays 1000 coins for a rewarded video when full.
#include <vector>

#include "core/Behaviour.hpp"
#include "core/Tween.hpp"
#include "level/ClaimToolGameplay.hpp"

namespace carspa {

class LevelManager;
class SettingsHandler;
class Image;
class Button;
class ParticleSystem;
class AudioSource;
struct AudioClip;
struct Sprite;

class GameManager : public Behaviour {
  public:
    static GameManager* Instance;

    std::vector<LevelManager*> AllLevels;
    SettingsHandler* settingsHandler = nullptr;
    GameObject* Settings_Panel = nullptr;  ///< hidden while closed
    GameObject* SettingsPopUp = nullptr;   ///< pulses; sits inside Settings_Panel
    GameObject* UI_Panel = nullptr;
    GameObject* LoadingCanvas = nullptr;
    GameObject* Complete_Panel = nullptr;
    GameObject* ClaimTool_Panel = nullptr;
    GameObject* ClaimPanel_Cloud = nullptr;  ///< the offered tool's animated backdrop
    Image* ToolPlaceholder = nullptr;        ///< shows the offered tool
    GameObject* SpinWheel_Panel = nullptr;
    std::vector<ClaimToolGameplay> All_ToolsSprites;  ///< the tools the panel can offer
    const AudioClip* commonBtnClip = nullptr;
    const AudioClip* gridBtnClip = nullptr;
    const AudioClip* nextBtnClip = nullptr;
    const AudioClip* closeBtnClip = nullptr;
    const AudioClip* spinWheelClip = nullptr;
    std::vector<const AudioClip*> rewardClips;
    std::vector<const AudioClip*> completeClips;
    ParticleSystem* touchParticles = nullptr;
    bool canShowParticles = true;
    ParticleSystem* burstParticles = nullptr;
    AudioSource* burstAudio = nullptr;
    std::vector<const AudioClip*> burstClips;
    bool canShowBurstParticles = true;
    GameObject* ProgressBar = nullptr;
    Image* ProgressFiller = nullptr;
    GameObject* ViewBar = nullptr;
    Image* ViewBg = nullptr;
    Image* ViewFiller = nullptr;
    std::vector<const Sprite*> ViewBgSprites;
    std::vector<const Sprite*> ViewFillerSprites;
    int currentLevel = 0;
    int randomTool = 0;  ///< save-file tool index on offer; -1 when nothing could be offered
    GameObject* TipJarCanvas = nullptr;
    GameObject* TipJarParticles = nullptr;  ///< coins dropping in while the jar fills
    std::vector<Image*> CashFillers;        ///< the jar's thirds, bottom to top (three used)
    GameObject* TipRewardCanvas = nullptr;  ///< shown once the tips are paid
    GameObject* TipRewardIcon = nullptr;
    GameObject* ClaimYourTipsTxt = nullptr;
    GameObject* ClaimBtnTipJar = nullptr;
    GameObject* NoThanksBtnTipJar = nullptr;
    std::vector<GameObject*> adsObjectsForNameChange;
    std::vector<Button*> BackButtons;  ///< the panels' close buttons, topmost panel first
    bool isPlaying = false;
    bool settingClosed = false;  ///< a close of the settings panel is under way or done
    int index = 1;
    bool canClaim = false;  ///< the full jar is on offer and has not been paid yet
    bool canVibrate = true;

    void StartLevel();
    void ResetLevels();
    void Home();
    /// The Back key: presses the first of `BackButtons` on screen (the topmost panel's way
    /// out); with none, leaves for the menu as the Home button does. Nothing while already
    /// leaving, or while the reward panels lead on by themselves.
    void Back();
    void GotoMenu();
    void Restart();
    void LoadScene();
    void Complete();
    void UpdateProgressBar(float progress, bool isZeroToOne);
    void DisableProgressBar();
    void UpdateViewBar(float progress, bool isZeroToOne);
    void DisableViewBar();
    /// Plays on effect source 0; `timeDur` <= 0 waits the clip's length before clearing it.
    void PlayClip(const AudioClip* clip, bool loop, float timeDur);
    void PlayClip2ndSource(const AudioClip* clip, bool loop, float timeDur);
    void PlayCommonBtnClip();
    void PlayNextBtnClip();
    void PlayGridBtnClip();
    void PlayRewardClip();
    void PlayCompleteClip();
    void SpinSound();
    void DisablePlay();
    void VibrateIt();
    void ResetVibrate();
    void Show();
    void Hide();
    void ShowBurstParticles();
    /// The settings panel: set up, shown and pulsed with the click sound; the close pulses,
    /// hides it when the pulse ends and plays the close sound (a second close does nothing).
    void OpenSettings();
    void CloseSettings();

    // Completion rewards.
    void OpenClaimTool();
    void ClaimRandomTool();
    void OpenSpinWheel();
    void CloseSpinWheel();
    void OpenTipJarPanel();
    void ClaimTipJar();
    void GiveTipReward();
    void DiscardTipJar();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void ShowsSoon(std::vector<GameObject*>& soon) const override;
    static void reflect(TypeBuilder<GameManager>& t);

  private:
    Routine StartSequence();
    Routine HomeSequence();
    Routine GotoMenuSequence();
    Routine RestartSequence();
    Routine BurstSequence();
    const ClaimToolGameplay* ChooseToolOffer();
    void AnimateCloud();
    void ShowFiller(int i, float fill);
    Tween FillCashFiller(int i);
};

}  // namespace carspa
