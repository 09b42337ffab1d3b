#pragma once
// Feeds the step's progress bar with the average progress of a group of fade-to-clean
// surfaces, every 0.1 s while its object is active.
#include <vector>

#include "core/Behaviour.hpp"

namespace carspa {

class SpriteFader;

class MultiFadeProgressBar : public Behaviour {
  public:
    std::vector<SpriteFader*> AllFadeScripts;  ///< at least one
    float progress = 0;                        ///< last sum of the surfaces' progress

    /// Sums the group's progress and reports the average to the progress bar.
    void UpdateBar();

    void Awake() override;
    static void reflect(TypeBuilder<MultiFadeProgressBar>& t);

  private:
    Routine Repeat();
    bool AllComplete() const;
};

}  // namespace carspa
