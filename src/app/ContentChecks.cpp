/*
 * Checks the content folder by really opening, decoding or parsing its files and gathers one line
 * of text per problem. Collect runs the font, art, JSON and sound checks in turn, all adding to
 * the same list, so one bad file does not hide the next and an empty list means nothing was found.
 * An SVG goes through stages, each relying on the one before: its size is read, its tags are
 * matched up, and a small picture of it is drawn and searched for a visible pixel.
 */
#include "app/ContentChecks.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/JsonInput.hpp"
#include "platform/TextCache.hpp"
#include "render/SpriteLibrary.hpp"
#include "render/synth/ClipLibrary.hpp"

namespace carspa {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

void CheckFonts(const std::string& root, ContentChecks::Problems& problems) {
    for (FontFace face : {FontFace::Title, FontFace::Body}) {
        const std::string path = root + "/" + TextCache::FontFile(face);
        TTF_Font* font = TTF_OpenFont(path.c_str(), 32);
        if (!font) {
            // Read straight after the failed open, before another SDL call can replace the
            // message.
            problems.push_back(path + ": cannot open font: " + TTF_GetError());
            continue;
        }
        TTF_CloseFont(font);
    }
}

// Why `text` is not a whole XML document (every element closed, nothing after the root), or
// "" when it is. The rasteriser draws what it parsed before the damage, so a file cut short
// would otherwise pass with shapes missing.
std::string XmlStructureProblem(std::string_view text) {
    // Names of the elements still open, innermost last. They are views into text, so nothing is
    // copied.
    std::vector<std::string_view> open;
    bool rootClosed = false;
    size_t p = 0;
    while ((p = text.find('<', p)) != std::string_view::npos) {
        const std::string_view rest = text.substr(p);
        std::string_view end = ">";
        // Comments, CDATA and processing instructions have their own end marks, since a '>' may
        // stand inside them.
        if (rest.starts_with("<!--"))
            end = "-->";
        else if (rest.starts_with("<![CDATA["))
            end = "]]>";
        else if (rest.starts_with("<?"))
            end = "?>";
        const size_t close = text.find(end, p + 1);
        if (close == std::string_view::npos) return "a tag is not closed (the file is cut short)";
        const std::string_view tag = text.substr(p + 1, close - p - 1);
        p = close + end.size();
        // Skipped before the rootClosed test, so a comment after the root is allowed, and tags
        // inside a comment are not counted.
        if (end != ">" || tag.starts_with("!")) continue;
        if (rootClosed) return "there is more after the closing </svg>";
        const bool closing = tag.starts_with("/");
        const std::string_view body = closing ? tag.substr(1) : tag;
        // Cuts off attributes and the slash of a self-closing tag: both "g id=..." and "g/" give
        // "g".
        const std::string_view name = body.substr(0, body.find_first_of(" \t\r\n/"));
        if (closing) {
            // In "<svg><g></svg>" the innermost open name is g when </svg> arrives, so the
            // mismatch is reported here; "<svg><g>" gets to the end and is reported there.
            if (open.empty() || open.back() != name)
                return "</" + std::string(name) + "> does not close the element that is open";
            open.pop_back();
            rootClosed = open.empty();
        } else if (!tag.ends_with("/")) {
            open.push_back(name);
        } else if (open.empty()) {
            // A self-closing tag with nothing open is the whole root, as in "<svg/>".
            rootClosed = true;
        }
    }
    if (!open.empty())
        return "<" + std::string(open.back()) + "> is never closed (the file is cut short)";
    return "";
}

// Rasterises a thumbnail (never the native size: a huge document would take seconds and
// gigabytes) and tells whether any pixel is drawn.
bool DrawsSomething(const std::string& text, float width, float height, std::string& error) {
    constexpr float kThumb = 128.0f;
    // The longer side becomes 128 pixels: 1024x512 gives 128x64. A very thin drawing such as
    // 2000x10 would round down to a height of 0, hence the minimum of 1. The longer side must be
    // above zero.
    const float scale = kThumb / std::max(width, height);
    const int w = std::max(1, static_cast<int>(width * scale));
    const int h = std::max(1, static_cast<int>(height * scale));
    // The stream reads text in place without copying it, so text has to outlive it. The loader
    // leaves the stream open, so it is closed below whether or not loading worked.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
        error = std::string("cannot rasterise: ") + IMG_GetError();
        return false;
    }
    // A known layout puts alpha in the top 8 bits, which the shift below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    bool drawn = false;
    if (rgba) {
        for (int y = 0; y < rgba->h && !drawn; ++y) {
            // Rows are pitch bytes apart, which can be more than 4 * w, so the row address is
            // worked out in bytes.
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch);
            for (int x = 0; x < rgba->w && !drawn; ++x) drawn = (row[x] >> 24) != 0;
        }
        SDL_FreeSurface(rgba);
    }
    if (!drawn) error = "draws nothing (no shapes the rasteriser understands)";
    return drawn;
}

void CheckSvg(const fs::path& path, ContentChecks::Problems& problems) {
    const std::string name = path.string();
    const std::string text = ReadAll(path);
    // What the built-in rasteriser silently leaves out.
    for (const char* tag : {"<text", "<use", "<clippath"}) {
        // Matches the start of a tag in lowered text, so "<clipPath" is found and "<text" also
        // covers "<textPath". These findings do not end the check; the stages below still run.
        if (Lower(text).find(tag) != std::string::npos)
            problems.push_back(name + ": uses " + std::string(tag) +
                               ">, which the SVG rasteriser does not draw");
    }
    float width = 0, height = 0;
    std::string why;
    if (!SpriteLibrary::ReadSvgSize(text, width, height, why)) {
        problems.push_back(name + ": " + why);
        return;
    }
    // Must pass before drawing, because a file cut short could still draw something and look fine.
    why = XmlStructureProblem(text);
    if (!why.empty()) {
        problems.push_back(name + ": " + why);
        return;
    }
    if (!DrawsSomething(text, width, height, why)) problems.push_back(name + ": " + why);
}

void CheckArt(const std::string& root, ContentChecks::Problems& problems) {
    const fs::path art = fs::path(root) / "art";
    std::error_code ec;
    // A content root without an art folder is not a problem.
    if (!fs::is_directory(art, ec)) return;
    for (const auto& entry : fs::recursive_directory_iterator(art, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = Lower(entry.path().extension().string());
        const std::string name = entry.path().string();
        if (ext == ".svg") {
            CheckSvg(entry.path(), problems);
        } else if (ext == ".png") {
            SDL_Surface* s = IMG_Load(name.c_str());
            if (!s) problems.push_back(name + ": cannot load PNG: " + IMG_GetError());
            if (s) SDL_FreeSurface(s);
        }
    }
}

// Sound descriptions are parsed by their own check below, which says more.
void CheckJson(const std::string& root, ContentChecks::Problems& problems) {
    std::error_code ec;
    const fs::path sounds = fs::path(root) / "sounds";
    // Stepped by hand because increment(ec) reports a failure through ec instead of throwing, and
    // because skipping a folder needs the iterator itself.
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        if (entry.path() == sounds) {
            // Keeps the next increment from going down into sounds; the walk carries on with its
            // neighbours.
            it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file() || Lower(entry.path().extension().string()) != ".json")
            continue;
        nlohmann::json json;
        std::string error;
        if (!JsonInput::Parse(ReadAll(entry.path()), json, error))
            problems.push_back(entry.path().string() + ": not valid JSON: " + error);
    }
}

}  // namespace

// The call order is also the order of the lines in the result: fonts, art, JSON, then sounds.
ContentChecks::Problems ContentChecks::Collect(const std::string& contentRoot) {
    Problems problems;
    CheckFonts(contentRoot, problems);
    CheckArt(contentRoot, problems);
    CheckJson(contentRoot, problems);
    // Parsing checks each sound's limits (length, voices, the work of rendering it).
    for (std::string& p : ClipLibrary(contentRoot).Check()) problems.push_back(std::move(p));
    return problems;
}

}  // namespace carspa
