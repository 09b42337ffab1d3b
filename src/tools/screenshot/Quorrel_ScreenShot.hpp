#pragma once
// Photographs of the screen without the on-screen controls, with a flash and a shutter sound,
// saved as PNG files in the data directory ("Screenshot" + dd-MM-yyyy-HH-mm-ss + ".png"), and
// a small gallery to look through them. Every operation is a button's action.
//
// A capture hides `UI_Elements`, asks the app for a picture of this frame (drawn once the
// frame's update is over, so the controls are not on it), then flashes `glow` for 0.2 s with
// the shutter sound and brings the controls back, except the first, which stays hidden with
// `CaptureFrame`.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Behaviour.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class AudioSource;

class Quorrel_ScreenShot : public Behaviour {
  public:
    GameObject* Gallery_Canvas = nullptr;
    GameObject* menu = nullptr;       ///< the panel the gallery replaces while open
    GameObject* pic_panel = nullptr;  ///< has the Image the photograph shows on
    GameObject* glow = nullptr;       ///< the flash, shown for 0.2 s after a capture
    AudioSource* capture_sound = nullptr;
    std::vector<GameObject*> UI_Elements;  ///< hidden while the screen is captured
    std::vector<std::string> files;        ///< the photographs found when the gallery last opened
    int whichScreenShotIsShown = 0;        ///< index into `files`; kept when the gallery closes
    GameObject* CaptureFrame = nullptr;

    /// Starts a capture; a press while one is under way is ignored.
    void TakeAShot();
    void LOAD_GALLERY_FUN();
    void NextPicture();
    void PreviousPicture();
    void Gallery_OUT();
    /// Shows files[whichScreenShotIsShown] (an index beyond a shorter list wraps into it).
    void GetPictureAndShowIt();
    /// The PNG at `filePath` as a sprite, or null when the file is gone or no PNG. The sprite
    /// is this component's and is replaced by the next one loaded.
    const Sprite* GetScreenshotImage(const std::string& filePath);

    /// "Screenshot05-03-2024-17-42-09.png" for a capture at 17:42:09 on 5 March 2024 (local
    /// time), or the same with "-1", "-2", ... before ".png" when `taken` says the name is in
    /// use, so two captures in one second never overwrite each other.
    static std::string FileNameFor(const std::tm& local,
                                   const std::function<bool(const std::string&)>& taken);

    bool Capturing() const { return capturing_; }
    static void reflect(TypeBuilder<Quorrel_ScreenShot>& t);

  private:
    Routine CaptureIt();
    static std::filesystem::path Folder();
    void ShowPhoto(const Sprite* sprite);

    bool capturing_ = false;
    Sprite photo_;
    std::vector<std::uint32_t> photoPixels_;
};

}  // namespace carspa
