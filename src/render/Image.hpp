#pragma once
// A UI picture: a sprite (or a plain colour when none) stretched over its rect, or only part
// of it (Filled: the fill amount of a horizontal, vertical or radial sweep).
#include <array>

#include "render/DrawList.hpp"
#include "render/Graphic.hpp"

namespace carspa {

struct Sprite;

enum class ImageType : uint8_t { Simple, Filled };

template <>
struct EnumTraits<ImageType> {
    static constexpr std::array<const char*, 2> names{"Simple", "Filled"};
};
template <>
struct EnumTraits<FillMethod> {
    static constexpr std::array<const char*, 3> names{"Horizontal", "Vertical", "Radial360"};
};

class Image : public Graphic {
  public:
    const Sprite* sprite = nullptr;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
    /// 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// 0..1 (clamped when set through SetFillAmount and when drawn).
    float fillAmount = 1;
    /// Draw the sprite at its own aspect, as large as fits in the rect.
    bool preserveAspect = false;

    void SetFillAmount(float value) { fillAmount = Clamp01(value); }
    /// Sizes the rect to the sprite's native size (sizeDelta; anchors are left as they are,
    /// so with both anchors at one point the rect is exactly that size).
    void SetNativeSize();

    void Emit(DrawList& list, const UiFrame& frame) const override;

    static void reflect(TypeBuilder<Image>& t);
};

}  // namespace carspa
