/*
 * Takes screenshots and shows the saved ones in a gallery. TakeAShot runs CaptureIt, which hides
 * the controls, requests the picture under a free file name and plays the flash over the following
 * frames. LOAD_GALLERY_FUN rebuilds `files` from the same folder; the next and previous buttons
 * move the index, and GetPictureAndShowIt decodes that file and puts it on the panel. One decoded
 * photograph is held at a time, in photo_ and photoPixels_.
 */
#include "tools/screenshot/Quorrel_ScreenShot.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "core/Device.hpp"
#include "core/GameObject.hpp"
#include "core/Log.hpp"
#include "core/World.hpp"
#include "persistence/SaveSystem.hpp"
#include "render/AudioSource.hpp"
#include "render/Image.hpp"

namespace carspa {

namespace {
constexpr float kFlashSeconds = 0.2f;

void SetAll(const std::vector<GameObject*>& objects, bool active) {
    for (GameObject* g : objects)
        if (g) g->SetActive(active);
}
}  // namespace

std::filesystem::path Quorrel_ScreenShot::Folder() {
    return SaveSystem::DataDirectory();
}

std::string Quorrel_ScreenShot::FileNameFor(const std::tm& local,
                                            const std::function<bool(const std::string&)>& taken) {
    char stamp[80];
    // std::tm counts months from 0 and years from 1900: March 2024 is held as 2 and 124, hence the
    // + 1 and + 1900.
    std::snprintf(stamp, sizeof(stamp), "%02d-%02d-%04d-%02d-%02d-%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    const std::string base = std::string("Screenshot") + stamp;
    std::string name = base + ".png";
    // Each try starts again from `base`, so the suffixes do not pile up: with the plain name and
    // "-1" in use the result ends in "-2.png". An empty `taken` accepts the plain name unchecked.
    for (int n = 1; taken && taken(name); ++n) name = base + "-" + std::to_string(n) + ".png";
    return name;
}

void Quorrel_ScreenShot::TakeAShot() {
    // The flag stays set until CaptureIt's last line, so a second press cannot hide the controls
    // again in the middle of the flash.
    if (capturing_) return;
    StartCoroutine(CaptureIt());
}

Routine Quorrel_ScreenShot::CaptureIt() {
    capturing_ = true;
    SetAll(UI_Elements, false);
    const std::time_t now = std::chrono::system_clock::to_time_t(world().clock().Now());
    std::tm local{};
    localtime_r(&now, &local);
    const std::filesystem::path folder = Folder();
    const std::string name = FileNameFor(local, [&](const std::string& candidate) {
        std::error_code ec;
        // The error_code form does not throw; a failed lookup gives false and the name counts as
        // free.
        return std::filesystem::exists(folder / candidate, ec);
    });
    // Drawn and written after this frame's update, with the controls already hidden.
    world().RequestScreenCapture((folder / name).string());
    // The flash has to wait for the next frame, otherwise it would be switched on before the
    // picture is drawn and appear on it.
    co_await NextFrame{};

    if (glow) glow->SetActive(true);
    if (capture_sound) capture_sound->Play();
    co_await WaitForSeconds{kFlashSeconds};

    if (glow) glow->SetActive(false);
    SetAll(UI_Elements, true);
    // The whole list is back on for one frame before the first control is hidden again along with
    // CaptureFrame.
    co_await NextFrame{};

    if (CaptureFrame) CaptureFrame->SetActive(false);
    if (!UI_Elements.empty() && UI_Elements.front()) UI_Elements.front()->SetActive(false);
    capturing_ = false;
}

void Quorrel_ScreenShot::LOAD_GALLERY_FUN() {
    const std::filesystem::path folder = Folder();
    Log::Info("PATH => " + folder.string());
    if (menu) menu->SetActive(false);
    if (Gallery_Canvas) Gallery_Canvas->SetActive(true);

    files.clear();
    // With an error_code, a missing or unreadable folder ends the loop instead of throwing, and
    // `files` stays empty.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() == ".png" && it->is_regular_file(ec)) files.push_back(p.string());
    }
    // Directory order differs between file systems: oldest name first, the same everywhere.
    std::sort(files.begin(), files.end());
    if (!files.empty()) GetPictureAndShowIt();
}

void Quorrel_ScreenShot::NextPicture() {
    if (files.empty()) return;
    // Wraps past the end: with 3 files, index 2 goes to 0. A kept index beyond a shorter list also
    // goes to 0.
    whichScreenShotIsShown = whichScreenShotIsShown + 1 >= static_cast<int>(files.size())
                                 ? 0
                                 : whichScreenShotIsShown + 1;
    GetPictureAndShowIt();
}

void Quorrel_ScreenShot::PreviousPicture() {
    if (files.empty()) return;
    // Wraps the other way: with 3 files, index 0 goes to 2.
    whichScreenShotIsShown = whichScreenShotIsShown <= 0 ? static_cast<int>(files.size()) - 1
                                                         : whichScreenShotIsShown - 1;
    GetPictureAndShowIt();
}

void Quorrel_ScreenShot::Gallery_OUT() {
    if (Gallery_Canvas) Gallery_Canvas->SetActive(false);
    if (menu) menu->SetActive(true);
    // Switches on the first control too, which a capture leaves hidden.
    SetAll(UI_Elements, true);
}

void Quorrel_ScreenShot::GetPictureAndShowIt() {
    if (files.empty()) return;
    const int count = static_cast<int>(files.size());
    // The kept index may come from a longer list (photographs deleted since).
    whichScreenShotIsShown = ((whichScreenShotIsShown % count) + count) % count;
    const std::string& path = files[static_cast<size_t>(whichScreenShotIsShown)];
    const Sprite* sprite = GetScreenshotImage(path);
    // A null sprite is still passed on, so a failed load blanks the panel and does not leave the
    // previous photograph under the new index.
    if (!sprite) Log::Error("gallery: cannot show " + path);
    ShowPhoto(sprite);
}

void Quorrel_ScreenShot::ShowPhoto(const Sprite* sprite) {
    Image* image = pic_panel ? pic_panel->GetComponent<Image>() : nullptr;
    if (!image) return;
    image->sprite = sprite;
    image->preserveAspect = true;
    // No photograph: the empty frame shows through.
    image->color.a = sprite ? 1.0f : 0.0f;
}

const Sprite* Quorrel_ScreenShot::GetScreenshotImage(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return nullptr;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    std::string error;
    // Decodes into locals, so a failure returns before photo_ is touched and the photograph loaded
    // earlier stays intact.
    if (!world().device().DecodePng(bytes, w, h, pixels, error)) {
        Log::Error("gallery: " + filePath + ": " + error);
        return nullptr;
    }
    // Moved into the member before data() is taken below: the sprite only points at these pixels,
    // and they must outlive this call. The next successful load replaces them, which ends the use
    // of the old pointer.
    photoPixels_ = std::move(pixels);
    photo_.path.clear();
    photo_.width = static_cast<float>(w);
    photo_.height = static_cast<float>(h);
    photo_.pivot = {0.5f, 0.5f};
    photo_.pixels = photoPixels_.data();
    // Marks the full width and height as changed.
    photo_.dirty = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    // Two steps, so a texture cache that saw the previous photo uploads this one whole.
    photo_.pixelsRevision += 2;
    return &photo_;
}

void Quorrel_ScreenShot::reflect(TypeBuilder<Quorrel_ScreenShot>& t) {
    t.Base<Behaviour>()
        .Field("Gallery_Canvas", &Quorrel_ScreenShot::Gallery_Canvas)
        .Field("menu", &Quorrel_ScreenShot::menu)
        .Field("pic_panel", &Quorrel_ScreenShot::pic_panel)
        .Field("glow", &Quorrel_ScreenShot::glow)
        .Field("capture_sound", &Quorrel_ScreenShot::capture_sound)
        .Field("UI_Elements", &Quorrel_ScreenShot::UI_Elements)
        .Field("whichScreenShotIsShown", &Quorrel_ScreenShot::whichScreenShotIsShown)
        .Field("CaptureFrame", &Quorrel_ScreenShot::CaptureFrame)
        .Method("TakeAShot", &Quorrel_ScreenShot::TakeAShot)
        .Method("LOAD_GALLERY_FUN", &Quorrel_ScreenShot::LOAD_GALLERY_FUN)
        .Method("NextPicture", &Quorrel_ScreenShot::NextPicture)
        .Method("PreviousPicture", &Quorrel_ScreenShot::PreviousPicture)
        .Method("Gallery_OUT", &Quorrel_ScreenShot::Gallery_OUT)
        .Method("GetPictureAndShowIt", &Quorrel_ScreenShot::GetPictureAndShowIt);
}

}  // namespace carspa
