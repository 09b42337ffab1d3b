#pragma once
// The player's own garage in the menu: eight items (wall, tools holder, poster, light, floor,
// chair, shelf, table), each drawn at its level from `garageSaveData` of the save file. An
// upgrade costs 250 coins, or a rewarded video while the player has fewer. A paid upgrade
// raises the level at once (so a save in between never holds a payment without its upgrade)
// and shows a notice naming the item; dismissing the notice shows the new picture with a pop,
// a star burst and the garage's reward sound. An item at its top level has no button. The
// menu's burst particles play in the world, under this full-screen panel, so the panel shows
// its own burst: a star picture over the item that pops out and fades.
#include <string>
#include <vector>

#include "core/Behaviour.hpp"
#include "menu/GarageItemInventory.hpp"

namespace carspa {

class Button;
class Image;
class Text;
struct Sprite;

/// The garage items, in the order of the save file and of the upgrade buttons.
enum class GarageItemType { BG = 0, ToolsHolder, Poster, Light, Floor, Chair, Shelf, Table };

class MetaGarageManager : public Behaviour {
  public:
    static constexpr int kUpgradePrice = 250;

    GarageItemInventory Inventory;
    std::vector<Button*> UpgradeButtons;     ///< 8; button k upgrades item type k
    std::vector<GameObject*> AD_Icons;       ///< 8; the video badge on button k
    const Sprite* UpgradeImage = nullptr;    ///< the buttons' look when coins pay
    const Sprite* UpgradeAdImage = nullptr;  ///< and when a video does
    std::vector<Image*> BGs;                 ///< every image showing the wall
    Image* ToolsHolder = nullptr;
    Image* Poster = nullptr;
    Image* Light = nullptr;
    Image* Floor = nullptr;
    Image* Chair = nullptr;
    Image* Shelf = nullptr;
    Image* Table = nullptr;
    GameObject* NotificationPanel = nullptr;
    GameObject* NotificationPopUp = nullptr;
    Text* NotificationText = nullptr;
    Image* StarBurst = nullptr;  ///< the panel's own burst, drawn over the items; hidden at rest
    int rewardNo = 0;            ///< the item type of the upgrade in progress

    /// The notice of item type `type`, e.g. "Poster Upgraded"; empty outside 0..7.
    static std::string NoticeText(int type);

    void UpgradeItem(int itemType);
    void HideNotificationPopUp();
    void UpgradeAll();
    void ResetAll();
    void SetupGarage();
    void ContinueToUpgrade();
    void ShowNotificationPopUp(const std::string& textVal);
    void AnimateGarageItems();

    void OnEnable() override;
    void OnDisable() override;
    static void reflect(TypeBuilder<MetaGarageManager>& t);

  private:
    Image* ItemImage(int type) const;
    void PulseNotice();
    void PlayStarBurst(const Image* item);
    void HideStarBurst();
    bool noticeUp_ = false;  ///< an upgrade is waiting for its notice to be dismissed
};

}  // namespace carspa
