/*
 * Enters the render components in the global type registry, each under a string key, on the first
 * call only.
 */
#include "render/RenderTypes.hpp"

#include "render/Animator.hpp"
#include "render/AudioMixer.hpp"
#include "render/AudioSource.hpp"
#include "render/Button.hpp"
#include "render/Canvas.hpp"
#include "render/Image.hpp"
#include "render/ParticleSystem.hpp"
#include "render/RectTransform.hpp"
#include "render/ScratchRevealSurface.hpp"
#include "render/ScrollRect.hpp"
#include "render/SpriteRenderer.hpp"
#include "render/Text.hpp"

namespace carspa {

void RegisterRenderTypes() {
    static bool done = false;
    if (done) return;
    // Set before the first Add, so a call made while registration is still running returns at
    // once.
    done = true;
    TypeRegistry& r = TypeRegistry::Global();
    // Scene files match the string, not the C++ name, so it must stay as it is when a class is
    // renamed.
    r.Add<SpriteRenderer>("SpriteRenderer");
    r.Add<Canvas>("Canvas");
    r.Add<RectTransform>("RectTransform");
    r.Add<Image>("Image");
    r.Add<Text>("Text");
    r.Add<Button>("Button");
    r.Add<ScrollRect>("ScrollRect");
    r.Add<ParticleSystem>("ParticleSystem");
    r.Add<Animator>("Animator");
    r.Add<AudioSource>("AudioSource");
    r.Add<AudioMixer>("AudioMixer");
    r.Add<ScratchRevealSurface>("ScratchRevealSurface");
}

}  // namespace carspa
