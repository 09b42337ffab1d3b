#pragma once
// The simulated ad networks' full-screen rewarded video, drawn by the game on a top-most
// canvas of its own that survives scene loads: marked as an ad, a short animated commercial
// with a countdown and a progress bar, and a close button. Watching to the end reports
// completion (the network then grants the reward); the close button ends it, and before the
// end that grants nothing. The game's sound is ducked while it is up, and the full-screen
// backdrop takes every press, so nothing underneath can be touched.
#include <array>
#include <functional>
#include <string>

#include "ads/GameDrawnScreen.hpp"
#include "core/Behaviour.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class Button;
class Image;
class Text;
class Transform;
class World;

class RewardedVideoOverlay : public Behaviour, public OneOnScreen<RewardedVideoOverlay> {
  public:
    struct Request {
        std::string network;                ///< shown beside the ad mark
        float duration = 5;                 ///< seconds of video
        std::function<void()> onCompleted;  ///< the video played to its end
        std::function<void()> onClosed;     ///< the close button, at any time
    };

    /// Sort order of the overlay's canvas: above every scene canvas.
    static constexpr int kSortingOrder = 30000;
    /// Game sound is this many dB quieter while a video plays.
    static constexpr float kDuckDecibels = 20;

    /// Puts a video up. Only one at a time: the networks check Current() first.
    static RewardedVideoOverlay& Show(World& world, Request request);

    bool Finished() const { return finished_; }
    float Elapsed() const { return elapsed_; }
    float Duration() const { return request_.duration; }
    Button& CloseButton() const { return *close_; }
    /// The close button's action: ends the video and takes the overlay down.
    void Close();

    void Update() override;
    void OnDestroy() override;

    static void reflect(TypeBuilder<RewardedVideoOverlay>& t) {
        t.Base<Behaviour>().Method("Close", &RewardedVideoOverlay::Close);
    }

  private:
    void Build();
    void Animate();
    void Duck(bool on);

    Request request_;
    float elapsed_ = 0;
    bool finished_ = false;
    bool closed_ = false;
    bool ducked_ = false;
    float savedMusicDb_ = 0, savedSfxDb_ = 0;

    Sprite car_, wheel_, bubble_, sparkle_, badge_, closeSprite_, barBack_, barFill_, panel_;
    Image* sky_ = nullptr;
    Image* fill_ = nullptr;
    Image* closeImage_ = nullptr;
    Text* countdown_ = nullptr;
    Text* slogan_ = nullptr;
    Button* close_ = nullptr;
    GameObject* endCard_ = nullptr;
    Transform* carTransform_ = nullptr;
    std::array<Transform*, 2> wheels_{};
    std::array<Transform*, 10> bubbles_{};
    std::array<Transform*, 5> sparkles_{};
    int shownSecond_ = -1;
    int shownSlogan_ = -1;
};

}  // namespace carspa
