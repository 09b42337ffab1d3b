/*
 * Draws the garage items at their saved levels and carries an upgrade from button press to new
 * picture. UpgradeItem notes the item in rewardNo and settles the price; ContinueToUpgrade, run at
 * once for coins or as the video's reward, raises the saved level and puts up the notice.
 * Dismissing it through HideNotificationPopUp leads to AnimateGarageItems, which plays the effects
 * and redraws with SetupGarage. Between payment and dismissal the save is thus one level ahead of
 * the picture, and noticeUp_ blocks further upgrades.
 */
#include "menu/MetaGarageManager.hpp"

#include <algorithm>
#include <array>
#include <exception>

#include "ads/RewardedVideoRequest.hpp"
#include "core/Camera.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/TweenManager.hpp"
#include "core/World.hpp"
#include "menu/MenuManager.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/Button.hpp"
#include "render/Image.hpp"
#include "render/Text.hpp"
#include "render/UiLayout.hpp"

namespace carspa {

namespace {
constexpr int kItems = GarageSaveData::kItemCount;
constexpr float kPopTime = 0.5f;
constexpr float kNoticePeak = 1.1f;
// One way of the notice's pulse; out and back take 0.4 s.
constexpr float kNoticeHalf = 0.2f;
// The star burst over an upgraded item: it grows out past full size, turns a little, and fades
// in its second half; 0.8 s in all.
constexpr float kBurstStartScale = 0.3f;
constexpr float kBurstPeak = 1.25f;
constexpr float kBurstGrow = 0.35f;
constexpr float kBurstFadeDelay = 0.3f;
constexpr float kBurstFade = 0.5f;
constexpr float kBurstTurn = 40.0f;

// Indexed by item type, so the order must stay that of GarageItemType.
constexpr std::array<const char*, kItems> kNotices{
    "Garage Wall Upgraded", "ToolsHolder Upgraded", "Poster Upgraded", "Light Upgraded",
    "Floor Upgraded",       "Chair Upgraded",       "Shelf Upgraded",  "Table Upgraded",
};

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// Clamps the level to the pictures there are: level 5 with three pictures gives the last, index 2.
// The empty case must leave first, since there is no valid index to clamp to.
const Sprite* Picture(const std::vector<const Sprite*>& pictures, int level) {
    if (pictures.empty()) return nullptr;
    return pictures[static_cast<size_t>(std::clamp(level, 0, int(pictures.size()) - 1))];
}

// Points into the live save data, so a write through it changes the saved levels themselves; null
// while there is no SaveSystem.
GarageSaveData* Levels() {
    return SaveSystem::Instance ? &SaveSystem::Instance->DataFields.garageSaveData : nullptr;
}

int Coins() {
    return SaveSystem::Instance ? SaveSystem::Instance->DataFields.coins : 0;
}

// Levels count from 0, so an item with four levels is at its top at 3.
bool AtTop(const GarageSaveData& g, int type) {
    return g.Current(type) >= g.Levels(type) - 1;
}
}  // namespace

std::string MetaGarageManager::NoticeText(int type) {
    return type >= 0 && type < kItems ? kNotices[static_cast<size_t>(type)] : "";
}

// Null for the wall, which is shown by the several images in BGs, and for a number outside the
// enum. Callers read null as "no single image".
Image* MetaGarageManager::ItemImage(int type) const {
    switch (static_cast<GarageItemType>(type)) {
        case GarageItemType::ToolsHolder:
            return ToolsHolder;
        case GarageItemType::Poster:
            return Poster;
        case GarageItemType::Light:
            return Light;
        case GarageItemType::Floor:
            return Floor;
        case GarageItemType::Chair:
            return Chair;
        case GarageItemType::Shelf:
            return Shelf;
        case GarageItemType::Table:
            return Table;
        case GarageItemType::BG:
            break;
    }
    return nullptr;
}

// Redraws whenever the panel is enabled, so a balance that changed while it was closed is
// reflected in the buttons.
void MetaGarageManager::OnEnable() {
    SetupGarage();
}

void MetaGarageManager::OnDisable() {
    // A panel closed mid-burst opens again without a half-faded burst.
    HideStarBurst();
}

void MetaGarageManager::HideStarBurst() {
    if (!StarBurst) return;
    // Two kills because the tweens have different targets: growth and turn run on the transform,
    // the fade on the image. A fade left running would go on dimming the next burst and hide it
    // early.
    world().Tweens().Kill(StarBurst->transform());
    world().Tweens().Kill(static_cast<const void*>(StarBurst));
    StarBurst->gameObject().SetActive(false);
}

void MetaGarageManager::PlayStarBurst(const Image* item) {
    if (!StarBurst) return;
    HideStarBurst();
    // The burst is the items' sibling, so the item's local position is where it goes; the wall
    // fills the panel and bursts at its centre.
    Transform& t = StarBurst->transform();
    const Vec3 at = item ? item->transform().LocalPosition() : Vec3{0, 0, 0};
    t.SetLocalPosition({at.x, at.y, 0});
    // An earlier burst leaves the picture enlarged, turned and transparent, so scale, angle and
    // alpha are all set back before it is shown.
    t.SetLocalScale({kBurstStartScale, kBurstStartScale, 1});
    t.SetLocalEulerAngles({0, 0, 0});
    Color c = StarBurst->color;
    c.a = 1;
    StarBurst->color = c;
    StarBurst->gameObject().SetActive(true);

    TweenManager& tweens = world().Tweens();
    tweens.Scale(t, kBurstPeak, kBurstGrow).SetEase(Ease::OutBack);
    // The turn lasts 0.3 + 0.5 = 0.8 s, ending together with the delayed fade.
    tweens.LocalRotateZ(t, kBurstTurn, kBurstFadeDelay + kBurstFade);
    Image* burst = StarBurst;
    c.a = 0;
    tweens
        .ColorTo(
            burst, [burst] { return burst->color; }, [burst](Color v) { burst->color = v; }, c,
            kBurstFade)
        .SetDelay(kBurstFadeDelay)
        .OnComplete(*this, [this] { HideStarBurst(); });
}

void MetaGarageManager::SetupGarage() {
    const GarageSaveData* g = Levels();
    if (!g) return;
    for (Image* wall : BGs)
        if (wall) wall->sprite = Picture(Inventory.BGSprites, g->currentBG);
    // Starts at 1 because type 0, the wall, was drawn through BGs just above.
    for (int type = 1; type < kItems; ++type)
        if (Image* image = ItemImage(type))
            image->sprite = Picture(Inventory.Of(type), g->Current(type));
    // The same threshold as in UpgradeItem: 249 coins show the video look, 250 the coin look. This
    // is only the look; the press reads the balance again.
    const bool byVideo = Coins() < kUpgradePrice;
    for (int k = 0; k < kItems && k < static_cast<int>(UpgradeButtons.size()); ++k) {
        Button* button = UpgradeButtons[static_cast<size_t>(k)];
        if (!button) continue;
        // Shown first and hidden below if at the top level, so a button hidden earlier comes back
        // after ResetAll.
        button->gameObject().SetActive(true);
        if (Image* look = button->gameObject().GetComponent<Image>())
            look->sprite = byVideo ? UpgradeAdImage : UpgradeImage;
        if (k < static_cast<int>(AD_Icons.size()))
            SetActive(AD_Icons[static_cast<size_t>(k)], byVideo);
        if (AtTop(*g, k)) button->gameObject().SetActive(false);
    }
}

void MetaGarageManager::UpgradeItem(int itemType) {
    // One upgrade at a time: a press while a notice is up would pay for a second upgrade
    // whose notice replaces the first.
    if (noticeUp_) return;
    GarageSaveData* g = Levels();
    if (!g || itemType < 0 || itemType >= kItems || AtTop(*g, itemType)) return;
    // Set before either way of paying, because ContinueToUpgrade takes no argument and finds the
    // item here.
    rewardNo = itemType;
    if (Coins() >= kUpgradePrice) {
        SaveSystem::Instance->DataFields.AddCoins(-kUpgradePrice);
        ContinueToUpgrade();
        return;
    }
    // If asking throws, no level has changed and noticeUp_ is still false, so the button can be
    // pressed again.
    try {
        RequestRewardedVideo(*this, &MetaGarageManager::ContinueToUpgrade);
    } catch (const std::exception& e) {
        Log::Error(std::string("garage: asking for a video failed: ") + e.what());
    }
}

// Stops at the top level: with four levels, 2 becomes 3 and 3 stays 3. The notice goes up in
// either case.
void MetaGarageManager::ContinueToUpgrade() {
    if (rewardNo < 0 || rewardNo >= kItems) return;
    // Paid: the level goes up now, the player sees it when the notice is dismissed.
    if (GarageSaveData* g = Levels())
        g->Current(rewardNo) = std::min(g->Current(rewardNo) + 1, g->Levels(rewardNo) - 1);
    noticeUp_ = true;
    ShowNotificationPopUp(NoticeText(rewardNo));
}

void MetaGarageManager::PulseNotice() {
    if (!NotificationPopUp) return;
    Transform& t = NotificationPopUp->transform();
    world().Tweens().Kill(t);
    t.SetLocalScale({1, 1, 1});
    world().Tweens().Scale(t, kNoticePeak, kNoticeHalf).SetLoops(2, LoopType::Yoyo);
}

void MetaGarageManager::ShowNotificationPopUp(const std::string& textVal) {
    SetActive(NotificationPanel, true);
    if (NotificationText) NotificationText->SetText(textVal);
    PulseNotice();
    if (MenuManager* menu = MenuManager::Instance) menu->PlayClip(menu->uiBtnClip, false);
}

void MetaGarageManager::HideNotificationPopUp() {
    if (MenuManager* menu = MenuManager::Instance) menu->PlayClip(menu->uiBtnClip, false);
    // Hides the panel before the item animates, so the effects are not played behind the notice.
    // Without a pop-up to pulse it runs at once.
    auto done = [this] {
        SetActive(NotificationPanel, false);
        AnimateGarageItems();
    };
    if (!NotificationPopUp) {
        done();
        return;
    }
    // The notice's own pulse, and when it ends the new level shows.
    Transform& t = NotificationPopUp->transform();
    world().Tweens().Kill(t);
    t.SetLocalScale({1, 1, 1});
    world()
        .Tweens()
        .Scale(t, kNoticePeak, kNoticeHalf)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(*this, done);
}

void MetaGarageManager::AnimateGarageItems() {
    // The level was raised when the upgrade was paid; this shows it.
    noticeUp_ = false;
    MenuManager* menu = MenuManager::Instance;
    Vec3 burstAt{0, 0, 0};  // the wall bursts at the world origin
    // Null for the wall, which therefore skips the pop and keeps the default burst position.
    Image* item = rewardNo >= 0 && rewardNo < kItems ? ItemImage(rewardNo) : nullptr;
    if (item) {
        // The UI image's centre, where it is on the screen, in the world the burst plays in.
        Vec2 screen;
        UiFrame frame;
        if (world().mainCamera && UiLayout::FrameOf(item->gameObject(), frame)) {
            const Rect& r = frame.rect;
            screen = frame.toScreen.Apply({r.x + r.w / 2, r.y + r.h / 2});
            burstAt = world().mainCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
            burstAt.z = 0;
        }
        // The wall and the floor change their picture without a pop.
        if (rewardNo != static_cast<int>(GarageItemType::Floor)) {
            Transform& t = item->transform();
            world().Tweens().Kill(t);
            // Grows from nothing to full size, overshooting slightly on the way; the item is
            // expected to rest at scale 1.
            t.SetLocalScale({0, 0, 0});
            world().Tweens().Scale(t, 1.0f, kPopTime).SetEase(Ease::OutBack);
        }
    }
    if (rewardNo >= 0 && rewardNo < kItems) {
        if (menu) menu->ShowStarBurstParticles(burstAt);
        PlayStarBurst(item);
    }
    if (menu) menu->PlayRewardClipGarage();
    // Swaps the picture in the same call that shrank the item to zero, so the pop reveals the new
    // one. It also refreshes the buttons: a balance of 300 is 50 after paying, which turns them to
    // the video look.
    SetupGarage();
}

// Raises the items one level each, up to their top, without payment, notice or effects.
void MetaGarageManager::UpgradeAll() {
    if (GarageSaveData* g = Levels())
        for (int k = 0; k < kItems; ++k)
            g->Current(k) = std::min(g->Current(k) + 1, g->Levels(k) - 1);
    SetupGarage();
}

// Level 0 is the starting picture; the redraw also brings back buttons hidden at the top level.
void MetaGarageManager::ResetAll() {
    if (GarageSaveData* g = Levels())
        for (int k = 0; k < kItems; ++k) g->Current(k) = 0;
    SetupGarage();
}

// Registers members under string names. ContinueToUpgrade is not among them: UpgradeItem calls it
// directly or hands it to the video request as a member pointer.
void MetaGarageManager::reflect(TypeBuilder<MetaGarageManager>& t) {
    t.Base<Behaviour>()
        .Field("Inventory", &MetaGarageManager::Inventory)
        .Field("UpgradeButtons", &MetaGarageManager::UpgradeButtons)
        .Field("AD_Icons", &MetaGarageManager::AD_Icons)
        .Field("UpgradeImage", &MetaGarageManager::UpgradeImage)
        .Field("UpgradeAdImage", &MetaGarageManager::UpgradeAdImage)
        .Field("BGs", &MetaGarageManager::BGs)
        .Field("ToolsHolder", &MetaGarageManager::ToolsHolder)
        .Field("Poster", &MetaGarageManager::Poster)
        .Field("Light", &MetaGarageManager::Light)
        .Field("Floor", &MetaGarageManager::Floor)
        .Field("Chair", &MetaGarageManager::Chair)
        .Field("Shelf", &MetaGarageManager::Shelf)
        .Field("Table", &MetaGarageManager::Table)
        .Field("NotificationPanel", &MetaGarageManager::NotificationPanel)
        .Field("NotificationPopUp", &MetaGarageManager::NotificationPopUp)
        .Field("NotificationText", &MetaGarageManager::NotificationText)
        .Field("StarBurst", &MetaGarageManager::StarBurst)
        .Field("rewardNo", &MetaGarageManager::rewardNo)
        .Method("UpgradeItem", &MetaGarageManager::UpgradeItem)
        .Method("HideNotificationPopUp", &MetaGarageManager::HideNotificationPopUp)
        .Method("UpgradeAll", &MetaGarageManager::UpgradeAll)
        .Method("ResetAll", &MetaGarageManager::ResetAll);
}

}  // namespace carspa
