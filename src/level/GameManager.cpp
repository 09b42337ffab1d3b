/*
 * Runs the gameplay scene: it switches on the level chosen in the prefs, drives the bars, sounds
 * and particles, and leads the player from a finished level through the rewards. Complete starts
 * that chain with a delayed OpenClaimTool; ClaimRandomTool then opens the spin wheel the first
 * time and the tip jar afterwards, and a jar that is not yet full leads back to the menu.
 * randomTool carries the offered tool from one step to the next, and canClaim lets a full jar pay
 * once. Scene changes go through index, which is set just before LoadScene.
 */
#include "level/GameManager.hpp"

#include <cmath>
#include <exception>

#include "ads/RewardedVideoRequest.hpp"
#include "ads/Statics.hpp"
#include "audio/AudioManager.hpp"
#include "audio/Haptics.hpp"
#include "audio/SettingsHandler.hpp"
#include "audio/VibrationManager.hpp"
#include "core/Camera.hpp"
#include "core/Ease.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "level/LevelManager.hpp"
#include "menu/PanelPulse.hpp"
#include "persistence/PrefKeys.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/AudioSource.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/ParticleSystem.hpp"
#include "render/RenderTweens.hpp"

namespace carspa {

// Set in Awake and cleared in OnDestroy, so users must expect null when no GameManager is alive.
GameManager* GameManager::Instance = nullptr;

namespace {
constexpr int kLevelCoins = 250;
constexpr int kTipCoins = 1000;
constexpr float kClaimToolDelay = 4.0f;
constexpr float kTipJarStep = 0.33f;
constexpr float kTipJarReturnDelay = 6.0f;
constexpr float kFillDelay = 1.5f, kFillTime = 3.0f;

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
// Progress that counts down is turned round: with 0.25 still left, |0.25 - 1| fills 0.75 of the
// bar.
float BarValue(float progress, bool isZeroToOne) {
    return isZeroToOne ? progress : std::fabs(progress - 1.0f);
}

// The image is also handed over as the tween's target, which lets DisableProgressBar stop a
// running fill by naming the image.
Tween FillTo(TweenManager& tw, Image* img, float v, float duration) {
    return tw.FloatTo(
        img, [img] { return img->fillAmount; }, [img](float f) { img->fillAmount = f; }, v,
        duration);
}
}  // namespace

// Switches all levels off, so that StartLevel has just one to switch on. The naming loop tests i +
// 1 < size because size() - 1 would wrap round on an empty list.
void GameManager::Awake() {
    Instance = this;
    ResetLevels();
    // Every entry but the last gets a name the ad placements look up.
    for (size_t i = 0; i + 1 < adsObjectsForNameChange.size(); ++i)
        if (adsObjectsForNameChange[i])
            adsObjectsForNameChange[i]->SetName("Rew" + std::to_string(i));
}

// The level starts a moment in (the first one for a stored car that is not a level, as
// StartLevel plays it); its art is made while the scene loads.
void GameManager::ShowsSoon(std::vector<GameObject*>& soon) const {
    // Repeats the choice made in StartLevel, including the fall back to level 0. Both must change
    // together, or the art of the wrong level is made ready.
    int level = PrefKeys::Get(world().prefs(), PrefKeys::SelectedCar);
    if (level < 0 || level >= static_cast<int>(AllLevels.size()) || !AllLevels[level]) level = 0;
    if (!AllLevels.empty() && AllLevels[level]) soon.push_back(&AllLevels[level]->gameObject());
}

void GameManager::OnDestroy() {
    // Another GameManager may have taken Instance in its own Awake by now; its pointer must
    // survive the end of this one.
    if (Instance == this) Instance = nullptr;
}

void GameManager::Start() {
    // The stored switches before the music starts, so "Music" off is silent from the first frame.
    if (settingsHandler) settingsHandler->SetupThings();
    StartCoroutine(StartSequence());
}

Routine GameManager::StartSequence() {
    if (AudioManager::instance) AudioManager::instance->ChangeMusic();
    // Until this wait ends no level has been switched on here and currentLevel has not been read
    // from the prefs.
    co_await WaitForSeconds{0.05f};
    StartLevel();
    if (ProgressFiller) ProgressFiller->fillAmount = 0;
    if (ViewFiller) ViewFiller->fillAmount = 0;
}

void GameManager::ResetLevels() {
    for (LevelManager* level : AllLevels)
        if (level) level->gameObject().SetActive(false);
}

void GameManager::StartLevel() {
    currentLevel = PrefKeys::Get(world().prefs(), PrefKeys::SelectedCar);
    if (currentLevel < 0 || currentLevel >= static_cast<int>(AllLevels.size()) ||
        !AllLevels[currentLevel]) {
        // The menu only stores valid indexes, but a hand-edited store or a --pref must not
        // leave the player on an empty scene.
        Log::Error("SelectedCar " + std::to_string(currentLevel) +
                   " is not a level of this scene (" + std::to_string(AllLevels.size()) +
                   " levels); playing the first car");
        // From here currentLevel differs from the stored SelectedCar. Complete works from
        // currentLevel, so unlocks follow the car that was really played.
        currentLevel = 0;
        if (AllLevels.empty() || !AllLevels[0]) return;
    }
    AllLevels[currentLevel]->gameObject().SetActive(true);
    // A level beyond the end of a sprite list keeps the picture the bar already has.
    if (ViewBg && currentLevel < static_cast<int>(ViewBgSprites.size()))
        ViewBg->sprite = ViewBgSprites[currentLevel];
    if (ViewFiller && currentLevel < static_cast<int>(ViewFillerSprites.size()))
        ViewFiller->sprite = ViewFillerSprites[currentLevel];
}

void GameManager::Home() {
    StartCoroutine(HomeSequence());
}

void GameManager::Update() {
    if (world().BackPressed()) Back();
}

void GameManager::Back() {
    if (LoadingCanvas && LoadingCanvas->activeInHierarchy()) return;  // already on the way out
    // A button that takes the press ends the matter here; the panels and the way to the menu are
    // considered only when none did.
    if (ClickFirstOnScreen(BackButtons)) return;
    // The complete panel and the panels after it lead on by themselves; leaving there would
    // lose the rewards still to come.
    for (GameObject* panel : {Complete_Panel, ClaimTool_Panel, SpinWheel_Panel, TipJarCanvas})
        if (panel && panel->activeInHierarchy()) return;
    PlayCommonBtnClip();
    GotoMenu();
}

Routine GameManager::HomeSequence() {
    co_await WaitForSeconds{0.1f};
    // Must be the scene that GotoMenuSequence announces with ExpectScene, or the wrong one is got
    // ready during the wait.
    index = 1;
    LoadScene();
}

void GameManager::GotoMenu() {
    StartCoroutine(GotoMenuSequence());
}

Routine GameManager::GotoMenuSequence() {
    // Back tests this canvas, so from here on the key is ignored and cannot start a second trip to
    // the menu during the wait.
    SetActive(LoadingCanvas, true);
    world().ExpectScene(1);  // got ready behind the loading canvas (Home loads scene 1)
    // HomeSequence adds its own 0.1 s, so the scene changes about 4.1 s after GotoMenu is called.
    co_await WaitForSeconds{4.0f};
    StartCoroutine(HomeSequence());
}

void GameManager::Restart() {
    StartCoroutine(RestartSequence());
}

Routine GameManager::RestartSequence() {
    // The scene is announced first, which gives it the 5 s of the wait below to get ready.
    world().ExpectScene(world().ActiveSceneIndex());
    VibrateIt();
    PlayClip(commonBtnClip, false, -1);
    co_await WaitForSeconds{5.0f};
    index = world().ActiveSceneIndex();
    LoadScene();
}

// Loads whatever index holds, so a caller sets index first, as HomeSequence and RestartSequence
// do.
void GameManager::LoadScene() {
    world().LoadScene(index);
}

void GameManager::Complete() {
    SetActive(Complete_Panel, true);
    SetActive(UI_Panel, false);
    // The prefs count levels from 1 and currentLevel counts from 0: the first car gives n = 1 and
    // is reported as "Level1".
    int n = currentLevel + 1;
    IPrefs& prefs = world().prefs();
    // A failure while reporting must not cost the player the unlocks and coins below, so a
    // standard exception ends here and the method goes on.
    try {
        if (PrefKeys::FirstTime(prefs, PrefKeys::CLevel(n)))
            Statics::GA_LevelComplete("Level" + std::to_string(n));
    } catch (const std::exception&) {
    }
    // Only finishing the newest car moves the lock: with 3 unlocked, car 3 raises the count to 4,
    // while playing car 1 again changes nothing.
    if (PrefKeys::Get(prefs, PrefKeys::CarsUnlocked) == n)
        PrefKeys::Set(prefs, PrefKeys::CarsUnlocked, n + 1);
    if (currentLevel == 0) PrefKeys::Set(prefs, PrefKeys::ComingFromGameplay, 1);
    if (currentLevel == 1) {
        // Raised from 0 only. Any other stored value is kept, so finishing this level again does
        // not set it back to 1.
        if (PrefKeys::Get(prefs, PrefKeys::ShowFirstMetaGaragePopUp) == 0)
            PrefKeys::Set(prefs, PrefKeys::ShowFirstMetaGaragePopUp, 1);
        PrefKeys::Set(prefs, PrefKeys::MetaGarageUnlocked, 1);
    }
    DisableProgressBar();
    // The offer opens 4 s from now, but the level's coins are added in this call and do not depend
    // on what the player does with the offer.
    Invoke("OpenClaimTool", kClaimToolDelay);
    if (SaveSystem::Instance) SaveSystem::Instance->DataFields.AddCoins(kLevelCoins);
    PlayCompleteClip();
}

// Completion rewards ---------------------------------------------------------------------

void GameManager::OpenClaimTool() {
    SetActive(ClaimTool_Panel, true);
    const ClaimToolGameplay* offer = ChooseToolOffer();
    if (!offer) {
        // Nothing valid to offer: the player still gets the rest of the chain.
        Log::Error(
            "claim-tool panel: All_ToolsSprites has no entry with a valid ToolsIndex; skipping the "
            "offer");
        // -1 fails the range check in ClaimRandomTool, so no tool is granted, while the rest of
        // that method still opens the wheel or the jar.
        randomTool = -1;
        SetActive(ClaimTool_Panel, false);
        ClaimRandomTool();
        return;
    }
    // This is the index into the save record's Tools, not the position in All_ToolsSprites;
    // ClaimRandomTool applies it to Tools directly.
    randomTool = offer->ToolsIndex;
    if (ToolPlaceholder) ToolPlaceholder->sprite = offer->ToolsSprite;
    AnimateCloud();
    SetActive(Complete_Panel, false);
    PlayRewardClip();
}

// A tool the player does not own, drawn at random; the first entry when every tool is owned.
// Entries whose ToolsIndex is not a tool of the save file are logged and never offered.
const ClaimToolGameplay* GameManager::ChooseToolOffer() {
    const std::vector<bool>* owned =
        SaveSystem::Instance ? &SaveSystem::Instance->DataFields.Tools : nullptr;
    // Without a save record the count is 0, so every entry fails the range test below, owned is
    // never dereferenced and the result is null.
    const int toolCount = owned ? static_cast<int>(owned->size()) : 0;
    const ClaimToolGameplay* firstValid = nullptr;
    std::vector<int> candidates;
    for (size_t i = 0; i < All_ToolsSprites.size(); ++i) {
        const int tool = All_ToolsSprites[i].ToolsIndex;
        Log::Info("Tool Index => " + std::to_string(tool));
        if (tool < 0 || tool >= toolCount) {
            Log::Error("All_ToolsSprites[" + std::to_string(i) + "].ToolsIndex " +
                       std::to_string(tool) + " is not a tool (0.." +
                       std::to_string(toolCount - 1) + "); skipped");
            continue;
        }
        if (!firstValid) firstValid = &All_ToolsSprites[i];
        // Candidates are positions in All_ToolsSprites, not tool indexes. If entries 0, 1 and 2
        // offer tools 4, 2 and 7 and only tool 2 is missing, the list holds just 1.
        if (!(*owned)[static_cast<size_t>(tool)]) candidates.push_back(static_cast<int>(i));
    }
    if (candidates.empty()) return firstValid;
    try {
        for (int p : candidates) Log::Info("INDEXES => " + std::to_string(p));
        // The draw relies on Range leaving out its upper bound: three candidates need a result
        // from 0 to 2.
        const int position = candidates[static_cast<size_t>(
            world().random().Range(0, static_cast<int>(candidates.size())))];
        Log::Info("NNNN => " + std::to_string(position));
        // The pointer goes into the vector itself, so it holds only as long as All_ToolsSprites is
        // not resized.
        return &All_ToolsSprites[static_cast<size_t>(position)];
    } catch (const std::exception&) {
        Log::Error("SOMETHING DANGEROUS HAPPENED");
        return firstValid;
    }
}

// The cloud pops in, then sways and breathes for as long as the panel is up.
void GameManager::AnimateCloud() {
    if (!ClaimPanel_Cloud) return;
    TweenManager& tw = world().Tweens();
    Transform& cloud = ClaimPanel_Cloud->transform();
    // The sway below loops without end, so one left from an earlier opening has to go before the
    // cloud pops in again.
    tw.Kill(cloud);
    cloud.SetLocalScale(Vec3{0, 0, 0});
    // Starting at -5 degrees makes the later yoyo to 5 swing evenly about upright. The scale
    // likewise ends its pop at 0.8 and then breathes between 0.8 and 0.9.
    cloud.SetLocalEulerAngles({0, 0, -5});
    // The captured references name the world's tween manager and the cloud's transform, not locals
    // of this method, so they are still valid when the pop ends a second later.
    tw.Scale(cloud, 0.8f, 1.0f).SetEase(Ease::OutBack).OnComplete(*this, [&tw, &cloud] {
        tw.LocalRotateZ(cloud, 5, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
        tw.Scale(cloud, 0.9f, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
    });
}

void GameManager::ClaimRandomTool() {
    // The range is checked again because randomTool may be -1, the mark for a panel that had
    // nothing to offer.
    if (SaveSystem::Instance && randomTool >= 0 &&
        randomTool < static_cast<int>(SaveSystem::Instance->DataFields.Tools.size()))
        SaveSystem::Instance->DataFields.Tools[static_cast<size_t>(randomTool)] = true;
    SetActive(ClaimTool_Panel, false);
    ShowBurstParticles();
    SetActive(Complete_Panel, false);
    IPrefs& prefs = world().prefs();
    // The wheel comes up once per store of prefs. The mark is set before it opens, so the next
    // call goes to the tip jar even if the wheel is never spun.
    if (PrefKeys::Get(prefs, PrefKeys::SpinWheelShownInGameplay) != 0) {
        OpenTipJarPanel();
    } else {
        PrefKeys::Set(prefs, PrefKeys::SpinWheelShownInGameplay, 1);
        OpenSpinWheel();
    }
}

void GameManager::OpenSpinWheel() {
    SetActive(SpinWheel_Panel, true);
    PlayClip(commonBtnClip, false, -1);
}

void GameManager::CloseSpinWheel() {
    PlayClip(closeBtnClip, false, -1);
    SetActive(SpinWheel_Panel, false);
}

void GameManager::ShowFiller(int i, float fill) {
    // Only the upper end and a null entry are tested; i must not be negative. The callers here
    // pass 0 to 2.
    if (i >= static_cast<int>(CashFillers.size()) || !CashFillers[static_cast<size_t>(i)]) return;
    Image& filler = *CashFillers[static_cast<size_t>(i)];
    // A fill still running on this image would overwrite the amount set on the next line.
    world().Tweens().Kill(&filler);
    filler.fillAmount = fill;
    filler.gameObject().SetActive(true);
}

// Shows filler `i` empty and fills it once the coins have started to drop in.
Tween GameManager::FillCashFiller(int i) {
    ShowFiller(i, 0);
    // ShowFiller passes over a missing filler in silence, so the test is repeated before the image
    // is dereferenced. The empty Tween tells OpenTipJarPanel that no completion will follow.
    if (i >= static_cast<int>(CashFillers.size()) || !CashFillers[static_cast<size_t>(i)])
        return {};
    // The fill begins after 1.5 s and ends at 4.5 s, inside the 6 s that OpenTipJarPanel waits
    // before GotoMenu.
    return RenderTweens::FillAmount(*CashFillers[static_cast<size_t>(i)], 1, kFillTime)
        .SetDelay(kFillDelay);
}

void GameManager::OpenTipJarPanel() {
    // Everything the branches below may show is hidden first, so each of them only has to switch
    // on what its own state needs.
    canClaim = false;
    SetActive(ClaimYourTipsTxt, false);
    SetActive(ClaimBtnTipJar, false);
    SetActive(NoThanksBtnTipJar, false);
    SetActive(TipJarCanvas, true);
    for (Image* filler : CashFillers)
        if (filler) filler->gameObject().SetActive(false);

    SaveDataFields* data = SaveSystem::Instance ? &SaveSystem::Instance->DataFields : nullptr;
    if (!data) {
        Log::Error("tip jar: no save record; going back to the menu");
        Invoke("GotoMenu", kTipJarReturnDelay);
        return;
    }
    // The step is added on every opening, also for a full jar left unpaid: 0.99 becomes 1.32,
    // which still counts as full.
    data->percentage += kTipJarStep;
    const float p = data->percentage;
    if (p < 0.4f) {
        SetActive(TipJarParticles, true);
        FillCashFiller(0);
        Invoke("GotoMenu", kTipJarReturnDelay);
    } else if (p > 0.4f && p < 0.7f) {
        SetActive(TipJarParticles, true);
        ShowFiller(0, 1);
        FillCashFiller(1);
        Invoke("GotoMenu", kTipJarReturnDelay);
    } else if (data->tipJarAvailability) {
        // A full jar that was neither paid nor given up: offered again at once.
        for (int i = 0; i < 3; ++i) ShowFiller(i, 1);
        canClaim = true;
        SetActive(ClaimBtnTipJar, true);
        SetActive(NoThanksBtnTipJar, true);
        SetActive(ClaimYourTipsTxt, true);
    } else {
        SetActive(TipJarParticles, true);
        // Recorded before the fill has played. If the player leaves the jar now, the next opening
        // takes the branch above and offers it at once.
        data->tipJarAvailability = true;
        SetActive(ClaimYourTipsTxt, true);
        ShowFiller(0, 1);
        ShowFiller(1, 1);
        // The buttons come when the last third is full; the tween dies with its filler.
        GameObject* claim = ClaimBtnTipJar;
        GameObject* noThanks = NoThanksBtnTipJar;
        Tween fill = FillCashFiller(2);
        // An inactive tween means there is no third filler to fill. Its completion would never
        // come, so the buttons must appear right away.
        if (fill.IsActive()) {
            fill.OnComplete(*this, [claim, noThanks] {
                SetActive(claim, true);
                SetActive(noThanks, true);
            });
        } else {
            SetActive(claim, true);
            SetActive(noThanks, true);
        }
        // The claim is open from now on, although the buttons are still hidden while the last
        // third fills.
        canClaim = true;
    }
}

void GameManager::ClaimTipJar() {
    // The tips come through GiveTipReward if the video is watched to its end; otherwise the
    // full jar simply stays on screen with its buttons.
    RequestRewardedVideo(*this, &GameManager::GiveTipReward);
}

void GameManager::GiveTipReward() {
    // One payment per full jar: a second reward for the same jar (another video started
    // from the panel still open underneath) pays nothing.
    if (!canClaim || !SaveSystem::Instance) {
        Log::Info("tip jar: no full jar on offer; reward ignored");
        return;
    }
    // Closed before the payment, so that a repeated reward stops at the test above. The jar is
    // emptied too, and its next opening starts again at 0.33.
    canClaim = false;
    SaveDataFields& data = SaveSystem::Instance->DataFields;
    data.tipJarAvailability = false;
    data.percentage = 0;
    data.AddCoins(kTipCoins);
    SetActive(ClaimBtnTipJar, false);
    SetActive(NoThanksBtnTipJar, false);
    SetActive(TipRewardCanvas, true);
    if (TipRewardIcon) {
        Transform& icon = TipRewardIcon->transform();
        world().Tweens().Kill(icon);
        // Scaled to zero first, so that the icon pops in from nothing each time the reward is
        // shown.
        icon.SetLocalScale(Vec3{0, 0, 0});
        world().Tweens().Scale(icon, 1.0f, 1.0f).SetEase(Ease::OutBack);
    }
    PlayRewardClip();
}

// Clears the same jar state as GiveTipReward but pays no coins, then leaves for the menu.
void GameManager::DiscardTipJar() {
    canClaim = false;
    if (SaveSystem::Instance) {
        SaveSystem::Instance->DataFields.tipJarAvailability = false;
        SaveSystem::Instance->DataFields.percentage = 0;
    }
    SetActive(TipJarCanvas, false);
    GotoMenu();
}

void GameManager::UpdateProgressBar(float progress, bool isZeroToOne) {
    SetActive(ProgressBar, true);
    if (ProgressFiller)
        FillTo(world().Tweens(), ProgressFiller, BarValue(progress, isZeroToOne), 0.5f);
}

void GameManager::DisableProgressBar() {
    if (ProgressFiller) {
        // A fill still running would write its own value over the reset, so it is stopped first.
        world().Tweens().Kill(ProgressFiller);
        ProgressFiller->fillAmount = 0;
    }
    SetActive(ProgressBar, false);
}

void GameManager::UpdateViewBar(float progress, bool isZeroToOne) {
    SetActive(ViewBar, true);
    // The fill takes 0.5 s, so the finished bar stays on show for about another second before it
    // is hidden.
    if (progress >= 1.0f) Invoke("DisableViewBar", 1.5f);
    if (ViewFiller) FillTo(world().Tweens(), ViewFiller, BarValue(progress, isZeroToOne), 0.5f);
}

void GameManager::DisableViewBar() {
    SetActive(ViewBar, false);
    if (ViewFiller) ViewFiller->fillAmount = 0;
}

void GameManager::PlayClip(const AudioClip* clip, bool loop, float timeDur) {
    AudioManager::PlayTimed(0, clip, loop, timeDur);
}
// The wheel's sound goes through index 1 and the button clips through index 0, which keeps the two
// apart.
void GameManager::PlayClip2ndSource(const AudioClip* clip, bool loop, float timeDur) {
    AudioManager::PlayTimed(1, clip, loop, timeDur);
}

void GameManager::PlayCommonBtnClip() {
    PlayClip(commonBtnClip, false, -1);
}
void GameManager::PlayNextBtnClip() {
    PlayClip(nextBtnClip, false, -1);
}
void GameManager::PlayGridBtnClip() {
    PlayClip(gridBtnClip, false, -1);
}
void GameManager::SpinSound() {
    PlayClip2ndSource(spinWheelClip, false, -1);
}

void GameManager::PlayRewardClip() {
    AudioManager::PlayRandomClip(world().random(), rewardClips, 1);
}

void GameManager::PlayCompleteClip() {
    AudioManager::PlayRandomClip(world().random(), completeClips, 2);
}

// Takes the clip off the first effects source only; the other sources are left alone. A missing
// manager or source makes this a no-op.
void GameManager::DisablePlay() {
    AudioManager* am = AudioManager::instance;
    if (am && !am->SFX_Sources.empty() && am->SFX_Sources[0]) am->SFX_Sources[0]->SetClip(nullptr);
}

void GameManager::VibrateIt() {
    // At most one pulse in 2 s: canVibrate stays false until ResetVibrate runs. A call in between
    // is dropped, not queued, and so is one made while the haptic pref is not 1.
    if (!canVibrate || PrefKeys::Get(world().prefs(), PrefKeys::Haptic) != 1) return;
    Haptics::Get().Vibrate();
    canVibrate = false;
    Invoke("ResetVibrate", 2.0f);
}

void GameManager::ResetVibrate() {
    canVibrate = true;
}

void GameManager::Show() {
    if (!canShowParticles || !touchParticles) return;
    // Play is called once per touch, while the position below follows the pointer on every call.
    // Hide clears the flag, so the next touch starts the particles again.
    if (!isPlaying) {
        touchParticles->Play();
        isPlaying = true;
    }
    if (Camera* cam = world().mainCamera) {
        Vec2 p = world().pointer().position;
        Vec3 w = cam->ScreenToWorldPoint({p.x, p.y, 0});
        touchParticles->transform().SetLocalPosition({w.x, w.y, 0});
    }
}

void GameManager::Hide() {
    isPlaying = false;
    if (touchParticles) touchParticles->Stop();
}

void GameManager::ShowBurstParticles() {
    // A burst asked for while another is running is dropped; the flag comes back when
    // BurstSequence has waited its 1.5 s.
    if (!canShowBurstParticles) return;
    StartCoroutine(BurstSequence());
}

Routine GameManager::BurstSequence() {
    canShowBurstParticles = false;
    if (burstParticles) {
        // The end of the last burst left this object inactive, so it has to be switched on before
        // Play.
        burstParticles->gameObject().SetActive(true);
        burstParticles->Play();
    }
    if (burstAudio && !burstClips.empty()) {
        burstAudio->SetClip(
            burstClips[world().random().Range(0, static_cast<int>(burstClips.size()))]);
        burstAudio->Play();
    }
    if (VibrationManager::instance) VibrationManager::instance->SingleVibration();
    co_await WaitForSeconds{1.5f};
    canShowBurstParticles = true;
    if (burstParticles) {
        burstParticles->gameObject().SetActive(false);
        burstParticles->Stop();
    }
    if (burstAudio) burstAudio->Stop();
}

void GameManager::OpenSettings() {
    if (settingsHandler) settingsHandler->SetupThings();
    SetActive(Settings_Panel, true);
    PanelPulse::Pulse(world().Tweens(), SettingsPopUp);
    PlayClip(commonBtnClip, false, -1);
    settingClosed = false;
}

void GameManager::CloseSettings() {
    // A second tap while the popup is on its way out must not start the closing pulse and sound
    // again. OpenSettings clears the flag.
    if (settingClosed) return;
    settingClosed = true;
    PanelPulse::PulseAndHide(*this, world().Tweens(), SettingsPopUp, Settings_Panel);
    PlayClip(closeBtnClip, false, -1);
}

// The names passed to Invoke in this file (OpenClaimTool, GotoMenu, DisableViewBar, ResetVibrate)
// are registered as methods here. The compiler does not check those strings, so a rename has to
// change both places.
void GameManager::reflect(TypeBuilder<GameManager>& t) {
    t.Base<Behaviour>()
        .Field("AllLevels", &GameManager::AllLevels)
        .Field("settingsHandler", &GameManager::settingsHandler)
        .Field("Settings_Panel", &GameManager::Settings_Panel)
        .Field("SettingsPopUp", &GameManager::SettingsPopUp)
        .Field("UI_Panel", &GameManager::UI_Panel)
        .Field("LoadingCanvas", &GameManager::LoadingCanvas)
        .Field("Complete_Panel", &GameManager::Complete_Panel)
        .Field("ClaimTool_Panel", &GameManager::ClaimTool_Panel)
        .Field("ClaimPanel_Cloud", &GameManager::ClaimPanel_Cloud)
        .Field("ToolPlaceholder", &GameManager::ToolPlaceholder)
        .Field("SpinWheel_Panel", &GameManager::SpinWheel_Panel)
        .Field("All_ToolsSprites", &GameManager::All_ToolsSprites)
        .Field("commonBtnClip", &GameManager::commonBtnClip)
        .Field("gridBtnClip", &GameManager::gridBtnClip)
        .Field("nextBtnClip", &GameManager::nextBtnClip)
        .Field("closeBtnClip", &GameManager::closeBtnClip)
        .Field("spinWheelClip", &GameManager::spinWheelClip)
        .Field("rewardClips", &GameManager::rewardClips)
        .Field("completeClips", &GameManager::completeClips)
        .Field("touchParticles", &GameManager::touchParticles)
        .Field("canShowParticles", &GameManager::canShowParticles)
        .Field("burstParticles", &GameManager::burstParticles)
        .Field("burstAudio", &GameManager::burstAudio)
        .Field("burstClips", &GameManager::burstClips)
        .Field("canShowBurstParticles", &GameManager::canShowBurstParticles)
        .Field("ProgressBar", &GameManager::ProgressBar)
        .Field("ProgressFiller", &GameManager::ProgressFiller)
        .Field("ViewBar", &GameManager::ViewBar)
        .Field("ViewBg", &GameManager::ViewBg)
        .Field("ViewFiller", &GameManager::ViewFiller)
        .Field("ViewBgSprites", &GameManager::ViewBgSprites)
        .Field("ViewFillerSprites", &GameManager::ViewFillerSprites)
        .Field("currentLevel", &GameManager::currentLevel)
        .Field("randomTool", &GameManager::randomTool)
        .Field("TipJarCanvas", &GameManager::TipJarCanvas)
        .Field("TipJarParticles", &GameManager::TipJarParticles)
        .Field("CashFillers", &GameManager::CashFillers)
        .Field("TipRewardCanvas", &GameManager::TipRewardCanvas)
        .Field("TipRewardIcon", &GameManager::TipRewardIcon)
        .Field("ClaimYourTipsTxt", &GameManager::ClaimYourTipsTxt)
        .Field("ClaimBtnTipJar", &GameManager::ClaimBtnTipJar)
        .Field("NoThanksBtnTipJar", &GameManager::NoThanksBtnTipJar)
        .Field("adsObjectsForNameChange", &GameManager::adsObjectsForNameChange)
        .Field("BackButtons", &GameManager::BackButtons)
        .Field("isPlaying", &GameManager::isPlaying)
        .Field("settingClosed", &GameManager::settingClosed)
        .Field("index", &GameManager::index)
        .Field("canClaim", &GameManager::canClaim)
        .Field("canVibrate", &GameManager::canVibrate)
        .Method("StartLevel", &GameManager::StartLevel)
        .Method("ResetLevels", &GameManager::ResetLevels)
        .Method("Home", &GameManager::Home)
        .Method("Back", &GameManager::Back)
        .Method("GotoMenu", &GameManager::GotoMenu)
        .Method("Restart", &GameManager::Restart)
        .Method("LoadScene", &GameManager::LoadScene)
        .Method("Complete", &GameManager::Complete)
        .Method("DisableProgressBar", &GameManager::DisableProgressBar)
        .Method("DisableViewBar", &GameManager::DisableViewBar)
        .Method("PlayCommonBtnClip", &GameManager::PlayCommonBtnClip)
        .Method("PlayNextBtnClip", &GameManager::PlayNextBtnClip)
        .Method("PlayGridBtnClip", &GameManager::PlayGridBtnClip)
        .Method("PlayRewardClip", &GameManager::PlayRewardClip)
        .Method("PlayCompleteClip", &GameManager::PlayCompleteClip)
        .Method("SpinSound", &GameManager::SpinSound)
        .Method("DisablePlay", &GameManager::DisablePlay)
        .Method("VibrateIt", &GameManager::VibrateIt)
        .Method("ResetVibrate", &GameManager::ResetVibrate)
        .Method("Show", &GameManager::Show)
        .Method("Hide", &GameManager::Hide)
        .Method("ShowBurstParticles", &GameManager::ShowBurstParticles)
        .Method("OpenClaimTool", &GameManager::OpenClaimTool)
        .Method("ClaimRandomTool", &GameManager::ClaimRandomTool)
        .Method("OpenSpinWheel", &GameManager::OpenSpinWheel)
        .Method("CloseSpinWheel", &GameManager::CloseSpinWheel)
        .Method("OpenTipJarPanel", &GameManager::OpenTipJarPanel)
        .Method("ClaimTipJar", &GameManager::ClaimTipJar)
        .Method("GiveTipReward", &GameManager::GiveTipReward)
        .Method("DiscardTipJar", &GameManager::DiscardTipJar)
        .Method("OpenSettings", &GameManager::OpenSettings)
        .Method("CloseSettings", &GameManager::CloseSettings);
}

}  // namespace carspa
