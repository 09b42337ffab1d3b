#pragma once
// The coin balance shown over the reward panels. It reads the save record every frame; when
// the balance grows while it is on screen, coins fly from the reward that paid them (the
// first active object of `origins`) to `icon`, and the number counts up as they land, so the
// player sees the reward arrive. It is on screen while any of `showWith` is active; hidden,
// it simply follows the balance.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class Text;
class AudioSource;
struct AudioClip;

class CoinCounter : public Behaviour {
  public:
    GameObject* body = nullptr;  ///< the counter's visuals
    Text* amountText = nullptr;
    GameObject* icon = nullptr;            ///< where the coins land; it bumps on each
    std::vector<GameObject*> showWith;     ///< panels the counter appears over
    std::vector<GameObject*> origins;      ///< where coins fly from, first active one wins
    std::vector<GameObject*> flyingCoins;  ///< inactive coin pictures, children of this object
    float flightTime = 0.7f;               ///< seconds per coin
    float stagger = 0.07f;                 ///< seconds between coins
    AudioSource* landAudio = nullptr;      ///< plays `landClip` as the first coin lands
    const AudioClip* landClip = nullptr;

    /// The number on screen (the balance, or where the count-up has reached).
    int Shown() const { return shown_; }

    void Start() override;
    void Update() override;
    static void reflect(TypeBuilder<CoinCounter>& t);

  private:
    bool OnScreen() const;
    void Fly(int from);
    void SetShown(int value);
    /// Screen point to this object's child space (children anchored at its centre).
    bool ToLocal(const GameObject& target, Vec3& out) const;

    int shown_ = 0;
    int target_ = 0;
    int rollFrom_ = 0;
    double rollStart_ = 0, rollEnd_ = 0;
};

}  // namespace carspa
