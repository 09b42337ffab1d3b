/*
 * Joins a problem's parts into one line, with a fixed label when the file name is empty.
 */
#include "core/SceneFileError.hpp"

namespace carspa {

std::string SceneFileError::ToString() const {
    std::string out = file.empty() ? std::string("<scene>") : file;
    if (!objectPath.empty()) out += ": " + objectPath;
    if (!field.empty()) out += ": " + field;
    return out + ": " + message;
}

}  // namespace carspa
