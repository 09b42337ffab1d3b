#pragma once
// The simulated consent form, drawn by the game: a full-screen dimmed card that asks for ad
// consent, with "Consent" and "Do not consent". It takes every press until answered, then
// goes. One at a time.
#include <functional>

#include "ads/GameDrawnScreen.hpp"
#include "core/Behaviour.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class Button;
class World;

class ConsentDialog : public Behaviour, public OneOnScreen<ConsentDialog> {
  public:
    /// Above the rewarded video's canvas.
    static constexpr int kSortingOrder = 30001;

    /// `answered` gets true for "Consent", false for "Do not consent".
    static ConsentDialog& Show(World& world, std::function<void(bool)> answered);

    Button& ConsentButton() const { return *consent_; }
    Button& RefuseButton() const { return *refuse_; }
    void Answer(bool consented);

    void OnDestroy() override;

    static void reflect(TypeBuilder<ConsentDialog>& t) { t.Base<Behaviour>(); }

  private:
    void Build();
    Button& AddButton(GameObject& parent, const char* name, const char* label, float y,
                      bool consented);

    std::function<void(bool)> answered_;
    bool done_ = false;
    Sprite panel_, button_;
    Button* consent_ = nullptr;
    Button* refuse_ = nullptr;
};

}  // namespace carspa
