#pragma once
// Initialises SDL, SDL_image and SDL_ttf for the life of the object. Headless runs use SDL's
// dummy video and audio drivers so they need no display and no sound card.
#include <string>

namespace carspa {

class SdlContext {
  public:
    explicit SdlContext(bool headless);
    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;

    /// False when SDL could not start; Error() says why.
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    bool AudioAvailable() const { return audio_; }

  private:
    bool ok_ = false;
    bool audio_ = false;
    bool ttf_ = false;
    bool img_ = false;
    std::string error_;
};

}  // namespace carspa
