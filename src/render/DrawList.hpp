#pragma once
// What the render models hand to the platform each drawn frame: a flat list of textured
// quads and text runs in screen pixels (origin top-left, y down), already in draw order.
// The platform owns textures and fonts; nothing here allocates per frame once the
// vectors have grown to their steady size.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.hpp"
#include "render/Sprite.hpp"

namespace carspa {

enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

struct DrawQuad {
    const Sprite* sprite = nullptr;  ///< null draws a solid quad of `tint`
    Vec2 corners[4];                 ///< screen px: top-left, top-right, bottom-right, bottom-left
    Color tint = Color::White();     ///< multiplies the texture; alpha blends
    bool flipX = false, flipY = false;
    bool filled = false;  ///< draw only `fillAmount` of the quad
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  ///< 0..1
    int fillOrigin = 0;  ///< horizontal: 0 left 1 right; vertical: 0 bottom 1 top; radial: 0 bottom
                         ///< 1 right 2 top 3 left
    bool fillClockwise = true;
};

enum class FontFace : uint8_t { Title, Body };
enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawText {
    std::string text;  ///< UTF-8; storage reused frame to frame
    FontFace face = FontFace::Body;
    float pixelSize = 32;  ///< font size in screen px
    Rect box;              ///< screen px; text is wrapped to box.w and centred vertically
    TextAlign align = TextAlign::Center;
    Color color = Color::White();
    float outline = 0;  ///< outline width in screen px, 0 for none
    Color outlineColor = Color::Black();
};

struct DrawItem {
    enum class Kind : uint8_t { Quad, Text } kind = Kind::Quad;
    uint32_t index = 0;  ///< into quads or texts
};

class DrawList {
  public:
    void Clear() {
        items_.clear();
        quads_.clear();
        textCount_ = 0;
    }
    DrawQuad& AddQuad() {
        items_.push_back({DrawItem::Kind::Quad, static_cast<uint32_t>(quads_.size())});
        return quads_.emplace_back();
    }
    /// Reuses the string buffers of earlier frames.
    DrawText& AddText() {
        if (textCount_ == texts_.size()) texts_.emplace_back();
        items_.push_back({DrawItem::Kind::Text, static_cast<uint32_t>(textCount_)});
        DrawText& t = texts_[textCount_++];
        std::string keep = std::move(t.text);
        t = DrawText{};
        keep.clear();
        t.text = std::move(keep);
        return t;
    }
    const std::vector<DrawItem>& Items() const { return items_; }
    const DrawQuad& Quad(uint32_t i) const { return quads_[i]; }
    const DrawText& Text(uint32_t i) const { return texts_[i]; }
    size_t TextCount() const { return textCount_; }
    Color clearColor = Color::FromBytes(120, 200, 255);

  private:
    std::vector<DrawItem> items_;
    std::vector<DrawQuad> quads_;
    std::vector<DrawText> texts_;
    size_t textCount_ = 0;
};

/// Implemented by the platform: draws a finished list to the screen or the off-screen surface.
class IRenderer {
  public:
    virtual ~IRenderer() = default;
    virtual Vec2 ScreenSize() const = 0;
    virtual void Render(const DrawList& list) = 0;
};

}  // namespace carspa
