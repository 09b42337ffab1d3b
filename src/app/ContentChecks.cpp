#include "app/ContentChecks.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/TextCache.hpp"

namespace carspa {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

void CheckFonts(const std::string& root, ContentChecks::Problems& problems) {
    for (FontFace face : {FontFace::Title, FontFace::Body}) {
        const std::string path = root + "/" + TextCache::FontFile(face);
        TTF_Font* font = TTF_OpenFont(path.c_str(), 32);
        if (!font) {
            problems.push_back(path + ": cannot open font: " + TTF_GetError());
            continue;
        }
        TTF_CloseFont(font);
    }
}

void CheckArt(const std::string& root, ContentChecks::Problems& problems) {
    const fs::path art = fs::path(root) / "art";
    std::error_code ec;
    if (!fs::is_directory(art, ec)) return;
    for (const auto& entry : fs::recursive_directory_iterator(art, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = Lower(entry.path().extension().string());
        const std::string name = entry.path().string();
        if (ext == ".svg") {
            const std::string text = ReadAll(entry.path());
            // What the built-in rasteriser silently leaves out.
            for (const char* tag : {"<text", "<use", "<clippath"}) {
                if (Lower(text).find(tag) != std::string::npos)
                    problems.push_back(name + ": uses " + std::string(tag) +
                                       ">, which the SVG rasteriser does not draw");
            }
            SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
            SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, 0, 0) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (!s || s->w < 1 || s->h < 1)
                problems.push_back(name + ": cannot rasterise: " + IMG_GetError());
            if (s) SDL_FreeSurface(s);
        } else if (ext == ".png") {
            SDL_Surface* s = IMG_Load(name.c_str());
            if (!s) problems.push_back(name + ": cannot load PNG: " + IMG_GetError());
            if (s) SDL_FreeSurface(s);
        }
    }
}

void CheckJson(const std::string& root, ContentChecks::Problems& problems) {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file() || Lower(entry.path().extension().string()) != ".json")
            continue;
        if (!nlohmann::json::accept(ReadAll(entry.path())))
            problems.push_back(entry.path().string() + ": not valid JSON");
    }
}

}  // namespace

ContentChecks::Problems ContentChecks::Collect(const std::string& contentRoot) {
    Problems problems;
    CheckFonts(contentRoot, problems);
    CheckArt(contentRoot, problems);
    CheckJson(contentRoot, problems);
    return problems;
}

}  // namespace carspa
