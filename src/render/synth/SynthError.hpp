#pragma once
// A bad sound description: the message names the file, the key path inside it and what was
// expected, so an author can fix the content without reading code.
#include <stdexcept>
#include <string>

namespace carspa {

class SynthError : public std::runtime_error {
  public:
    explicit SynthError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace carspa
