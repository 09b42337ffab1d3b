#pragma once
// The gameplay fixture's world with its level plus what the paint steps need: art as runtime pixel
// sprites (no platform rasteriser), a coat surface, a paint gun over it.
#include <vector>

#include "core/BoxCollider2D.hpp"
#include "render/ParticleSystem.hpp"
#include "render/ScratchRevealSurface.hpp"
#include "render/Sprite.hpp"
#include "render/SpriteRenderer.hpp"
#include "support/GameplayFixture.hpp"
#include "tools/paint/PaintDrag.hpp"

namespace carspa::painttest {

/// Art held in memory: `width` x `height` pixels of one colour (0xAARRGGBB), 100 per unit.
struct PixelArt {
    PixelArt(int width, int height, uint32_t colour)
        : pixels(static_cast<size_t>(width) * static_cast<size_t>(height), colour) {
        sprite.width = static_cast<float>(width);
        sprite.height = static_cast<float>(height);
        sprite.pixels = pixels.data();
    }
    /// Pixel (x, y) with y from the bottom, as the canvas counts.
    uint32_t& At(int x, int y) {
        const int w = static_cast<int>(sprite.width), h = static_cast<int>(sprite.height);
        return pixels[static_cast<size_t>((h - 1 - y) * w + x)];
    }
    std::vector<uint32_t> pixels;
    Sprite sprite;
};

class PaintFixture : public test::GameplayFixture {
  protected:
    PaintFixture() : GameplayFixture({.level = true}) {}

    /// A coat layer of `art` centred at `at` (staged: call Place).
    ScratchRevealSurface& MakeCoat(const Sprite& art, Vec3 at = {0, 0, 0}) {
        GameObject& g = world.CreateStaged("Coat");
        g.transform().SetLocalPosition(at);
        g.AddComponent<SpriteRenderer>();
        ScratchRevealSurface& s = g.AddComponent<ScratchRevealSurface>();
        s.surfaceSprite = &art;
        s.brushSize = 0.2f;
        return s;
    }

    /// A paint gun at `at` with a 1x1 body and a nozzle child (the coat's tool tip), with
    /// particles; it paints `coats` (staged: call Place).
    PaintDrag& MakeGun(Vec3 at, std::vector<ScratchRevealSurface*> coats) {
        GameObject& g = world.CreateStaged("Gun");
        g.transform().SetLocalPosition(at);
        g.AddComponent<BoxCollider2D>().size = {1, 1};
        GameObject& nozzle = g.CreateChild("Nozzle");
        GameObject& spray = g.CreateChild("Spray");
        ParticleSystem& ps = spray.AddComponent<ParticleSystem>();
        ps.playOnAwake = false;
        spray.SetActive(false);
        PaintDrag& gun = g.AddComponent<PaintDrag>();
        gun.DragSpeed = 1;
        gun._paint = std::move(coats);
        gun._particle = &ps;
        for (ScratchRevealSurface* c : gun._paint) c->toolTip = &nozzle;
        return gun;
    }
};

}  // namespace carspa::painttest
