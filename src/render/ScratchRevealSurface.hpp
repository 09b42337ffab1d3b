#pragma once
// A scratch-reveal surface: a sprite layer whose pixels are shown or hidden by a brush. The
// layer's art (`surfaceSprite`) is turned into pixels once when the surface wakes (and again
// when the art is changed); the SpriteRenderer on the same object shows the composed pixels,
// and only the rectangle a frame's strokes touched is uploaded.
//
// While `inputEnabled` is on and the pointer is held, each frame strokes the brush at the
// `toolTip` object (a paint gun's nozzle), projected through the camera onto the layer, not
// at the pointer; consecutive frames of one press are joined, and each press starts a new
// stroke. The hidden fraction (hidden pixels of the art over all pixels the art covers) goes to
// the progress listeners whenever it changes.
//
// This one component is the surface, its manager (the surface sprite) and its progress
// reporter.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Behaviour.hpp"
#include "core/OwnedCallback.hpp"
#include "core/Reflection.hpp"
#include "render/RevealMask.hpp"
#include "render/Sprite.hpp"

namespace carspa {

class SpriteRenderer;

template <>
struct EnumTraits<RevealMask::BrushMode> {
    static constexpr std::array<const char*, 2> names{"Erase", "Restore"};
};

class ScratchRevealSurface : public Behaviour {
  public:
    /// Hears the hidden fraction; runs only while its owner exists.
    using ProgressListener = OwnedCallback<void(float hiddenFraction)>;
    using ListenerId = uint32_t;

    /// The art the layer reveals.
    const Sprite* surfaceSprite = nullptr;
    /// Where the brush paints (its world position, projected onto the layer).
    GameObject* toolTip = nullptr;
    /// Brush diameter in world units.
    float brushSize = 0.8f;
    RevealMask::BrushMode brushMode = RevealMask::BrushMode::Erase;
    /// Whether strokes are taken (a paint tool switches it on while held).
    bool inputEnabled = false;
    /// Hidden from the start, so the layer never shows before it is set up.
    bool startFilled = false;
    /// Mask pixels per pixel of the art's native size (0.25 .. 4).
    float resolution = 1.0f;

    void SetInputEnabled(bool on) { inputEnabled = on; }
    void SetBrushMode(RevealMask::BrushMode mode) { brushMode = mode; }
    /// Every pixel hidden / shown at once; reports the new fraction.
    void FillInstantly();
    void ClearInstantly();
    /// Another art for the layer: the mask stays, the shown pixels take the new look.
    void SetSurfaceSprite(const Sprite* sprite);
    /// Has `sprite` rasterised ahead at the size this layer would take it (ArtPixels::Ahead):
    /// a look it may be given later (a coat the player can pick).
    void MakeAhead(const Sprite& sprite) const;

    float HiddenFraction() const { return mask_.HiddenFraction(); }
    const RevealMask& Mask() const { return mask_; }
    /// The composed pixels the layer shows (a runtime pixel sprite).
    const Sprite& PixelSprite() const { return pixels_; }
    /// The brush position of `toolTip` this frame in mask pixels; false without a layer.
    bool ToolTipPixel(Vec2& out) const;
    /// Mask pixels per world unit along x.
    float PixelsPerWorldUnit() const;

    /// `listener` hears every change of the hidden fraction until it is removed or its owner
    /// is gone.
    ListenerId AddProgressListener(ProgressListener listener);
    void RemoveProgressListener(ListenerId id);

    void Awake() override;
    void LateUpdate() override;
    void MakeAhead() const override;
    static void reflect(TypeBuilder<ScratchRevealSurface>& t);

  private:
    void LoadArt(const Sprite* art, bool keepMask);
    struct Size {
        int x = 0, y = 0;
    };
    /// The size of a new mask for `art`.
    Size NewMaskSize(const Sprite& art) const;
    void Publish();
    void Report();
    bool WorldToPixel(Vec3 world, Vec2& out) const;

    SpriteRenderer* renderer_ = nullptr;
    RevealMask mask_;
    Sprite pixels_;
    Rect localBounds_{};
    std::vector<uint32_t> art_;
    bool strokeActive_ = false;
    Vec2 lastPoint_{};
    size_t reportedHidden_ = static_cast<size_t>(-1);
    struct Listener {
        ListenerId id;
        ProgressListener callback;
    };
    std::vector<Listener> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace carspa
