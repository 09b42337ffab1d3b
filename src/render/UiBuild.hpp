#pragma once
// Small helpers for UI built in code (the title screen, the ad and consent overlays), in
// reference units of the 720x1280 canvas, y up, from the parent's centre.
#include "core/Math.hpp"
#include "render/DrawList.hpp"

namespace carspa {

class GameObject;
class Image;
class RectTransform;
class Text;
struct Sprite;

namespace UiBuild {

/// A rect of `size` at `position` from the parent's centre.
RectTransform& Layout(GameObject& o, Vec2 size, Vec2 position = {});
/// A rect covering the whole parent.
RectTransform& Stretch(GameObject& o);
/// An image that lets presses through (set raycastTarget to make it take them).
Image& AddImage(GameObject& o, const Sprite* sprite, Color color = Color::White());
Text& AddText(GameObject& o, const char* text, FontFace font, float size, float outline = 0,
              Color outlineColor = Color::FromBytes(31, 95, 139));
Sprite MakeSprite(const char* path, float w, float h);

}  // namespace UiBuild
}  // namespace carspa
