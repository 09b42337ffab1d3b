/*
 * Runs the main menu. Start applies the settings and music, then either rolls in the newest
 * unlocked car or first opens the daily calendar, whose closing starts the car. Panels go through
 * one shared open and close pair, and coins and collection flags live in SaveSystem's DataFields
 * while progress flags are read through PrefKeys. A video offer stores its amount in coinsToAdd
 * and hands a member function to the request, which pays when the reward arrives. Unlocking draws
 * a random locked item of the current collection page, and Update serves the back button and the
 * touch particles each frame.
 */
#include "menu/MenuManager.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "ads/RewardedVideoRequest.hpp"
#include "ads/Statics.hpp"
#include "audio/AudioManager.hpp"
#include "audio/SettingsHandler.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "menu/DailyRewardManager.hpp"
#include "menu/PanelPulse.hpp"
#include "persistence/PrefKeys.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/AudioSource.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/ParticleSystem.hpp"
#include "render/Text.hpp"

namespace carspa {

// Set by Awake and cleared by OnDestroy, so it is null before the first menu wakes.
MenuManager* MenuManager::Instance = nullptr;

namespace {
// Counted from MoveCar, the car arrives after kCarDelay + kCarRoll = 3 seconds; kCarMoveSound
// counts from the same call and ends 0.2 seconds earlier.
constexpr float kCarDelay = 1.0f;  // the car waits, then rolls for kCarRoll seconds
constexpr float kCarRoll = 2.0f;
constexpr float kCarMoveSound = 2.8f;
// At 50 degrees per 0.3 seconds a full turn of the tyre takes 360 / 50 * 0.3 = 2.16 seconds.
constexpr float kTyreTurn = -50.0f;  // degrees per kTyreTurnTime, round and round
constexpr float kTyreTurnTime = 0.3f;
constexpr float kBubbleDelay = 1.0f;
constexpr float kBubblePop = 1.0f;
// The bubble is placed at minus this angle and then swings to plus this angle, 10 degrees in all.
constexpr float kBubbleTilt = 5.0f;      // degrees either side while it sways
constexpr float kAttentionScale = 1.1f;  // the new spin wheel's pulse
constexpr float kCoinRefresh = 1.0f;
constexpr float kCarTapLatch = 1.5f;
constexpr float kStarBurstTime = 1.5f;

// Scene references are optional throughout the menu, so a null object is simply skipped here.
void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// Passes null through, so callers test one pointer instead of checking the object before asking
// for its transform.
Transform* Node(GameObject* go) {
    return go ? &go->transform() : nullptr;
}
}  // namespace

void MenuManager::Awake() {
    Instance = this;
}

// If another menu has already put itself into Instance, destroying this one must not wipe that
// newer pointer.
void MenuManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MenuManager::Start() {
    // The stored switches before the music starts, so "Music" off is silent from the first frame.
    if (settingsHandler) settingsHandler->SetupThings();
    // The car cannot be tapped until MoveCar's tween sets carReached, and the tap latch starts
    // open.
    carReached = false;
    carSFXPlaying = false;
    if (AudioManager::instance) AudioManager::instance->ChangeMusic();

    IPrefs& prefs = world().prefs();
    // The flag is consumed as it is read: only the first menu start after gameplay may open the
    // calendar by itself, and a later start goes straight to the car.
    const bool comingFromGameplay = PrefKeys::Get(prefs, PrefKeys::ComingFromGameplay) == 1;
    if (comingFromGameplay) PrefKeys::Set(prefs, PrefKeys::ComingFromGameplay, 0);
    // CanClaimReward also refreshes the calendar's badge and countdown, and through the short
    // circuit it is asked here only on a return from gameplay.
    if (comingFromGameplay && DR_Manager && DR_Manager->CanClaimReward()) {
        // The showcase waits for the calendar: CloseDailyReward starts it.
        drGotOpened = true;
        OpenDailyReward();
    } else {
        MoveCar();
    }

    // The labels are polled once a second, so code that changes the coins need not refresh them; a
    // shown total can lag by up to that long.
    StartCoroutine(CoinDisplay());

    // The wheel's button keeps pulsing between scale 1 and 1.1 until FirstSpinGiven leaves 0. The
    // old tween is killed and the scale reset first, so that the yoyo starts from exactly 1 and
    // two tweens never pull at the same button.
    if (PrefKeys::Get(prefs, PrefKeys::FirstSpinGiven) == 0 && spinWheelBtn) {
        Transform& t = spinWheelBtn->transform();
        world().Tweens().Kill(t);
        t.SetLocalScale({1, 1, 1});
        world()
            .Tweens()
            .Scale(t, kAttentionScale, 1.0f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutQuad);
        SetActive(spinWheelAlertIcon, true);
    }

    // Only the stored value 1 opens the garage. Any other value leaves the button visible but
    // dead, with the locked picture on it.
    const bool garageOpen = PrefKeys::Get(prefs, PrefKeys::MetaGarageUnlocked) == 1;
    if (metaGarageBtn) {
        metaGarageBtn->interactable = garageOpen;
        if (Image* img = metaGarageBtn->gameObject().GetComponent<Image>())
            img->sprite = garageOpen ? metaGarageUnlocked : metaGarageLocked;
    }

    // The notice is shown once; a menu without one leaves the flag for the menu that has it.
    if (MetaGarageUnlocked_Notification &&
        PrefKeys::Get(prefs, PrefKeys::ShowFirstMetaGaragePopUp) == 1) {
        // Moving the flag from 1 to 2 is what makes the notice a single event, since only 1 passes
        // the test above.
        PrefKeys::Set(prefs, PrefKeys::ShowFirstMetaGaragePopUp, 2);
        SetActive(MetaGarageUnlocked_Notification, true);
        PanelPulse::Pulse(world().Tweens(), MetaGarageUnlocked_NotificationPopUp);
    }
}

// --- the showcase ---------------------------------------------------------------------------

// The car that rolls in as the menu starts (the newest unlocked, as UnlockCars finds it), with
// its driver and its stage on the bar: their art is made while the menu loads.
void MenuManager::ShowsSoon(std::vector<GameObject*>& soon) const {
    // Applies the same wrap as UnlockCars but stores nothing, as this method is const. With 5 cars
    // a stored 6 becomes 1, hence index 0, the car MoveCar will show. The two must stay in step,
    // or the art prepared would be another car's. An empty AllCars ends at the index check.
    int unlocked = PrefKeys::Get(world().prefs(), PrefKeys::CarsUnlocked);
    if (unlocked > static_cast<int>(AllCars.size()) || unlocked < 1) unlocked = 1;
    const auto car = static_cast<size_t>(unlocked - 1);
    if (car >= AllCars.size()) return;
    for (GameObject* o : {AllCars[car].Car, AllCars[car].Character})
        if (o) soon.push_back(o);
    if (car < StageBar.size() && StageBar[car]) soon.push_back(StageBar[car]);
}

// Hides every car and driver, so that MoveCar can switch on just the current pair.
void MenuManager::ResetCars() {
    for (CarDataMenu& car : AllCars) {
        SetActive(car.Car, false);
        SetActive(car.Character, false);
    }
}

void MenuManager::ResetStageBars() {
    for (GameObject* bar : StageBar) SetActive(bar, false);
}

// Clears the stage, then settles carsUnlocked. Afterwards the count lies in 1..AllCars.size(), or
// is 1 when the scene has no cars, which is why MoveCar still checks its index.
void MenuManager::UnlockCars() {
    ResetCars();
    ResetStageBars();
    IPrefs& prefs = world().prefs();
    carsUnlocked = PrefKeys::Get(prefs, PrefKeys::CarsUnlocked);
    // Past the last car every car is done and the round starts over with the first. A count
    // below 1 can only come from a damaged or hand-edited store; it means the first car too.
    if (carsUnlocked > static_cast<int>(AllCars.size()) || carsUnlocked < 1) {
        if (carsUnlocked < 1)
            Log::Error("MenuManager: stored CarsUnlocked " + std::to_string(carsUnlocked) +
                       " is below 1; showing the first car");
        carsUnlocked = 1;
        // The wrapped count is stored too, so later readers of the key see 1 and not the number
        // past the last car.
        PrefKeys::Set(prefs, PrefKeys::CarsUnlocked, 1);
    }
}

// Starts the whole showcase: car, tyres, driver, stage bar, bubble and blinking eyes. Start calls
// it directly, while CloseDailyReward reaches it by name through Invoke, so the name must stay
// registered in reflect.
void MenuManager::MoveCar() {
    UnlockCars();
    PlayClipCar(carMoveClip, false, kCarMoveSound);
    // carsUnlocked counts from 1 and currentCar from 0: with 3 cars unlocked the car at index 2
    // rolls in.
    currentCar = carsUnlocked - 1;
    if (currentCar < 0 || currentCar >= static_cast<int>(AllCars.size()))
        return;  // no cars in the scene
    CarDataMenu& car = AllCars[static_cast<size_t>(currentCar)];
    TweenManager& tw = world().Tweens();

    // Relative and incremental together make each loop add another -50 degrees to the last angle,
    // so the tyre rolls on instead of snapping back. The loops have no end of their own; the car's
    // arrival kills them.
    for (Transform* tyre : {Node(car.TireB), Node(car.TireF)}) {
        if (!tyre) continue;
        tw.LocalRotateZ(*tyre, kTyreTurn, kTyreTurnTime)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetDelay(kCarDelay)
            .SetLoops(-1, LoopType::Incremental);
    }

    if (Transform* body = Node(car.Car)) {
        // The body is put at its start before the tween is made, and it stands there through the
        // one-second delay.
        car.Car->SetActive(true);
        body->SetLocalPosition(car.startPos);
        GameObject* tireB = car.TireB;
        GameObject* tireF = car.TireF;
        // Arrival does two things: it stops the tyres, whose loops would otherwise turn under a
        // standing car, and it sets carReached, from which moment CarSFXPlay accepts taps.
        tw.LocalMove(*body, car.TargePos, kCarRoll)
            .SetDelay(kCarDelay)
            .SetEase(Ease::Linear)
            .OnComplete(*this, [this, tireB, tireF] {
                // The tyres belong to the car, whose tween this is: they outlive it.
                world().Tweens().Kill(tireB);
                world().Tweens().Kill(tireF);
                carReached = true;
            });
    }
    SetActive(car.Character, true);
    // The stage bar may hold fewer entries than there are cars; a car beyond its end shows no
    // stage.
    if (currentCar < static_cast<int>(StageBar.size()))
        SetActive(StageBar[static_cast<size_t>(currentCar)], true);

    // The bubble begins at BubbleStart's place and size, waits a second, then grows and moves to
    // BubbleTarget over one more second. The sway starts only when that move completes, so without
    // a target the bubble stays where it is, tilted and still.
    if (Transform* bubble = Node(car.Bubble)) {
        car.Bubble->SetActive(true);
        if (car.BubbleStart) {
            bubble->SetLocalPosition(car.BubbleStart->transform().LocalPosition());
            bubble->SetLocalScale(car.BubbleStart->transform().LocalScale());
        }
        // The sway later goes to +5 degrees as a yoyo, so starting at -5 makes it swing evenly
        // about upright.
        bubble->SetLocalEulerAngles({0, 0, -kBubbleTilt});
        // The completion below captures tw by reference; it names the world's tween manager and
        // not an object local to MoveCar, so it is still valid when the move ends after this
        // method has returned.
        if (car.BubbleTarget) {
            const Transform& target = car.BubbleTarget->transform();
            tw.Scale(*bubble, target.LocalScale(), kBubblePop).SetDelay(kBubbleDelay);
            tw.LocalMove(*bubble, target.LocalPosition(), kBubblePop)
                .SetDelay(kBubbleDelay)
                .OnComplete(*this, [&tw, bubble] {
                    // Keyed on the bubble itself: the sway dies with it.
                    tw.LocalRotateZ(*bubble, kBubbleTilt, 1.0f)
                        .SetLoops(-1, LoopType::Yoyo)
                        .SetEase(Ease::InOutQuad);
                });
        }
    }
    if (car.EyeClosed) StartCoroutine(EyeBlink(car.EyeClosed));
}

// Shows the closed-eye picture for blinkTime and hides it for blinkDelay, over and over with no
// exit of its own. The pointer is used unchecked, so the caller must pass a non-null object, as
// MoveCar does.
Routine MenuManager::EyeBlink(GameObject* eyeClosed) {
    for (;;) {
        eyeClosed->SetActive(false);
        co_await WaitForSeconds{blinkDelay};
        eyeClosed->SetActive(true);
        co_await WaitForSeconds{blinkTime};
    }
}

// A tap counts only when the car has arrived and the latch of the previous tap has run out.
void MenuManager::CarSFXPlay() {
    if (!carReached || carSFXPlaying) return;
    StartCoroutine(CarTapLatch());
}

Routine MenuManager::CarTapLatch() {
    carSFXPlaying = true;
    // The clip's own length is passed as the duration, or -1 when there is no clip to ask.
    AudioManager::PlayTimed(2, carTapClip, false, carTapClip ? carTapClip->Length() : -1);
    // The latch is a fixed 1.5 seconds from the tap, whatever the length of the clip.
    co_await WaitForSeconds{kCarTapLatch};
    carSFXPlaying = false;
}

void MenuManager::LoadGameplay() {
    PlayClip(playBtnClip, false);
    ShowLoading();
}

// Validates the chosen car, stores the choice and loads the gameplay scene. The order of the
// clamps matters: with no cars count - 1 is -1, the lock test then compares against 0, and only
// afterwards is the index lifted to 0.
void MenuManager::ShowLoading() {
    const int count = static_cast<int>(AllCars.size());
    if (currentCar > count - 1) currentCar = count - 1;
    // currentCar is an index and carsUnlocked a count, hence the + 1: the car at index 3 needs at
    // least 4 unlocked. A locked car leaves the player in the menu.
    if (carsUnlocked < currentCar + 1) return;  // a locked car
    if (currentCar < 0) currentCar = 0;
    IPrefs& prefs = world().prefs();
    // Stored before the scene change, so the choice is already in the prefs when the next scene
    // starts. It is the index from 0, while the level key and the analytics name below use n,
    // which counts from 1: index 0 is "Level1".
    PrefKeys::Set(prefs, PrefKeys::SelectedCar, currentCar);
    const int n = currentCar + 1;
    try {
        if (PrefKeys::FirstTime(prefs, PrefKeys::SLevel(n)))
            Statics::GA_LevelStart("Level" + std::to_string(n));
    } catch (const std::exception&) {
        // Analytics is optional: the level starts whatever happened.
    }
    world().LoadScene(GameplaySceneIndex);
}

// --- coins ----------------------------------------------------------------------------------

void MenuManager::SetCoinLabels() {
    // Without a save system the labels keep whatever text they have.
    if (!SaveSystem::Instance) return;
    const std::string text = std::to_string(SaveSystem::Instance->DataFields.coins);
    for (Text* label : CoinTexts)
        if (label) label->SetText(text);
}

Routine MenuManager::CoinDisplay() {
    for (;;) {
        SetCoinLabels();
        co_await WaitForSeconds{kCoinRefresh};
    }
}

// Takes the method to run as the reward and starts the request for it. A std::exception thrown
// while asking ends here, so a failed request costs the player nothing and pays nothing.
void MenuManager::RequestVideo(void (MenuManager::*reward)()) {
    try {
        RequestRewardedVideo(*this, reward);
    } catch (const std::exception&) {
        // No video: the offer simply stays as it was.
    }
}

// The reward method takes no argument, so the amount waits in coinsToAdd until the video has been
// watched. The one field serves all three offers and must be set before the request.
void MenuManager::UnlockCoinsByWatchinAd(int coins) {
    coinsToAdd = coins;
    RequestVideo(&MenuManager::AddCoins);
}

// Differs from the first offer only in its reward: AddCoins2 counts videos and pays after
// adsToWatch of them, not after each one.
void MenuManager::UnlockCoinsByWatchinAd2(int coins) {
    coinsToAdd = coins;
    RequestVideo(&MenuManager::AddCoins2);
}

void MenuManager::UnlockCoinsByWatchinAd3(int coins) {
    coinsToAdd = coins;
    RequestVideo(&MenuManager::AddCoins3);
}

void MenuManager::AddCoins() {
    if (SaveSystem::Instance) SaveSystem::Instance->DataFields.AddCoins(coinsToAdd);
    PlayRewardClip();
    ShowCoinsEarnedPanel(coinsToAdd);
}

// Counts one watched video of a several-video offer and pays when the count reaches needed. With
// needed 3 the counter reads 1, then 2, and the third video pays and puts it back to 0. The count
// is passed by reference, so each offer advances its own field; a needed of 1 or less pays on
// every video.
void MenuManager::PayOffer(int& watched, int needed, Text* counter) {
    watched += 1;
    if (watched >= needed) {
        if (SaveSystem::Instance) SaveSystem::Instance->DataFields.AddCoins(coinsToAdd);
        PlayRewardClip();
        ShowCoinsEarnedPanel(coinsToAdd);
        watched = 0;
    }
    // Written after the reset, so a completed offer shows 0 and not the full count.
    if (counter) counter->SetText(std::to_string(watched));
}

void MenuManager::AddCoins2() {
    PayOffer(adsWatched, adsToWatch, AdsWatchedText);
}
void MenuManager::AddCoins3() {
    PayOffer(adsWatched2, adsToWatch2, AdsWatchedText2);
}

// --- panels ---------------------------------------------------------------------------------

// A panel opens with its pop-up's pulse and the button click, and closes with the pulse out,
// the hide after it and the close click. A close pressed again while the pulse runs does
// nothing: each panel's "closed" flag is set by its first close and cleared by its open.

void MenuManager::ShowPanel(GameObject* panel, GameObject* popUp) {
    SetActive(panel, true);
    PanelPulse::Pulse(world().Tweens(), popUp);
    PlayClip(uiBtnClip, false);
}

// The panel is not switched off here: PulseAndHide hides it once the pop-up's pulse is over, or at
// once when there is no pop-up.
void MenuManager::HidePanel(GameObject* panel, GameObject* popUp) {
    PanelPulse::PulseAndHide(*this, world().Tweens(), popUp, panel);
    PlayClip(closeBtnClip, false);
}

void MenuManager::OpenQuit() {
    ShowPanel(Quit_Panel, QuitPopUp);
    quitClosed = false;
}

// The back key first presses a button from BackButtons, if one takes the click, and is then used
// up. Only when none does is the quit panel opened, and the activeSelf test keeps further presses
// from opening it again while it shows.
void MenuManager::Back() {
    if (ClickFirstOnScreen(BackButtons)) return;
    if (Quit_Panel && !Quit_Panel->activeSelf()) OpenQuit();  // as the quit button does
}

void MenuManager::CloseQuit() {
    // std::exchange sets the flag and returns its old value in one step: the first close sees
    // false and goes on, a second sees true and returns. Opening the panel must clear the flag, or
    // it could not be closed again.
    if (std::exchange(quitClosed, true)) return;
    HidePanel(Quit_Panel, QuitPopUp);
}

void MenuManager::QuitGame() {
    world().device().Quit();
}

void MenuManager::OpenSpinWheel() {
    ShowPanel(SpinWheel_Panel, SpinWheelPopUp);
    spinWheelClosed = false;
}

void MenuManager::CloseSpinWheel() {
    if (std::exchange(spinWheelClosed, true)) return;
    HidePanel(SpinWheel_Panel, SpinWheelPopUp);
}

void MenuManager::OpenDailyReward() {
    ShowPanel(DailyReward_Panel, DailyRewardPopUp);
    if (DR_Manager) DR_Manager->PanelOpenSetup();
    dailyRewardClosed = false;
}

void MenuManager::CloseDailyReward() {
    if (std::exchange(dailyRewardClosed, true)) return;
    // True only when Start opened the calendar in place of the showcase. It is cleared before the
    // call, so closing a calendar the player opened by hand does not roll the car in a second
    // time.
    if (drGotOpened) {
        // The showcase that waited for the calendar.
        drGotOpened = false;
        // The string must match the name registered in reflect. The car's own one-second delay
        // comes on top of these 0.2 seconds.
        Invoke("MoveCar", 0.2f);
    }
    HidePanel(DailyReward_Panel, DailyRewardPopUp);
}

// The garage has no pop-up: it shows and hides at once.
void MenuManager::OpenMetaGarage() {
    ShowPanel(MetaGarage_Panel, nullptr);
    metaGarageClosed = false;
}

void MenuManager::CloseMetaGarage() {
    if (std::exchange(metaGarageClosed, true)) return;
    HidePanel(MetaGarage_Panel, nullptr);
}

// Goes from the notice straight into the garage. The steps are kept in one lambda because they run
// either when the pop-up's pulse completes or, without a pop-up, right away; it copies the notice
// pointer, since it runs after this method has returned.
void MenuManager::CloseMetaGarageNotificationPanel() {
    GameObject* notice = MetaGarageUnlocked_Notification;
    auto done = [this, notice] {
        SetActive(notice, false);
        PlayClip(closeBtnClip, false);
        OpenMetaGarage();
    };
    if (!MetaGarageUnlocked_NotificationPopUp) {
        done();
        return;
    }
    // The pop-up sits inside the notice, inside this scene: the pulse cannot outlive either.
    PanelPulse::Pulse(world().Tweens(), MetaGarageUnlocked_NotificationPopUp)
        .OnComplete(*this, done);
}

// --- collections ----------------------------------------------------------------------------

namespace {
// The strip's x is minus this width times the page number, so page 2 sits at -1440.
constexpr float kPageWidth = 720;  // reference-canvas pixels per page of the strip
constexpr float kPageSlide = 1.0f;

// White leaves a picture in its own colours, opaque black turns it into a silhouette for an item
// not yet owned. With 10 pictures and 8 stored flags the first 8 are tinted and the last 2 keep
// the colour they had.
void Tint(std::vector<Image*>& images, const std::vector<bool>& owned) {
    // Only the items both the save file and the page know: a longer stored array, or a
    // page with fewer pictures, never reads past either.
    const size_t n = std::min(images.size(), owned.size());
    for (size_t i = 0; i < n; ++i)
        if (images[i]) images[i]->color = owned[i] ? Color::White() : Color{0, 0, 0, 1};
}
}  // namespace

// Gives the current page as a flag array and a half-open range begin..end of indices into it. The
// pointer leads to the live save data, so writing through it, as ShowRewardPanel does, changes the
// save fields themselves. Ends are clamped to the number of stored flags; should that put end
// below begin, the loops over the range do not run.
MenuManager::CollectionPage MenuManager::CurrentPage() const {
    if (!SaveSystem::Instance) return {};
    SaveDataFields& d = SaveSystem::Instance->DataFields;
    const auto clampTo = [](int n, const std::vector<bool>& flags) {
        return std::min(n, static_cast<int>(flags.size()));
    };
    switch (currentCollection) {
        case 0:
            return {&d.Tools, 0, clampTo(kFirstPageTools, d.Tools)};
        // Tools fill two pages over one array. Indices here stay those of the whole array, so the
        // first item of this page is kFirstPageTools and not 0, and it fits ToolsSprites
        // unchanged.
        case 1:
            return {&d.Tools, kFirstPageTools,
                    clampTo(static_cast<int>(ToolsSprites.size()), d.Tools)};
        case 2:
            return {&d.Stickers, 0, clampTo(static_cast<int>(StickersSprites.size()), d.Stickers)};
        case 3:
            return {&d.Colors, 0, clampTo(static_cast<int>(ColorsSprites.size()), d.Colors)};
        // An unknown page number gives null flags, like a missing save system; users of a page
        // test flags before reading it.
        default:
            return {};
    }
}

// True means that something on the page is still locked, not that the page is complete. A page
// without flags counts as having nothing to unlock.
bool MenuManager::CurrentCategoryStatus() const {
    const CollectionPage page = CurrentPage();
    if (!page.flags) return false;
    for (int i = page.begin; i < page.end; ++i)
        if (!(*page.flags)[static_cast<size_t>(i)]) return true;
    return false;
}

// Both ways of unlocking go dead together once the page has nothing left, and come alive again on
// a page that has.
void MenuManager::SetUnlockButtons() {
    const bool any = CurrentCategoryStatus();
    if (UnlockByAdBtn) UnlockByAdBtn->interactable = any;
    if (UnlockByCoinBtn) UnlockByCoinBtn->interactable = any;
}

// Tints every page, not only the visible one, so sliding between pages needs no new tinting.
void MenuManager::UpdateCollectionItemsStatus() {
    if (SaveSystem::Instance) {
        SaveDataFields& d = SaveSystem::Instance->DataFields;
        Tint(CollectionTools, d.Tools);
        Tint(CollectionStickers, d.Stickers);
        Tint(CollectionColors, d.Colors);
    }
    SetUnlockButtons();
}

// Brings the collections back to their first page. The status update runs while currentCollection
// may still be the page of the last visit, so the unlock buttons are set once more at the end, for
// page 0.
void MenuManager::SetupCollectionsTools() {
    UpdateCollectionItemsStatus();
    currentCollection = 0;
    if (Transform* strip = Node(CollectionsHolder)) {
        // A slide still running would carry the strip away from page 0 again, so it is killed
        // before the move; a millisecond's duration makes the move look immediate.
        world().Tweens().Kill(*strip);
        world().Tweens().LocalMoveX(*strip, 0, 0.001f);
    }
    if (rightCollectionBtn) rightCollectionBtn->interactable = true;
    if (leftCollectionBtn) leftCollectionBtn->interactable = false;
    SetUnlockButtons();
}

void MenuManager::OpenCollections() {
    SetupCollectionsTools();
    ShowPanel(Collections_Panel, nullptr);
    collectionsClosed = false;
}

void MenuManager::CloseCollections() {
    if (std::exchange(collectionsClosed, true)) return;
    HidePanel(Collections_Panel, nullptr);
}

// Moves the strip to the page already chosen in currentCollection. The target comes from the page
// number and not from where the strip is, so quick presses that cut a slide short still end
// exactly on a page.
void MenuManager::SlideCollections() {
    if (Transform* strip = Node(CollectionsHolder)) {
        world().Tweens().Kill(*strip);
        world().Tweens().LocalMoveX(*strip, -kPageWidth * static_cast<float>(currentCollection),
                                    kPageSlide);
    }
    SetUnlockButtons();
}

// Going from page 1 to 0 switches the left button off. The right button is always switched on,
// because it may have been disabled on the last page.
void MenuManager::LeftCollections() {
    currentCollection -= 1;
    if (currentCollection <= 0) {
        currentCollection = 0;
        if (leftCollectionBtn) leftCollectionBtn->interactable = false;
    }
    if (rightCollectionBtn) rightCollectionBtn->interactable = true;
    SlideCollections();
}

// With 4 pages, going from 2 to 3 reaches the end and switches the right button off. The clamp's
// lower bound of 0 keeps a total of 0 from giving page -1.
void MenuManager::RightCollections() {
    currentCollection += 1;
    if (currentCollection >= totalCollections - 1) {
        currentCollection = std::max(0, totalCollections - 1);
        if (rightCollectionBtn) rightCollectionBtn->interactable = false;
    }
    if (leftCollectionBtn) leftCollectionBtn->interactable = true;
    SlideCollections();
}

// The price is taken only after both checks pass. Too few coins opens the coins panel, even on a
// page that is already complete; holding exactly the price is enough.
void MenuManager::UnlockRandomByCoins() {
    if (!SaveSystem::Instance) return;
    SaveDataFields& d = SaveSystem::Instance->DataFields;
    if (d.coins < kUnlockPrice) {
        OpenCoinsPanel();
        return;
    }
    // Nothing left to unlock on this page: the coins stay where they are.
    if (!CurrentCategoryStatus()) return;
    // Paid as a negative addition, before the draw. The locked item the check above found is still
    // there, so the draw has something to give.
    d.AddCoins(-kUnlockPrice);
    UnlockItem();
}

void MenuManager::UnlockRandomByAd() {
    RequestVideo(&MenuManager::UnlockItem);
}

// Collects the locked indices first and draws among those, so each draw hits a locked item and no
// retry is needed. The page is read when this runs, which for a video is when the reward arrives
// and not when the button was pressed.
void MenuManager::UnlockItem() {
    const CollectionPage page = CurrentPage();
    std::vector<int> locked;
    if (page.flags)
        for (int i = page.begin; i < page.end; ++i)
            if (!(*page.flags)[static_cast<size_t>(i)]) locked.push_back(i);
    // With nothing locked the panel still opens, showing item 0, so that a watched video does not
    // end in silence.
    if (locked.empty()) {
        ShowRewardPanel(0);
        return;
    }
    // The result indexes the list directly, so Range's upper bound has to be exclusive. With items
    // 2, 5 and 6 locked it draws 0..2, and a drawn 1 gives item 5.
    ShowRewardPanel(
        locked[static_cast<size_t>(world().random().Range(0, static_cast<int>(locked.size())))]);
}

// Marks the item as owned and shows it. The argument is an index into the whole flag array, as
// CurrentPage's ranges are, not a position on the page.
void MenuManager::ShowRewardPanel(int rewardToGive) {
    SetActive(RewardPanel, true);
    const CollectionPage page = CurrentPage();
    // Pages 0 and 1 are both tools. The choice has to agree with the array CurrentPage returns, or
    // the picture shown would not be that of the item unlocked.
    const std::vector<const Sprite*>* pictures =
        currentCollection <= 1 ? &ToolsSprites
                               : (currentCollection == 2 ? &StickersSprites : &ColorsSprites);
    // Flags and pictures can differ in length, so the index is checked here against the flags and
    // again below against the pictures.
    if (page.flags && rewardToGive >= 0 && rewardToGive < static_cast<int>(page.flags->size()))
        (*page.flags)[static_cast<size_t>(rewardToGive)] = true;
    if (RewardIcon) {
        Transform& icon = RewardIcon->transform();
        TweenManager& tw = world().Tweens();
        // The breathing of an earlier reward loops without end on this same icon and would fight
        // the new pop if left running.
        tw.Kill(icon);
        icon.SetLocalScale({0.5f, 0.5f, 0.5f});
        icon.SetLocalEulerAngles({0, 0, 0});
        if (rewardToGive >= 0 && rewardToGive < static_cast<int>(pictures->size()))
            RewardIcon->sprite = (*pictures)[static_cast<size_t>(rewardToGive)];
        // Comes after the picture is set, because the native size is that of the current sprite.
        RewardIcon->SetNativeSize();
        // The icon pops from 0.5 to 0.9 in a second, after a tenth of a second's wait, and then
        // breathes between 0.9 and 1.1 until the next reward kills the loop.
        tw.Scale(icon, 0.9f, 1.0f)
            .SetDelay(0.1f)
            .SetEase(Ease::OutBack)
            .OnComplete(*this, [&tw, &icon] {
                // Keyed on the icon inside the reward panel: the breathing dies with it.
                tw.Scale(icon, 1.1f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutQuad);
            });
    }
    PlayRewardClip();
}

// ShowRewardPanel changes the flag but not the page, so the new item turns from black to its
// colours here; the unlock buttons are judged again too, in case it was the last one.
void MenuManager::OK_Collection() {
    UpdateCollectionItemsStatus();
    SetActive(RewardPanel, false);
    PlayClip(uiBtnClip, false);
}

void MenuManager::OpenCoinsPanel() {
    ShowPanel(Coins_Panel, CoinsPopUp);
}

void MenuManager::CloseCoinsPanel() {
    HidePanel(Coins_Panel, CoinsPopUp);
}

// Plays no click of its own: AddCoins and PayOffer start the reward clip just before calling it.
// An amount of 500 reads "500 CASH" with "EARNED" on the next line.
void MenuManager::ShowCoinsEarnedPanel(int coinsEarned) {
    SetActive(CoinsRewardPanel, true);
    PanelPulse::Pulse(world().Tweens(), CoinsRewardIcon);
    if (CoinsEarnedText) CoinsEarnedText->SetText(std::to_string(coinsEarned) + " CASH \nEARNED");
}

void MenuManager::CloseCoinsEarnedPanel() {
    PanelPulse::PulseAndHide(*this, world().Tweens(), CoinsRewardIcon, CoinsRewardPanel);
}

// The switches are set up anew at each opening, before the panel becomes visible.
void MenuManager::OpenSettings() {
    if (settingsHandler) settingsHandler->SetupThings();
    ShowPanel(Settings_Panel, SettingsPopUp);
    settingClosed = false;
}

void MenuManager::CloseSettings() {
    if (std::exchange(settingClosed, true)) return;
    HidePanel(Settings_Panel, SettingsPopUp);
}

// --- sounds and particles -------------------------------------------------------------------

void MenuManager::PlayClip(const AudioClip* clip, bool loop) {
    // Menu clicks share source 0, so a new clip replaces the one still playing there. Without an
    // audio manager or that source the call does nothing.
    AudioSource* source = AudioManager::instance ? AudioManager::instance->Source(0) : nullptr;
    if (!source) return;
    if (loop) {
        StartCoroutine(LoopedClip(clip));
        return;
    }
    source->loop = false;
    source->SetClip(clip);
    source->Play();
}

// Plays the clip on source 0 for one clip length and then takes it off. The source is looked up
// again after the wait, because the audio manager may be gone by then; a null clip waits zero
// seconds.
Routine MenuManager::LoopedClip(const AudioClip* clip) {
    if (AudioSource* source =
            AudioManager::instance ? AudioManager::instance->Source(0) : nullptr) {
        source->loop = true;
        source->SetClip(clip);
        source->Play();
    }
    co_await WaitForSeconds{clip ? clip->Length() : 0.0f};
    if (AudioSource* source = AudioManager::instance ? AudioManager::instance->Source(0) : nullptr)
        source->SetClip(nullptr);
}

void MenuManager::PlayClipCar(const AudioClip* clip, bool loop, float timeDur) {
    AudioManager::PlayTimed(1, clip, loop, timeDur);
}

void MenuManager::PlayRewardClip() {
    AudioManager::PlayRandomClip(world().random(), rewardClips, 2);
}

void MenuManager::PlayRewardClipGarage() {
    AudioManager::PlayRandomClip(world().random(), rewardClipsGarage, 2);
}

void MenuManager::PlayUIBtnClip() {
    PlayClip(uiBtnClip, false);
}
// The -1 stands in place of a duration, the same value CarTapLatch passes when it has no clip to
// measure.
void MenuManager::SpinSound() {
    PlayClipCar(spinWheelClip, false, -1);
}

// Switches the object on first, since HideStarBurstParticles leaves it inactive after each burst.
void MenuManager::ShowStarBurstParticles(Vec3 targetPos) {
    if (!starBurstParticles) return;
    starBurstParticles->gameObject().SetActive(true);
    starBurstParticles->transform().SetPosition(targetPos);
    starBurstParticles->Play();
    // Called by name after 1.5 seconds, so the string must match the method registered in reflect.
    Invoke("HideStarBurstParticles", kStarBurstTime);
}

void MenuManager::HideStarBurstParticles() {
    if (!starBurstParticles) return;
    starBurstParticles->Stop();
    starBurstParticles->gameObject().SetActive(false);
}

// The frame of the press only sets doShow; the particles start on the next frame in which the
// pointer is neither pressed anew nor released, and follow it until release. A press and release
// on neighbouring frames therefore shows nothing.
void MenuManager::Update() {
    if (world().BackPressed()) Back();
    const PointerState& p = world().pointer();
    if (p.down) {
        doShow = true;
    } else if (p.up) {
        doShow = false;
        HideTouch();
    } else if (doShow) {
        ShowTouch();
    } else {
        HideTouch();
    }
}

// Runs on every held frame. isPlaying lets Play happen once per touch, while the position is
// updated each time.
void MenuManager::ShowTouch() {
    if (!touchParticles) return;
    if (!isPlaying) {
        touchParticles->Play();
        isPlaying = true;
    }
    if (Camera* cam = world().mainCamera) {
        // Only x and y of the world point are kept, which holds the particles at z 0. The point is
        // set as a local position, so their parent must sit at the origin, unrotated and at scale
        // 1.
        const Vec3 w = cam->ScreenToWorldPoint(
            {world().pointer().position.x, world().pointer().position.y, 0});
        touchParticles->transform().SetLocalPosition({w.x, w.y, 0});
    }
}

// Also runs on every idle frame, so Stop is called only while the particles really play. Clearing
// isPlaying lets the next touch start them again.
void MenuManager::HideTouch() {
    isPlaying = false;
    if (touchParticles && touchParticles->isPlaying()) touchParticles->Stop();
}

// The strings here are the names by which members are found. Invoke uses "MoveCar" and
// "HideStarBurstParticles" in this class, so renaming either means changing the registration and
// the call together.
void MenuManager::reflect(TypeBuilder<MenuManager>& t) {
    t.Base<Behaviour>()
        .Field("settingsHandler", &MenuManager::settingsHandler)
        .Field("GameplaySceneIndex", &MenuManager::GameplaySceneIndex)
        .Field("Coins_Panel", &MenuManager::Coins_Panel)
        .Field("CoinsPopUp", &MenuManager::CoinsPopUp)
        .Field("CoinsRewardPanel", &MenuManager::CoinsRewardPanel)
        .Field("CoinsRewardIcon", &MenuManager::CoinsRewardIcon)
        .Field("CoinTexts", &MenuManager::CoinTexts)
        .Field("CoinsEarnedText", &MenuManager::CoinsEarnedText)
        .Field("Settings_Panel", &MenuManager::Settings_Panel)
        .Field("SettingsPopUp", &MenuManager::SettingsPopUp)
        .Field("Quit_Panel", &MenuManager::Quit_Panel)
        .Field("QuitPopUp", &MenuManager::QuitPopUp)
        .Field("BackButtons", &MenuManager::BackButtons)
        .Field("SpinWheel_Panel", &MenuManager::SpinWheel_Panel)
        .Field("SpinWheelPopUp", &MenuManager::SpinWheelPopUp)
        .Field("DR_Manager", &MenuManager::DR_Manager)
        .Field("DailyReward_Panel", &MenuManager::DailyReward_Panel)
        .Field("DailyRewardPopUp", &MenuManager::DailyRewardPopUp)
        .Field("Collections_Panel", &MenuManager::Collections_Panel)
        .Field("MetaGarage_Panel", &MenuManager::MetaGarage_Panel)
        .Field("MetaGarageUnlocked_Notification", &MenuManager::MetaGarageUnlocked_Notification)
        .Field("MetaGarageUnlocked_NotificationPopUp",
               &MenuManager::MetaGarageUnlocked_NotificationPopUp)
        .Field("metaGarageBtn", &MenuManager::metaGarageBtn)
        .Field("spinWheelBtn", &MenuManager::spinWheelBtn)
        .Field("spinWheelAlertIcon", &MenuManager::spinWheelAlertIcon)
        .Field("metaGarageLocked", &MenuManager::metaGarageLocked)
        .Field("metaGarageUnlocked", &MenuManager::metaGarageUnlocked)
        .Field("touchParticles", &MenuManager::touchParticles)
        .Field("starBurstParticles", &MenuManager::starBurstParticles)
        .Field("AllCars", &MenuManager::AllCars)
        .Field("StageBar", &MenuManager::StageBar)
        .Field("blinkTime", &MenuManager::blinkTime)
        .Field("blinkDelay", &MenuManager::blinkDelay)
        .Field("currentCar", &MenuManager::currentCar)
        .Field("carsUnlocked", &MenuManager::carsUnlocked)
        .Field("CollectionsHolder", &MenuManager::CollectionsHolder)
        .Field("CollectionTools", &MenuManager::CollectionTools)
        .Field("CollectionStickers", &MenuManager::CollectionStickers)
        .Field("CollectionColors", &MenuManager::CollectionColors)
        .Field("totalCollections", &MenuManager::totalCollections)
        .Field("currentCollection", &MenuManager::currentCollection)
        .Field("RewardPanel", &MenuManager::RewardPanel)
        .Field("RewardIcon", &MenuManager::RewardIcon)
        .Field("ToolsSprites", &MenuManager::ToolsSprites)
        .Field("StickersSprites", &MenuManager::StickersSprites)
        .Field("ColorsSprites", &MenuManager::ColorsSprites)
        .Field("leftCollectionBtn", &MenuManager::leftCollectionBtn)
        .Field("rightCollectionBtn", &MenuManager::rightCollectionBtn)
        .Field("UnlockByAdBtn", &MenuManager::UnlockByAdBtn)
        .Field("UnlockByCoinBtn", &MenuManager::UnlockByCoinBtn)
        .Field("AdsWatchedText", &MenuManager::AdsWatchedText)
        .Field("AdsWatchedText2", &MenuManager::AdsWatchedText2)
        .Field("uiBtnClip", &MenuManager::uiBtnClip)
        .Field("playBtnClip", &MenuManager::playBtnClip)
        .Field("closeBtnClip", &MenuManager::closeBtnClip)
        .Field("carMoveClip", &MenuManager::carMoveClip)
        .Field("spinWheelClip", &MenuManager::spinWheelClip)
        .Field("rewardClips", &MenuManager::rewardClips)
        .Field("rewardClipsGarage", &MenuManager::rewardClipsGarage)
        .Field("carTapClip", &MenuManager::carTapClip)
        .Field("doShow", &MenuManager::doShow)
        .Field("isPlaying", &MenuManager::isPlaying)
        .Field("drGotOpened", &MenuManager::drGotOpened)
        .Field("carReached", &MenuManager::carReached)
        .Field("carSFXPlaying", &MenuManager::carSFXPlaying)
        .Field("settingClosed", &MenuManager::settingClosed)
        .Field("spinWheelClosed", &MenuManager::spinWheelClosed)
        .Field("dailyRewardClosed", &MenuManager::dailyRewardClosed)
        .Field("collectionsClosed", &MenuManager::collectionsClosed)
        .Field("metaGarageClosed", &MenuManager::metaGarageClosed)
        .Field("quitClosed", &MenuManager::quitClosed)
        .Field("coinsToAdd", &MenuManager::coinsToAdd)
        .Field("adsToWatch", &MenuManager::adsToWatch)
        .Field("adsToWatch2", &MenuManager::adsToWatch2)
        .Field("adsWatched", &MenuManager::adsWatched)
        .Field("adsWatched2", &MenuManager::adsWatched2)
        .Method("MoveCar", &MenuManager::MoveCar)
        .Method("CarSFXPlay", &MenuManager::CarSFXPlay)
        .Method("LoadGameplay", &MenuManager::LoadGameplay)
        .Method("OpenQuit", &MenuManager::OpenQuit)
        .Method("CloseQuit", &MenuManager::CloseQuit)
        .Method("Back", &MenuManager::Back)
        .Method("QuitGame", &MenuManager::QuitGame)
        .Method("OpenSpinWheel", &MenuManager::OpenSpinWheel)
        .Method("CloseSpinWheel", &MenuManager::CloseSpinWheel)
        .Method("OpenDailyReward", &MenuManager::OpenDailyReward)
        .Method("CloseDailyReward", &MenuManager::CloseDailyReward)
        .Method("OpenMetaGarage", &MenuManager::OpenMetaGarage)
        .Method("CloseMetaGarage", &MenuManager::CloseMetaGarage)
        .Method("CloseMetaGarageNotificationPanel", &MenuManager::CloseMetaGarageNotificationPanel)
        .Method("OpenCollections", &MenuManager::OpenCollections)
        .Method("CloseCollections", &MenuManager::CloseCollections)
        .Method("LeftCollections", &MenuManager::LeftCollections)
        .Method("RightCollections", &MenuManager::RightCollections)
        .Method("UnlockRandomByAd", &MenuManager::UnlockRandomByAd)
        .Method("UnlockRandomByCoins", &MenuManager::UnlockRandomByCoins)
        .Method("OK_Collection", &MenuManager::OK_Collection)
        .Method("OpenCoinsPanel", &MenuManager::OpenCoinsPanel)
        .Method("CloseCoinsPanel", &MenuManager::CloseCoinsPanel)
        .Method("ShowCoinsEarnedPanel", &MenuManager::ShowCoinsEarnedPanel)
        .Method("CloseCoinsEarnedPanel", &MenuManager::CloseCoinsEarnedPanel)
        .Method("OpenSettings", &MenuManager::OpenSettings)
        .Method("CloseSettings", &MenuManager::CloseSettings)
        .Method("UnlockCoinsByWatchinAd", &MenuManager::UnlockCoinsByWatchinAd)
        .Method("UnlockCoinsByWatchinAd2", &MenuManager::UnlockCoinsByWatchinAd2)
        .Method("UnlockCoinsByWatchinAd3", &MenuManager::UnlockCoinsByWatchinAd3)
        .Method("AddCoins", &MenuManager::AddCoins)
        .Method("AddCoins2", &MenuManager::AddCoins2)
        .Method("AddCoins3", &MenuManager::AddCoins3)
        .Method("PlayUIBtnClip", &MenuManager::PlayUIBtnClip)
        .Method("SpinSound", &MenuManager::SpinSound)
        .Method("PlayRewardClip", &MenuManager::PlayRewardClip)
        .Method("PlayRewardClipGarage", &MenuManager::PlayRewardClipGarage)
        .Method("HideStarBurstParticles", &MenuManager::HideStarBurstParticles);
}

}  // namespace carspa
