#pragma once
// The level's step sequencer: drives the car in, raises the ramp, offers the level's tool
// steps one after another, retires each finished tool, advances the view bar, and hands the
// finished level to GameManager::Complete. One per level object; `instance` is the active one.
#include <string_view>
#include <vector>

#include "core/Behaviour.hpp"
#include "level/CountedStepTool.hpp"
#include "level/ToolData.hpp"

namespace carspa {

class Image;
class Button;
class SpriteRenderer;
struct AudioClip;

class LevelManager : public Behaviour {
  public:
    static LevelManager* instance;
    /// A drive (MoveCar) starts its sound at once and moves the car over the last 1.5 s.
    static constexpr float kDriveDelay = 1.0f, kDriveTime = 1.5f;
    static constexpr float kDriveSeconds = kDriveDelay + kDriveTime;

    GameObject* CAR = nullptr;
    bool rotateTyres = true;
    GameObject* Tire1 = nullptr;
    GameObject* Tire2 = nullptr;
    Vec3 CarLeftPOS{}, CarRampPOS{}, CarRightPOS{}, CarUpPOS{}, CarDownPOS{};
    GameObject* RAMP = nullptr;
    Vec3 RAMPUpPOS{}, RAMPDownPOS{};
    GameObject* RAMP2 = nullptr;
    Vec3 RAMPUpPOS2{}, RAMPDownPOS2{};
    SpriteRenderer* StickerPlaceholder = nullptr;
    std::vector<const Sprite*> Stickers;
    SpriteRenderer* BodyPlaceholder = nullptr;
    std::vector<const Sprite*> BodyColor;
    SpriteRenderer* Tire1Placeholder = nullptr;
    SpriteRenderer* Tire2Placeholder = nullptr;
    std::vector<const Sprite*> TireSprites;
    std::vector<GameObject*> EngineObjs;
    std::vector<GameObject*> OtherObjs;
    std::vector<ToolData> AllTools;
    GameObject* TargetButtonHolderPOS = nullptr;
    GameObject* TargetToolPOS = nullptr;
    int currentTool = 0;
    GameObject* LevelDataParent = nullptr;
    Image* FadeImg = nullptr;
    Button* NextBTN = nullptr;
    Button* SkipBTN = nullptr;  ///< optional
    // Counted cleaning steps: how many items of each kind the level has (scene) and how many
    // have been reported cleared (from 0, never reset within a level).
    int totalBodyDirts = 0, totalTireDirts = 0, totalWindowsMud = 0, totalMuds = 0;
    int totalFlatTyres = 0;
    int BodyDirtsDone = 0, TireDirtsDone = 0, WindowsMudDone = 0, MudsDone = 0;
    int FlatTyresDone = 0;
    int toolsDone = 0;
    /// Drag tools of the counted steps: 0 body dirt, 1 tyre dirt, 2 window mud, 3 mud, 4 flat tyre.
    std::vector<CountedStepTool*> BDTools;
    std::vector<const AudioClip*> audioClips;  ///< 0: car drive, 1: bubbles
    int currentToolIndex = 0;
    int currentToolSprite = 0;

    // Car movement.
    void MoveCar(Vec3 target, bool rotate);
    void MoveUpRamp();
    void MoveDownRamp();
    void MoveUpRamp2();
    void MoveDownRamp2();
    // Steps.
    void ResetTools();
    void SelectTool(int index);
    void SetToolSprite(int index);
    void ToolDone();
    void EngineDone();
    void engineExecution();
    void GoForward();
    void UpdateLevelBar();
    void IntroduceToolButtonHolder(int index);
    void MoveOutToolButtonHolder(int index, float delay);
    void ShowNextBtn();
    void HideNextBtn();
    void ShowSkipBtn();
    void HideSkipBtn();
    /// Keeps back the next step the level reaches: its tray, caption and OnOffered wait for
    /// OfferHeldStep (a step worked in a view the car has yet to reach, say). The tray of the
    /// step before still leaves on time.
    void HoldNextStep();
    /// Offers the step kept back by HoldNextStep now; called before that step is reached, it
    /// lets the step be offered on time.
    void OfferHeldStep();
    /// True while a step is kept back, waiting for OfferHeldStep.
    bool StepHeld() const { return held_.to >= 0; }
    void LevelComplete();
    // Decoration choices.
    void SelectSticker(int index);
    void SelectColor(int index);
    void SelectTire(int index);

    // Counted cleaning steps: listeners of the items' completion events. Each counts one item;
    // the report that reaches the kind's total keeps the kind's tool where it is let go and
    // finishes the step with ToolDone.
    void BodyDirtCleared();
    void TireDirtCleared();
    void WindowsMudCleared();
    void MudsCleared();
    void FlatTyreFixed();

    int StepCount() const { return static_cast<int>(AllTools.size()); }

    void Awake() override;
    void OnDestroy() override;
    static void reflect(TypeBuilder<LevelManager>& t);

  private:
    Routine StartSequence();
    Routine CarDrive(Vec3 target, bool rotate);
    Routine SelectToolSequence(int index);
    Routine CompletionSequence();
    void StepAdvance();
    void SlideInHolder(int index, float delay);
    bool HolderOnScreen(int index) const;
    float LeaveHolder(int index);
    void HandOverHolder(int from, int to, bool showEngine);
    void ShowCaption(int index);
    void HideCaption(int index);
    void MarkChoice(std::string_view method, int index);
    void CelebrateStep();
    void MoveWithRamp(Vec3 carTarget, GameObject* ramp, Vec3 rampTarget);
    void FadeThrough(bool toEngine, bool finishStep);
    void PopIn(Button& button);
    void PopOut(Button& button);
    bool ShowChoice(SpriteRenderer* placeholder, const std::vector<const Sprite*>& sprites,
                    int index);

    // The hold on the next offer (HoldNextStep) and the offer it keeps back.
    struct HeldOffer {
        int from = -1, to = -1;
        bool showEngine = false;
    };
    bool holdNextOffer_ = false;
    HeldOffer held_;
};

}  // namespace carspa
