// The settings panel in both shipped scenes, on the virtual clock: the stored switches, the
// mixer levels they set (also on a scene's first frame), the panel's open and close, and the
// two links, whose addresses come only from the scene content.
#include <gtest/gtest.h>

#include "audio/SettingsHandler.hpp"
#include "audio/VibrationManager.hpp"
#include "level/GameManager.hpp"
#include "menu/MenuManager.hpp"
#include "persistence/PrefKeys.hpp"
#include "render/Button.hpp"
#include "support/ShippedScene.hpp"

namespace carspa {
namespace {

using testing::kGameplayScene;
using testing::kMenuScene;

// One scene's controller, whichever it is.
struct Controller {
    SettingsHandler* handler = nullptr;
    GameObject* panel = nullptr;
    // Plain function pointers suffice because the lambdas capture nothing. They look up Instance
    // when called, unlike the two pointers above, which are copied once and belong to the scene
    // loaded at that time.
    void (*open)() = nullptr;
    void (*close)() = nullptr;
};

// Reads the static Instance of the scene's controller, so the scene must be loaded first. Any
// value other than kMenuScene is taken to be the gameplay scene.
Controller ControllerOf(int scene) {
    if (scene == kMenuScene) {
        MenuManager* m = MenuManager::Instance;
        return {m->settingsHandler, m->Settings_Panel,
                [] { MenuManager::Instance->OpenSettings(); },
                [] { MenuManager::Instance->CloseSettings(); }};
    }
    GameManager* g = GameManager::Instance;
    return {g->settingsHandler, g->Settings_Panel, [] { GameManager::Instance->OpenSettings(); },
            [] { GameManager::Instance->CloseSettings(); }};
}

// The parameter is the scene to load, so every TEST_P below runs once against the menu's
// controller and once against the gameplay one, with a new ShippedScene each time.
class SettingsInScene : public ::testing::TestWithParam<int> {
  protected:
    // Loads the scene and runs one frame before fetching the controller. It is a void helper and
    // not a constructor because the ASSERT macros need a function that returns void. Tests that
    // must set preferences before the scene loads do without it.
    void Start() {
        scene.Load(GetParam());
        scene.Frames(1);
        c = ControllerOf(GetParam());
        ASSERT_NE(c.handler, nullptr);
        ASSERT_NE(c.panel, nullptr);
    }
    IPrefs& prefs() { return scene.world.prefs(); }
    // Uses the state in the hierarchy, so a toggle inside a closed panel counts as hidden even if
    // its own flag is on. A null object also counts as hidden, which is why the tests pair the
    // button that must be hidden with a check that its partner is shown.
    bool Shown(GameObject* go) const { return go && go->activeInHierarchy(); }

    testing::ShippedScene scene;
    Controller c;
};

// No preference is written here, so the switches must read as on when their keys are absent. On
// means -10 dB for music but 0 dB for effects.
TEST_P(SettingsInScene, FreshInstallShowsEverySwitchOnAndSetsTheMixer) {
    Start();
    c.open();
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_TRUE(Shown(c.handler->MusicOnBtn) && !Shown(c.handler->MusicOffBtn));
    EXPECT_TRUE(Shown(c.handler->SoundOnBtn) && !Shown(c.handler->SoundOffBtn));
    EXPECT_TRUE(Shown(c.handler->HapticOnBtn) && !Shown(c.handler->HapticOffBtn));
    EXPECT_FLOAT_EQ(scene.Decibels(MixerGroup::Music), -10);
    EXPECT_FLOAT_EQ(scene.Decibels(MixerGroup::Sfx), 0);
}

TEST_P(SettingsInScene, EachSwitchStoresItsValueAndSetsItsMixerLevel) {
    Start();
    c.open();
    struct Case {
        void (*press)(SettingsHandler&);
        IntPrefKey key;
        int stored;
        // False for the haptic rows, which have no mixer level; their group and db values only
        // fill the struct and are not compared.
        bool mixer;
        MixerGroup group;
        float db;
    } cases[] = {
        {[](SettingsHandler& h) { h.TurnOffMusic(); }, PrefKeys::Music, 0, true, MixerGroup::Music,
         -80},
        {[](SettingsHandler& h) { h.TurnOnMusic(); }, PrefKeys::Music, 1, true, MixerGroup::Music,
         -10},
        {[](SettingsHandler& h) { h.TurnOffSound(); }, PrefKeys::Sound, 0, true, MixerGroup::Sfx,
         -80},
        {[](SettingsHandler& h) { h.TurnOnSound(); }, PrefKeys::Sound, 1, true, MixerGroup::Sfx, 0},
        {[](SettingsHandler& h) { h.TurnOffHaptic(); }, PrefKeys::Haptic, 0, false, MixerGroup::Sfx,
         0},
        {[](SettingsHandler& h) { h.TurnOnHaptic(); }, PrefKeys::Haptic, 1, false, MixerGroup::Sfx,
         0},
    };
    // The rows share one scene and run in order, so the state carries over. Each switch goes off
    // and then on, which makes both rows a real change from the state before: music goes from its
    // initial -10 to -80 and back to -10.
    for (const Case& k : cases) {
        k.press(*c.handler);
        EXPECT_EQ(PrefKeys::Get(prefs(), k.key), k.stored) << k.key.name;
        if (k.mixer) {
            EXPECT_FLOAT_EQ(scene.Decibels(k.group), k.db) << k.key.name;
        }
    }
}

TEST_P(SettingsInScene, PressingTheShownToggleFlipsItWithAClick) {
    Start();
    c.open();
    scene.world.Advance(0.5f);
    const std::string click = "button_click";  // uiBtnClip in the menu, commonBtnClip in play
    // The count is taken after the panel has opened, so a click sound made by opening it is not
    // counted among the three presses below.
    const int clicks = scene.Plays(click);
    // The button shown while music is on is the one that turns it off. Pressing it swaps the pair,
    // so the next press has to go to MusicOffBtn.
    c.handler->MusicOnBtn->GetComponent<Button>()->Click();
    EXPECT_EQ(PrefKeys::Get(prefs(), PrefKeys::Music), 0);
    EXPECT_TRUE(Shown(c.handler->MusicOffBtn) && !Shown(c.handler->MusicOnBtn));
    c.handler->MusicOffBtn->GetComponent<Button>()->Click();
    EXPECT_EQ(PrefKeys::Get(prefs(), PrefKeys::Music), 1);
    c.handler->HapticOnBtn->GetComponent<Button>()->Click();
    EXPECT_EQ(PrefKeys::Get(prefs(), PrefKeys::Haptic), 0);
    // Three presses were made: music off, music on and haptics off. Each must add exactly one
    // click sound.
    EXPECT_EQ(scene.Plays(click), clicks + 3);
}

TEST_P(SettingsInScene, SoundOffSurvivesReopeningAndStrangeStoredValuesCountAsOff) {
    Start();
    c.open();
    scene.world.Advance(0.5f);
    c.handler->TurnOffSound();
    c.close();
    scene.world.Advance(0.5f);
    EXPECT_FALSE(Shown(c.panel));
    // Written while the panel is closed, so the value can only show up if opening reads the
    // preferences again. 5 is neither 0 nor 1: the switch must come up as off, and the stored
    // value must be brought back to 0.
    PrefKeys::Set(prefs(), PrefKeys::Music, 5);
    c.open();
    EXPECT_TRUE(Shown(c.handler->SoundOffBtn) && !Shown(c.handler->SoundOnBtn));
    EXPECT_EQ(PrefKeys::Get(prefs(), PrefKeys::Sound), 0);
    EXPECT_FLOAT_EQ(scene.Decibels(MixerGroup::Sfx), -80);
    EXPECT_TRUE(Shown(c.handler->MusicOffBtn));
    EXPECT_EQ(PrefKeys::Get(prefs(), PrefKeys::Music), 0);
}

TEST_P(SettingsInScene, TwoQuickClosesGiveOneCloseSoundAndTheHideWaitsForThePulse) {
    Start();
    c.open();
    scene.world.Advance(0.5f);
    // Timeline from the first close: the second close comes at 0.1 s, the panel must still be
    // visible at 0.1 + 0.2 = 0.3 s, and it must be gone at 0.45 s. The hide therefore has to fall
    // between those last two moments, and the second close must add no sound.
    const int before = scene.Plays("close_button");
    c.close();
    scene.world.Advance(0.1f);
    c.close();
    scene.world.Advance(0.2f);
    EXPECT_TRUE(Shown(c.panel));
    scene.world.Advance(0.15f);
    EXPECT_FALSE(Shown(c.panel));
    EXPECT_EQ(scene.Plays("close_button"), before + 1);
}

TEST_P(SettingsInScene, MusicStoredOffIsSilentFromTheFirstFrame) {
    // The preferences go in before the scene loads, so the scene has to pick them up by itself; no
    // switch is pressed and no panel is opened in this test.
    PrefKeys::Set(prefs(), PrefKeys::Music, 0);
    PrefKeys::Set(prefs(), PrefKeys::Sound, 0);
    scene.audio.SetGroupDecibels(MixerGroup::Music, 0);  // what an earlier scene may have left
    scene.Load(GetParam());
    // Clearing after the load leaves only the first frame's calls in the record, so the first
    // entry checked below is the first thing that frame asked of the audio.
    scene.audio.ClearCalls();
    scene.Frames(1);
    EXPECT_FLOAT_EQ(scene.Decibels(MixerGroup::Music), -80);
    EXPECT_FLOAT_EQ(scene.Decibels(MixerGroup::Sfx), -80);
    // The level is set before the first note: the mixer line comes before any play.
    const auto& calls = scene.audio.Calls();
    // Guards the front() call below, which is undefined on an empty list.
    ASSERT_FALSE(calls.empty());
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // entry begins with "group".
    EXPECT_EQ(calls.front().rfind("group", 0), 0u) << calls.front();
}

TEST_P(SettingsInScene, LinksOpenOnlyTheAddressesSetInTheScene) {
    Start();
    c.handler->RateUs();
    c.handler->PrivacyPolicy();
    // This has to stop the test on failure, because the next lines index both entries.
    ASSERT_EQ(scene.device.openedUrls.size(), 2u);
    EXPECT_EQ(scene.device.openedUrls[0],
              "https://play.google.com/store/apps/details?id=com.carspa.game");
    EXPECT_EQ(scene.device.openedUrls[1], "https://carspa.example.com/privacy");

    // Whatever ends up in the fields, nothing but the listing or an http(s) page opens.
    c.handler->storePackageId = "com.carspa&id=evil";
    // The package id above carries an extra query parameter and this address has a script scheme.
    // Both calls must be refused without opening anything, so the count stays at the 2 from the
    // valid links.
    c.handler->privacyPolicyUrl = "javascript:alert(1)";
    c.handler->RateUs();
    c.handler->PrivacyPolicy();
    EXPECT_EQ(scene.device.openedUrls.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothScenes, SettingsInScene, ::testing::Values(kMenuScene, kGameplayScene),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // Names the two instances Menu and Gameplay in the test output in
                             // place of their index. GoogleTest accepts only letters, digits and
                             // underscores in such names, and they must be unique.
                             return i.param == kMenuScene ? std::string("Menu")
                                                          : std::string("Gameplay");
                         });

// Asks for vibration by both routes, the manager's pulse and the controller's device vibration,
// which the recorder keeps apart as presets and vibrations. The wait of 1.5 s leaves time for a
// delayed second tap, so one that slipped past the switch would be recorded.
TEST(SettingsInGameplay, HapticsOffSilencesPulsesAndTheDeviceVibration) {
    testing::ShippedScene scene;
    scene.Load(kGameplayScene);
    scene.Frames(1);
    GameManager::Instance->settingsHandler->TurnOffHaptic();
    VibrationManager::instance->SingleVibration();
    GameManager::Instance->VibrateIt();
    scene.world.Advance(1.5f);
    EXPECT_TRUE(scene.haptics.presets.empty());
    EXPECT_EQ(scene.haptics.vibrations, 0u);
}

// StoreListingUrl signals a refused id with an empty string, hence the comparison with !c.ok. An
// id needs at least two parts joined by dots, with no empty part and none starting with a digit:
// "a.b" passes, while "carspa", "com..x" and "com.2x" do not. Underscores and later digits are
// allowed; slashes, question marks and spaces are refused.
TEST(SettingsLinks, StoreIdentifiersAndWebAddresses) {
    struct Id {
        const char* id;
        bool ok;
    } ids[] = {{"com.carspa.game", true}, {"a.b", true},        {"com.car_spa2.x", true},
               {"carspa", false},         {"", false},          {".com.x", false},
               {"com..x", false},         {"com.x.", false},    {"com.2x", false},
               {"com.x/../y", false},     {"com.x?y=1", false}, {"com.x y", false}};
    for (const Id& c : ids)
        EXPECT_EQ(SettingsHandler::StoreListingUrl(c.id).empty(), !c.ok) << c.id;
    struct Url {
        const char* url;
        bool ok;
    } urls[] = {{"https://example.com/privacy", true},
                {"HTTP://example.com", true},
                {"https://", false},
                {"file:///etc/passwd", false},
                {"javascript:alert(1)", false},
                {"https://exa mple.com", false},
                {"https://example.com/\n", false},
                {"example.com", false},
                {"", false},
                {"httpx://example.com", false}};
    for (const Url& c : urls) EXPECT_EQ(SettingsHandler::IsWebAddress(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace carspa
