#pragma once
// One problem found in a scene or prefab file, worded for the person who wrote the file.
#include <string>

namespace carspa {

struct SceneFileError {
    std::string file;        ///< as given to the loader, e.g. "scenes/menu.json"
    std::string objectPath;  ///< "/Menu/Play" in the file's tree; "" for the file as a whole
    std::string field;    ///< "Spinner.speed", "LevelManager.AllTools[2].Tool"; "" for the object
    std::string message;  ///< what is wrong and what was expected

    /// "file: /Object/Path: Type.field: message", leaving out the parts that are empty.
    std::string ToString() const;
};

}  // namespace carspa
