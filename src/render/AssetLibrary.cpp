/*
 * Looks up a sound clip and turns a standard exception thrown by the load into a null result with
 * `error` filled in.
 */
#include "render/AssetLibrary.hpp"

#include "render/synth/SynthError.hpp"

namespace carspa {

const AudioClip* AssetLibrary::GetClip(std::string_view name, std::string& error) {
    try {
        return &clips_.Load(name);
    } catch (const SynthError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = "sound \"" + std::string(name) + "\": " + e.what();
    }
    return nullptr;
}

}  // namespace carspa
