#pragma once
// The seven-day reward calendar of the menu. Each claim grants the day's tool (tools 0..6)
// and starts a 24-hour wait on the wall clock (UTC) before the next day may be claimed; the
// first day may be claimed at once after installation. While a reward waits the menu's
// button pulses with a badge; while the player must wait the panel counts down. A rewarded
// video claims the waiting day at once and restarts the wait from then.
//
// Day progress is "DailyRewardToGive" (rewards claimed so far, it keeps counting) and the
// time of the last claim "LastPlayedTimeFORDR" (the save code's invariant date text). After
// the seventh claim a new week starts at day 1, which waits its 24 hours like every other
// day: only a player who has never claimed may claim without waiting.
#include <chrono>
#include <string_view>
#include <vector>

#include "ads/Statics.hpp"
#include "core/Behaviour.hpp"
#include "menu/DRData.hpp"
#include "persistence/PrefKeys.hpp"

namespace carspa {

class Button;
class Image;
class Text;
struct Sprite;

class DailyRewardManager : public Behaviour {
  public:
    static constexpr int kDays = 7;
    static constexpr std::chrono::hours kWait{24};
    static constexpr std::string_view LastPlayedKey = PrefKeys::LastPlayedTimeFORDR.name;

    Text* timeRemainingText = nullptr;
    Button* claimButton = nullptr;
    Button* claimNextButton = nullptr;  ///< "watch a video to claim now", shown while waiting
    std::chrono::system_clock::time_point lastPlayed = std::chrono::system_clock::time_point::min();
    int rewardToGive = 0;          ///< day index of the next reward, 0..6
    std::vector<DR_DATA> All_DRs;  ///< the seven slots, index = day - 1
    GameObject* DR_Button = nullptr;
    GameObject* AlertIcon = nullptr;
    GameObject* RewardPanel = nullptr;
    Image* RewardIcon = nullptr;
    std::vector<const Sprite*> RewardSprites;  ///< by day index
    GameObject* AdIcon = nullptr;              ///< a video badge; always hidden
    GA_EventType eventType = GA_EventType::None;

    void PanelOpenSetup();
    /// Whether a reward may be claimed now. Also shows it: the badge and the button's pulse,
    /// the countdown, and the current slot's lock.
    bool CanClaimReward();
    void ClaimReward();
    /// The reward of the "watch a video to claim now" button: the waiting day at once.
    void ClaimReward2X();
    /// Asks for the rewarded video whose reward is ClaimReward2X.
    void ClaimNextByVideo();
    void OK();

    void LoadPersistedData();
    void SaveLastPlayedTime();
    void UpdateRewardButtonState();
    void SetupUI();
    void GrantReward();
    void ShowRewardPanel();
    void NextDay();

    /// The countdown's text for `remaining`: "hh:mm:ss", the hours being hours of the day.
    static std::string FormatCountdown(std::chrono::seconds remaining);

    void Awake() override;
    void Start() override;
    static void reflect(TypeBuilder<DailyRewardManager>& t);

  private:
    Routine KeepCheckingStatus();
    int ClaimedSoFar() const;
    void AddClaim();
    void StopButtonPulse();
    Vec3 iconRestScale_ = Vec3::One();
    bool loaded_ = false;  ///< LoadPersistedData and SetupUI have run
};

}  // namespace carspa
