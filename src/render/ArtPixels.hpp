#pragma once
// Where pixel surfaces get the pixels of their art: runtime pixel sprites are copied (scaled
// to the size asked for by nearest pixel), files go through the platform's rasteriser, which
// the app installs at start. Each surface asks once, when it is set up or its art changes.
//
// A surface wakes in the middle of play (a paint step's canvas as its step starts), and
// rasterising a car-sized SVG takes 4-10 ms. So a surface asks ahead for what it will load
// (Ahead, while its scene goes in): the file is rasterised on a background thread, and Load
// then finds it made. What was made is held until the last load asked for takes it (art asked
// for twice, the colour a player picks again, costs the first load a copy), a few MB at most
// (the oldest goes first), and what a scene asked for and never took goes with the scene.
#include <cstdint>
#include <string>
#include <vector>

namespace carspa {

class IArtRasterizer;
struct Sprite;

class ArtPixels {
  public:
    /// Not owned; null removes it (files then fail to load). What was made ahead with the
    /// rasteriser before goes (work in flight is finished first).
    static void SetRasterizer(IArtRasterizer* rasterizer);
    static IArtRasterizer* Rasterizer();

    /// The pixels of `art` at `width` x `height` (0xAARRGGBB, row 0 at the top). Either size 0:
    /// the art's native size (rounded), written back. False with `error` naming the art.
    static bool Load(const Sprite& art, int& width, int& height, std::vector<uint32_t>& out,
                     std::string& error);
    /// Starts rasterising the file `art` at `width` x `height` (0: as Load takes it) in the
    /// background, for a Load of the same to find made (or to wait for). Nothing for pixel
    /// sprites, sizes Load refuses, art already made or asked for, or without threads.
    static void Ahead(const Sprite& art, int width, int height);

    /// Drops what was made ahead and not taken (a coat the player did not pick), as its scene
    /// goes; what is still being made stays.
    static void DropUntaken();
    /// What was made ahead and is held, in bytes.
    static size_t HeldBytes();
    static constexpr size_t kHeldBytes = size_t{4} << 20;  ///< at most, the oldest dropped
};

}  // namespace carspa
