#pragma once
// The prize wheel panel, in the menu scene and in the gameplay scene (after the first level's
// tool reward). A spin turns the wheel through a random total angle, at `speed` degrees per
// second and at half that speed for the last 5 % of the turn. The prize is decided by contact:
// each segment's trigger area carries its reward (SpinRewardInfo) and the pointer's tip
// (DetectReward) copies the reward of every area it enters, so the last one entered before
// the wheel stops is the tool won. Half a second after the stop the prize panel pops in and
// the tool is owned.
#include <vector>

#include "ads/Statics.hpp"
#include "core/Behaviour.hpp"

namespace carspa {

class Button;
class Image;
struct Sprite;

class SpinWheelManager : public Behaviour {
  public:
    GameObject* gameObjectToRotate = nullptr;  ///< the wheel; only its z rotation changes
    GameObject* tipOfWheel = nullptr;          ///< the pointer, which wobbles while the wheel turns
    float TargetZ = 0;                         ///< degrees: this spin's total angle
    float TargetZMin = 1000;                   ///< degrees
    float TargetZMax = 2000;                   ///< degrees
    float speed = 1;                           ///< degrees per second at full speed; must be > 0
    Button* rotateButton = nullptr;
    Button* noThanksButton = nullptr;  ///< the leave control
    bool isRotating = false;
    float newAngleZ = 0;         ///< degrees turned so far in this spin
    int rewardToGiveIndex = 0;   ///< picture of the segment last entered
    int rewardToGiveNumber = 1;  ///< tool number + 1 of that segment
    GameObject* RewardPanel = nullptr;
    GameObject* ADIcon = nullptr;  ///< shown once the first spin has been used
    Image* RewardIcon = nullptr;
    std::vector<const Sprite*> RewardSprites;  ///< prize pictures by rewardToGiveIndex
    GameObject* AdIcon = nullptr;              ///< a video badge; always hidden
    GA_EventType eventType = GA_EventType::None;

    void StartRotation();
    void OK();
    /// The prize sequence for the segment the pointer touched last.
    void GiveReward();
    void SpinWheel();
    void RotationComplete();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    static void reflect(TypeBuilder<SpinWheelManager>& t);

  private:
    Routine PrizeSequence();
    bool InMenuScene() const;
    Vec3 iconRestScale_ = Vec3::One();
};

}  // namespace carspa
