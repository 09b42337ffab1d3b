#include "render/synth/MusicDescription.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include "render/synth/JsonReader.hpp"

namespace carspa {
namespace {

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

int ParseKey(const JsonReader& reader, const std::string& text) {
    static const std::array<int, 7> letters = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'G') {
        int key = letters[static_cast<size_t>(text[0] - 'A')];
        if (text.size() == 1) return key;
        if (text.size() == 2 && (text[1] == '#' || text[1] == 'b'))
            return (key + (text[1] == '#' ? 1 : 11)) % 12;
    }
    reader.Fail(reader.PathOf("key"),
                "expected a note name such as \"C\", \"F#\" or \"Bb\", got \"" + text + "\"");
}

Chord ParseChord(const JsonReader& reader, const std::string& path, const std::string& text) {
    static const std::array<const char*, 7> numerals = {"I", "II", "III", "IV", "V", "VI", "VII"};
    std::string upper;
    for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Chord chord;
    if (!upper.empty() && upper.back() == '7') {
        chord.seventh = true;
        upper.pop_back();
    }
    for (size_t i = 0; i < numerals.size(); ++i) {
        if (upper == numerals[i]) {
            chord.degree = static_cast<int>(i);
            return chord;
        }
    }
    reader.Fail(path,
                "expected a roman numeral I to VII (optionally with 7), got \"" + text + "\"");
}

// Bars of a pattern: a string with "|" between bars, or an array of such strings.
std::vector<std::string> ParseBars(JsonReader& reader, const std::string& key,
                                   const std::string& allowed) {
    const nlohmann::json& value = reader.Value(key);
    std::vector<std::string> pieces;
    auto split = [&](const std::string& text) {
        std::string bar;
        for (char c : text) {
            if (c == '|') {
                pieces.push_back(bar);
                bar.clear();
            } else if (!std::isspace(static_cast<unsigned char>(c))) {
                bar += c;
            }
        }
        pieces.push_back(bar);
    };
    if (value.is_string()) {
        split(value.get<std::string>());
    } else if (value.is_array() && !value.empty() &&
               std::all_of(value.begin(), value.end(),
                           [](const nlohmann::json& v) { return v.is_string(); })) {
        for (const auto& v : value) split(v.get<std::string>());
    } else {
        reader.Fail(reader.PathOf(key), "expected a pattern string or an array of them, " +
                                            JsonReader::Describe(value));
    }
    if (pieces.size() > MusicDescription::kMaxBars)
        reader.Fail(reader.PathOf(key), "has " + std::to_string(pieces.size()) + " bars (at most " +
                                            std::to_string(MusicDescription::kMaxBars) + ")");
    for (size_t b = 0; b < pieces.size(); ++b) {
        if (pieces[b].size() > MusicDescription::kMaxSteps)
            reader.Fail(reader.PathOf(key), "bar " + std::to_string(b + 1) + " has " +
                                                std::to_string(pieces[b].size()) +
                                                " steps (at most " +
                                                std::to_string(MusicDescription::kMaxSteps) + ")");
        if (pieces[b].empty())
            reader.Fail(reader.PathOf(key),
                        "bar " + std::to_string(b + 1) + " of the pattern is empty");
        for (char c : pieces[b]) {
            if (allowed.find(c) == std::string::npos) {
                reader.Fail(reader.PathOf(key), std::string("unexpected '") + c + "' in bar " +
                                                    std::to_string(b + 1) +
                                                    " (allowed: " + allowed + ")");
            }
        }
    }
    return pieces;
}

std::vector<std::vector<MelodyToken>> ParseMelodyBars(JsonReader& reader) {
    const nlohmann::json& value = reader.Value("notes");
    if (!value.is_array() || value.empty() || value.size() > MusicDescription::kMaxBars) {
        reader.Fail(reader.PathOf("notes"), "expected an array of 1 to " +
                                                std::to_string(MusicDescription::kMaxBars) +
                                                " bars (strings), " + JsonReader::Describe(value));
    }
    std::vector<std::vector<MelodyToken>> bars;
    for (size_t b = 0; b < value.size(); ++b) {
        const std::string path = reader.PathOf("notes") + "[" + std::to_string(b) + "]";
        if (!value[b].is_string())
            reader.Fail(path, "expected a string of notes, " + JsonReader::Describe(value[b]));
        std::istringstream words(value[b].get<std::string>());
        std::vector<MelodyToken> bar;
        std::string word;
        while (bar.size() <= MusicDescription::kMaxSteps && words >> word) {
            MelodyToken token;
            if (word == "-") {
                token.kind = MelodyToken::Hold;
            } else if (word == ".") {
                token.kind = MelodyToken::Rest;
            } else {
                size_t used = 0;
                int degree = 0;
                try {
                    degree = std::stoi(word, &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                if (used != word.size() || degree < -21 || degree > 28) {
                    reader.Fail(path,
                                "expected scale degrees (-21..28), - or ., got \"" + word + "\"");
                }
                token.kind = MelodyToken::Note;
                token.degree = degree;
            }
            bar.push_back(token);
        }
        if (bar.empty() || bar.size() > MusicDescription::kMaxSteps)
            reader.Fail(path, "expected 1 to " + std::to_string(MusicDescription::kMaxSteps) +
                                  " steps in the bar, got " + std::to_string(bar.size()));
        bars.push_back(std::move(bar));
    }
    return bars;
}

Voice ParseInstrument(JsonReader& parent) {
    JsonReader reader = parent.Object("instrument");
    return SoundDescription::ParseVoice(reader, true);
}

// "sections" and "form": the tune's stretches and the order they play in. Without them the tune
// is one section of "bars" bars.
void ParseSections(JsonReader& root, MusicDescription& music) {
    const size_t parts = music.parts.size(), drums = music.drums.size();
    if (!root.Has("sections")) {
        if (root.Has("form")) root.Fail("form", "a form needs \"sections\" to play");
        MusicSection whole;
        whole.bars = music.bars;
        whole.muteParts.assign(parts, false);
        whole.muteDrums.assign(drums, false);
        music.sections.push_back(std::move(whole));
        music.form = {0};
        return;
    }
    static constexpr std::array<const char*, 5> kDrumNames = {"kick", "snare", "hat", "clap",
                                                              "shaker"};
    const nlohmann::json& list = root.Value("sections");
    if (!list.is_array() || list.empty() || list.size() > 16)
        root.Fail("sections",
                  "expected an array of 1 to 16 sections, " + JsonReader::Describe(list));
    for (size_t i = 0; i < list.size(); ++i) {
        JsonReader reader = root.Nested(list[i], "sections[" + std::to_string(i) + "]");
        MusicSection section;
        section.name = reader.String("name", "");
        if (section.name.empty()) reader.Fail(reader.PathOf("name"), "every section needs a name");
        for (const MusicSection& other : music.sections)
            if (other.name == section.name)
                reader.Fail(reader.PathOf("name"), "two sections are named '" + section.name + "'");
        section.bars = static_cast<int>(reader.Integer("bars", music.bars, 1, 64));
        section.melodySeed = static_cast<uint64_t>(reader.Integer("seed", 0, 0, 1LL << 53));
        if (reader.Has("progression")) {
            const nlohmann::json& chords = reader.Value("progression");
            if (!chords.is_array() || chords.empty())
                reader.Fail(reader.PathOf("progression"), "expected a non-empty array of chords, " +
                                                              JsonReader::Describe(chords));
            for (size_t c = 0; c < chords.size(); ++c) {
                const std::string path =
                    reader.PathOf("progression") + "[" + std::to_string(c) + "]";
                if (!chords[c].is_string())
                    reader.Fail(path,
                                "expected a roman numeral, " + JsonReader::Describe(chords[c]));
                section.progression.push_back(
                    ParseChord(reader, path, chords[c].get<std::string>()));
            }
        }
        section.muteParts.assign(parts, false);
        section.muteDrums.assign(drums, false);
        if (reader.Has("mute")) {
            const nlohmann::json& mute = reader.Value("mute");
            if (!mute.is_array())
                reader.Fail(reader.PathOf("mute"),
                            "expected an array of names, " + JsonReader::Describe(mute));
            for (const nlohmann::json& entry : mute) {
                const std::string name = entry.is_string() ? entry.get<std::string>() : "";
                bool known = false;
                if (name == "melody") section.muteMelody = known = true;
                for (size_t p = 0; p < parts; ++p)
                    if (!music.parts[p].name.empty() && music.parts[p].name == name)
                        section.muteParts[p] = known = true;
                for (size_t d = 0; d < drums; ++d)
                    if (name == "drums" ||
                        name == kDrumNames[static_cast<size_t>(music.drums[d].kind)])
                        section.muteDrums[d] = known = true;
                if (!known)
                    reader.Fail(
                        reader.PathOf("mute"),
                        "'" + name +
                            "' is not \"melody\", \"drums\", a drum of the kit or a part's name");
            }
        }
        reader.Finish();
        music.sections.push_back(std::move(section));
    }
    const nlohmann::json& form = root.Value("form");
    if (!form.is_array() || form.empty())
        root.Fail("form",
                  "expected the sections' names in playing order, " + JsonReader::Describe(form));
    int total = 0;
    for (size_t i = 0; i < form.size(); ++i) {
        const std::string name = form[i].is_string() ? form[i].get<std::string>() : "";
        auto it = std::find_if(music.sections.begin(), music.sections.end(),
                               [&](const MusicSection& s) { return s.name == name; });
        if (it == music.sections.end())
            root.Fail("form[" + std::to_string(i) + "]", "no section is named '" + name + "'");
        music.form.push_back(static_cast<size_t>(it - music.sections.begin()));
        total += it->bars;
    }
    if (total > 256)
        root.Fail("form", "the form lasts " + std::to_string(total) + " bars (at most 256)");
}

}  // namespace

int MusicDescription::Semitones(int degree) const {
    const auto& scale = minor ? kMinor : kMajor;
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return scale[static_cast<size_t>(degree - octave * 7)] + 12 * octave;
}

MusicDescription MusicDescription::FromJson(const nlohmann::json& json, const std::string& source) {
    JsonReader root(json, source, "");
    MusicDescription music;
    root.Choice("type", "", {"music"});
    music.tempo = root.RequiredNumber("tempo", 40.0, 240.0);
    music.beatsPerBar = static_cast<int>(root.Integer("beatsPerBar", 4, 2, 7));
    music.bars = static_cast<int>(root.Integer("bars", 8, 1, 64));
    music.key = ParseKey(root, root.String("key", "C"));
    music.minor = root.Choice("scale", "major", {"major", "minor"}) == "minor";
    music.seed = static_cast<uint64_t>(root.Integer("seed", 1, 0, 1LL << 53));
    music.volume = root.Number("volume", music.volume, 0.01, 1.0);

    const nlohmann::json& progression = root.Value("progression");
    if (!progression.is_array() || progression.empty() || progression.size() > kMaxBars) {
        root.Fail("progression", "expected a non-empty array of at most " +
                                     std::to_string(kMaxBars) + " chords, " +
                                     JsonReader::Describe(progression));
    }
    if (music.LoopSeconds() > kMaxLoopSeconds) {
        root.Fail("bars", "the loop would last " + std::to_string(music.LoopSeconds()) +
                              " s (at most " + std::to_string(kMaxLoopSeconds) + " s)");
    }
    for (size_t i = 0; i < progression.size(); ++i) {
        const std::string path = "progression[" + std::to_string(i) + "]";
        if (!progression[i].is_string())
            root.Fail(path, "expected a roman numeral, " + JsonReader::Describe(progression[i]));
        music.progression.push_back(ParseChord(root, path, progression[i].get<std::string>()));
    }

    if (root.Has("melody")) {
        JsonReader melody = root.Object("melody");
        MelodyPart& m = music.melody;
        m.present = true;
        m.instrument = ParseInstrument(melody);
        m.octave = static_cast<int>(melody.Integer("octave", 5, 1, 8));
        const bool written = melody.Has("notes");
        if (written == melody.Has("generate")) {
            melody.Fail(melody.PathOf("notes"),
                        "give either \"notes\" (written out) or \"generate\" (from the seed)");
        }
        if (written) {
            m.bars = ParseMelodyBars(melody);
        } else {
            JsonReader generate = melody.Object("generate");
            m.generate = true;
            m.restChance = generate.Number("restChance", m.restChance, 0.0, 0.9);
            m.low = static_cast<int>(generate.Integer("low", m.low, -14, 14));
            m.high = static_cast<int>(generate.Integer("high", m.high, m.low + 7, 21));
            generate.Finish();
        }
        melody.Finish();
    }

    if (root.Has("parts")) {
        const nlohmann::json& parts = root.Value("parts");
        if (!parts.is_array() || parts.size() > kMaxParts)
            root.Fail("parts", "expected an array of at most " + std::to_string(kMaxParts) +
                                   " parts, " + JsonReader::Describe(parts));
        for (size_t i = 0; i < parts.size(); ++i) {
            JsonReader reader = root.Nested(parts[i], "parts[" + std::to_string(i) + "]");
            MusicPart part;
            part.path = reader.Path();
            part.name = reader.String("name", "");
            part.instrument = ParseInstrument(reader);
            part.octave = static_cast<int>(reader.Integer("octave", 3, 0, 8));
            part.bars = ParseBars(reader, "pattern", "13578x-.");
            reader.Finish();
            music.parts.push_back(std::move(part));
        }
    }

    if (root.Has("drums")) {
        JsonReader drums = root.Object("drums");
        const std::array<std::pair<const char*, DrumKind>, 5> kinds = {
            {{"kick", DrumKind::Kick},
             {"snare", DrumKind::Snare},
             {"hat", DrumKind::Hat},
             {"clap", DrumKind::Clap},
             {"shaker", DrumKind::Shaker}}};
        const double gain = drums.Number("gain", 1.0, 0.0, 4.0);
        for (const auto& [name, kind] : kinds) {
            if (!drums.Has(name)) continue;
            DrumPart part;
            part.kind = kind;
            part.gain = gain;
            if (drums.Value(name).is_object()) {
                JsonReader one = drums.Object(name);
                part.gain *= one.Number("gain", 1.0, 0.0, 4.0);
                part.bars = ParseBars(one, "pattern", "xX.");
                one.Finish();
            } else {
                part.bars = ParseBars(drums, name, "xX.");
            }
            music.drums.push_back(std::move(part));
        }
        drums.Finish();
    }
    ParseSections(root, music);
    root.Finish();
    if (!music.melody.present && music.parts.empty() && music.drums.empty()) {
        root.Fail("parts", "the tune has no melody, parts or drums");
    }
    return music;
}

int MusicDescription::TotalBars() const {
    int total = 0;
    for (size_t index : form) total += sections[index].bars;
    return total;
}

const Chord& MusicDescription::ChordAt(const MusicSection& section, int barInSection) const {
    const auto& chords = section.progression.empty() ? progression : section.progression;
    return chords[static_cast<size_t>(barInSection) % chords.size()];
}

}  // namespace carspa
