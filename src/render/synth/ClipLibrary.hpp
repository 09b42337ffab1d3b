#pragma once
// The game's sounds by name. A clip is described in <content>/sounds/<name>.json, rendered the
// first time it is asked for and kept for the library's lifetime: the mixer plays the samples in
// place, so the returned clips never move or change. Start-up costs nothing; each sound is paid
// for once, when a scene first refers to it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/AudioBackend.hpp"

namespace carspa {

class ClipLibrary {
  public:
    /// `contentRoot` is the folder holding sounds/.
    explicit ClipLibrary(std::string contentRoot);

    /// The clip `name`, rendered on first use. Throws SynthError (naming file and key) for a
    /// missing or malformed description; nothing is cached then, so a fixed file loads next time.
    const AudioClip& Load(std::string_view name);
    /// The same, but a bad description is logged and answered with nullptr (and remembered, so
    /// the error is logged once, not on every play).
    const AudioClip* Find(std::string_view name);
    /// The same without logging: the message goes to `error` (the shape of IAssets::GetClip,
    /// whose caller reports it with the scene's own context).
    const AudioClip* Find(std::string_view name, std::string& error);

    /// Names of every description in sounds/, sorted.
    std::vector<std::string> Names() const;
    /// Parses every description without rendering it, limits included; one message per problem
    /// (none when there is no sounds folder: content need not have sounds).
    std::vector<std::string> Check() const;
    /// Loads every description; returns one message per problem (empty when all is well).
    std::vector<std::string> Validate();

    bool IsLoaded(std::string_view name) const { return clips_.find(name) != clips_.end(); }
    size_t LoadedCount() const { return clips_.size(); }
    const std::string& SoundsDir() const { return soundsDir_; }

    /// Parses a description from memory without rendering it; throws SynthError as Load does.
    static void CheckText(const std::string& text, const std::string& source);
    /// Renders a description from memory (for tools and tests); `source` names it in errors.
    static AudioClip Render(const std::string& text, const std::string& name,
                            const std::string& source);

  private:
    std::string soundsDir_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> failures_;
};

}  // namespace carspa
