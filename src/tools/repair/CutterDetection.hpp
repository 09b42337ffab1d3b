#pragma once
// The scraper's sensor: the scraper works (animator "move") while it is on a scrape surface
// (tagged "ScrapPaint") and rests ("idle") when it leaves it.
#include "core/Behaviour.hpp"

namespace carspa {

class BasicDrag;

class CutterDetection : public Behaviour {
  public:
    BasicDrag* BD = nullptr;  ///< the scraper

    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
    static void reflect(TypeBuilder<CutterDetection>& t);

  private:
    void Play(Collider2D& other, const char* state);
};

}  // namespace carspa
