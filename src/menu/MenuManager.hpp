#pragma once
// The menu scene's controller. At start it rolls in the showcase car (car number
// "CarsUnlocked", the newest the player may drive) with its driver and speech bubble, keeps
// the coin labels current, makes the spin wheel and the garage draw attention while they are
// new, and plays the menu music. It opens and closes the menu's panels with the panel pulse,
// pays the coin offers for rewarded videos, plays the menu's sounds and touch particles, and
// Play stores "SelectedCar" and loads the gameplay scene with the shown car.
//
// Cars unlock one after another: the gameplay scene raises "CarsUnlocked" when the newest car
// is completed; once every car is done the menu brings it back to 1 and the round starts over.
#include <vector>

#include "core/Behaviour.hpp"
#include "menu/CarDataMenu.hpp"

namespace carspa {

class AudioSource;
class Button;
class DailyRewardManager;
class Image;
class ParticleSystem;
class SettingsHandler;
class Text;
struct AudioClip;
struct Sprite;

class MenuManager : public Behaviour {
  public:
    static MenuManager* Instance;

    SettingsHandler* settingsHandler = nullptr;
    int GameplaySceneIndex = 2;
    GameObject* Coins_Panel = nullptr;  ///< the coin offers
    GameObject* CoinsPopUp = nullptr;
    GameObject* CoinsRewardPanel = nullptr;  ///< coins earned
    GameObject* CoinsRewardIcon = nullptr;
    std::vector<Text*> CoinTexts;  ///< every label showing the balance
    Text* CoinsEarnedText = nullptr;
    GameObject* Settings_Panel = nullptr;
    GameObject* SettingsPopUp = nullptr;
    GameObject* Quit_Panel = nullptr;
    GameObject* QuitPopUp = nullptr;
    std::vector<Button*> BackButtons;  ///< the panels' close buttons, topmost panel first
    GameObject* SpinWheel_Panel = nullptr;
    GameObject* SpinWheelPopUp = nullptr;
    DailyRewardManager* DR_Manager = nullptr;  ///< the seven-day calendar
    GameObject* DailyReward_Panel = nullptr;
    GameObject* DailyRewardPopUp = nullptr;
    GameObject* Collections_Panel = nullptr;
    GameObject* MetaGarage_Panel = nullptr;
    GameObject* MetaGarageUnlocked_Notification = nullptr;
    GameObject* MetaGarageUnlocked_NotificationPopUp = nullptr;
    Button* metaGarageBtn = nullptr;  ///< usable only once the garage is unlocked
    Button* spinWheelBtn = nullptr;   ///< pulses until the first spin
    GameObject* spinWheelAlertIcon = nullptr;
    const Sprite* metaGarageLocked = nullptr;
    const Sprite* metaGarageUnlocked = nullptr;
    ParticleSystem* touchParticles = nullptr;  ///< follows the pointer while it is held
    ParticleSystem* starBurstParticles = nullptr;
    std::vector<CarDataMenu> AllCars;   ///< index = car number - 1
    std::vector<GameObject*> StageBar;  ///< one per car; only the shown car's is visible
    float blinkTime = 0.2f;             ///< seconds the driver's eyes stay closed
    float blinkDelay = 2.0f;            ///< seconds they stay open between blinks
    int currentCar = 0;                 ///< index of the shown car
    int carsUnlocked = 0;               ///< "CarsUnlocked"

    // Collections: four pages side by side on a strip; page p shows at local x = -720 * p.
    GameObject* CollectionsHolder = nullptr;
    std::vector<Image*> CollectionTools;  ///< by tool number, both tool pages
    std::vector<Image*> CollectionStickers;
    std::vector<Image*> CollectionColors;
    int totalCollections = 4;
    int currentCollection = 0;          ///< the page shown, 0..3
    GameObject* RewardPanel = nullptr;  ///< presents an unlocked item
    Image* RewardIcon = nullptr;
    std::vector<const Sprite*> ToolsSprites;  ///< its length ends the second tool page
    std::vector<const Sprite*> StickersSprites;
    std::vector<const Sprite*> ColorsSprites;
    Button* leftCollectionBtn = nullptr;
    Button* rightCollectionBtn = nullptr;
    Button* UnlockByAdBtn = nullptr;
    Button* UnlockByCoinBtn = nullptr;

    Text* AdsWatchedText = nullptr;   ///< progress of the two-video offer
    Text* AdsWatchedText2 = nullptr;  ///< and of the three-video offer
    const AudioClip* uiBtnClip = nullptr;
    const AudioClip* playBtnClip = nullptr;
    const AudioClip* closeBtnClip = nullptr;
    const AudioClip* carMoveClip = nullptr;
    const AudioClip* spinWheelClip = nullptr;
    std::vector<const AudioClip*> rewardClips;
    std::vector<const AudioClip*> rewardClipsGarage;
    const AudioClip* carTapClip = nullptr;
    bool doShow = false;       ///< the pointer is held
    bool isPlaying = false;    ///< the touch particles run
    bool drGotOpened = false;  ///< the daily-reward panel opened by itself at start
    bool carReached = false;   ///< the shown car has arrived (its tap sound may play)
    bool carSFXPlaying = false;
    bool settingClosed = false;
    bool spinWheelClosed = false;  ///< each: that panel's close has begun
    bool dailyRewardClosed = false;
    bool collectionsClosed = false;
    bool metaGarageClosed = false;
    bool quitClosed = false;
    int coinsToAdd = 0;  ///< promised by the coin offer asked for last
    int adsToWatch = 2;
    int adsToWatch2 = 3;
    int adsWatched = 0;  ///< videos toward the offers, in memory only
    int adsWatched2 = 0;

    // Showcase and play.
    void MoveCar();
    void UnlockCars();
    void ResetCars();
    void ResetStageBars();
    void CarSFXPlay();
    void LoadGameplay();
    void ShowLoading();

    // Panels.
    void OpenQuit();
    void CloseQuit();
    void QuitGame();
    /// The Back key: presses the first of `BackButtons` on screen (the topmost panel's way
    /// out); with no panel open it asks whether to quit, when the menu has a quit panel.
    void Back();
    void OpenSpinWheel();
    void CloseSpinWheel();
    void OpenDailyReward();
    void CloseDailyReward();
    void OpenMetaGarage();
    void CloseMetaGarage();
    void CloseMetaGarageNotificationPanel();
    void OpenCollections();
    void CloseCollections();
    void LeftCollections();
    void RightCollections();
    void UnlockRandomByAd();
    void UnlockRandomByCoins();
    void OK_Collection();
    void SetupCollectionsTools();
    void UpdateCollectionItemsStatus();
    /// Whether the current page has a locked item; false for a page outside 0..3.
    bool CurrentCategoryStatus() const;
    /// A random locked item of the current page, shown on the reward panel and owned.
    void UnlockItem();
    void ShowRewardPanel(int rewardToGive);
    static constexpr int kUnlockPrice = 250;
    static constexpr int kFirstPageTools = 23;  ///< tools 0..22 on page 0, the rest on page 1

    void OpenCoinsPanel();
    void CloseCoinsPanel();
    void ShowCoinsEarnedPanel(int coinsEarned);
    void CloseCoinsEarnedPanel();
    void OpenSettings();
    void CloseSettings();

    // Coins for videos: each names its reward method in the rewarded-video request.
    void UnlockCoinsByWatchinAd(int coins);
    void UnlockCoinsByWatchinAd2(int coins);
    void UnlockCoinsByWatchinAd3(int coins);
    void AddCoins();
    void AddCoins2();
    void AddCoins3();

    // Sounds and particles.
    /// Effect source 0; with `loop` the clip is cleared after one length of it.
    void PlayClip(const AudioClip* clip, bool loop);
    /// Effect source 1; `timeDur` <= 0 waits the clip's length before clearing it.
    void PlayClipCar(const AudioClip* clip, bool loop, float timeDur);
    void PlayRewardClip();
    void PlayRewardClipGarage();
    void PlayUIBtnClip();
    void SpinSound();
    void ShowStarBurstParticles(Vec3 targetPos);
    void HideStarBurstParticles();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void ShowsSoon(std::vector<GameObject*>& soon) const override;
    static void reflect(TypeBuilder<MenuManager>& t);

  private:
    Routine CoinDisplay();
    Routine EyeBlink(GameObject* eyeClosed);
    Routine LoopedClip(const AudioClip* clip);
    Routine CarTapLatch();
    void ShowTouch();
    void HideTouch();
    /// The game's rewarded-video request naming `reward`; errors while asking are ignored.
    void RequestVideo(void (MenuManager::*reward)());
    void PayOffer(int& watched, int needed, Text* counter);
    /// A panel shown, its pop-up (if any) pulsing, with the button click.
    void ShowPanel(GameObject* panel, GameObject* popUp);
    /// A panel hidden after its pop-up's pulse (at once without one), with the close click.
    void HidePanel(GameObject* panel, GameObject* popUp);
    /// The current page's items: their owned flags and the first and one-past-last index.
    struct CollectionPage {
        std::vector<bool>* flags = nullptr;
        int begin = 0, end = 0;
    };
    CollectionPage CurrentPage() const;
    void SetUnlockButtons();
    void SlideCollections();
    void SetCoinLabels();
};

}  // namespace carspa
