#pragma once
// Effect source 0 as the paint tools use it: the spray takes the source over while a tool is
// held and stops it at release. Every call does nothing when the scene has no audio manager
// or no effect source.
namespace carspa {

class AudioSource;
struct AudioClip;

namespace PaintEffects {

/// Effect source 0 of the scene's audio manager, or null.
AudioSource* EffectSource();
/// `clip` on effect source 0, looping, playing.
void StartEffectLoop(const AudioClip* clip);
/// `clip` on effect source 0, playing with the source's loop setting as it is.
void PlayEffectClip(const AudioClip* clip);
void StopEffectSource();

}  // namespace PaintEffects
}  // namespace carspa
