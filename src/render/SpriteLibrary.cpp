/*
 * Finds a sprite's native size from its file and keeps one Sprite per path. Get answers from the
 * cache first, then checks the path and the extension, opens the file and hands its text or first
 * bytes to ReadSvgSize or ReadPngSize. Both readers finish with WithinSizeLimit and explain a
 * refusal through `why`, which Get prefixes with the file name. The text helpers work on views
 * into the caller's buffer and copy nothing.
 */
#include "render/SpriteLibrary.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/compat/FloatChars.hpp"

namespace carspa {

namespace {

// Only `s` is folded to lower case, so `suffix` must be passed in lower case.
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
            return false;
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of attribute `name` inside one start tag; false when absent.
bool Attribute(std::string_view tag, std::string_view name, std::string_view& value) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        // Whitespace must come before the name, so looking for "width" does not stop at
        // "stroke-width".
        const bool startsToken = at > 0 && IsSpace(tag[at - 1]);
        size_t p = at + name.size();
        at = p;
        if (!startsToken) continue;
        while (p < tag.size() && IsSpace(tag[p])) ++p;
        if (p >= tag.size() || tag[p] != '=') continue;
        ++p;
        while (p < tag.size() && IsSpace(tag[p])) ++p;
        if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
        const char quote = tag[p++];
        const size_t end = tag.find(quote, p);
        if (end == std::string_view::npos) return false;
        value = tag.substr(p, end - p);
        return true;
    }
    return false;
}

// A length in user units: a number with no unit or "px". Percentages and other units give false.
bool Length(std::string_view s, float& out) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    // "120px" becomes 120. For "50%" the number ends before the last character, and the check on
    // ptr below refuses it.
    if (EndsWithNoCase(s, "px")) s.remove_suffix(2);
    float v = 0;
    const auto [ptr, ok] = FromChars(s.data(), s.data() + s.size(), v);
    if (!ok || ptr != s.data() + s.size() || !(v > 0)) return false;
    out = v;
    return true;
}

// Takes four numbers parted by spaces or commas and keeps the last two: "0 0 64 32" gives 64 by
// 32. Reading stops after the fourth, so later text is not looked at.
bool ViewBox(std::string_view s, float& w, float& h) {
    float n[4];
    int count = 0;
    size_t p = 0;
    while (count < 4) {
        while (p < s.size() && (IsSpace(s[p]) || s[p] == ',')) ++p;
        if (p >= s.size()) break;
        const auto [ptr, ok] = FromChars(s.data() + p, s.data() + s.size(), n[count]);
        if (!ok) return false;
        p = static_cast<size_t>(ptr - s.data());
        ++count;
    }
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (count != 4 || !(n[2] > 0) || !(n[3] > 0)) return false;
    w = n[2];
    h = n[3];
    return true;
}

// PNG stores its integers with the highest byte first: 00 00 02 80 reads as 640. Each byte is
// widened before the shift, so a high top byte cannot run into the sign bit of an int.
uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::string contentRoot) : root_(std::move(contentRoot)) {}

bool SpriteLibrary::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "art/" the last round starts at 4, finds an empty
    // part and refuses the path. Without a trailing slash, start ends at size + 1 and the loop
    // stops.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool SpriteLibrary::ReadSvgSize(std::string_view text, float& width, float& height,
                                std::string& why) {
    // The root element is the first start tag after the XML declaration, comments,
    // processing instructions and the doctype.
    size_t open = std::string_view::npos;
    for (size_t p = text.find('<'); p != std::string_view::npos; p = text.find('<', p)) {
        const std::string_view rest = text.substr(p);
        size_t skip = std::string_view::npos;
        if (rest.starts_with("<!--"))
            skip = text.find("-->", p + 4);
        else if (rest.starts_with("<?"))
            skip = text.find("?>", p + 2);
        else if (rest.starts_with("<!"))
            skip = text.find('>', p + 2);
        else {
            open = p;
            break;
        }
        // An unclosed comment or declaration leaves `open` at npos, which is reported below as a
        // missing <svg> root.
        if (skip == std::string_view::npos) break;
        p = skip + 1;
    }
    // The character after "<svg" must end the name, so an element whose name merely begins with
    // svg is not taken for the root.
    const auto isSvg = [&](size_t at) {
        if (text.substr(at, 4) != "<svg") return false;
        const char next = at + 4 < text.size() ? text[at + 4] : '\0';
        return IsSpace(next) || next == '>' || next == '/';
    };
    if (open == std::string_view::npos || !isSvg(open)) {
        why = "the document's root element is not <svg>";
        return false;
    }
    const size_t close = text.find('>', open);
    if (close == std::string_view::npos) {
        why = "the <svg> start tag is not closed";
        return false;
    }
    const std::string_view tag = text.substr(open, close - open);
    std::string_view w, h, vb;
    float fw = 0, fh = 0;
    // Width and height count only as a pair. With width="100%" and viewBox="0 0 64 32" the first
    // half fails and the size is 64 by 32; ViewBox overwrites both values, so none is left over
    // from a half-read pair.
    if ((Attribute(tag, "width", w) && Attribute(tag, "height", h) && Length(w, fw) &&
         Length(h, fh)) ||
        (Attribute(tag, "viewBox", vb) && ViewBox(vb, fw, fh))) {
        width = fw;
        height = fh;
        return WithinSizeLimit(width, height, why);
    }
    why =
        "the <svg> element has no usable width and height (numbers, in px or without a unit) "
        "and no viewBox of four numbers with a positive size";
    return false;
}

bool SpriteLibrary::ReadPngSize(const unsigned char* data, size_t size, float& width, float& height,
                                std::string& why) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 24 bytes are the signature (8), the chunk's length (4) and type (4), then width (4) and
    // height (4), hence the offsets 12, 16 and 20 below.
    if (size < 24 || !std::equal(kSignature, kSignature + 8, data)) {
        why = "not a PNG file (bad signature)";
        return false;
    }
    if (std::string_view(reinterpret_cast<const char*>(data + 12), 4) != "IHDR") {
        why = "the PNG file does not start with an IHDR chunk";
        return false;
    }
    const uint32_t w = BigEndian32(data + 16), h = BigEndian32(data + 20);
    // A float holds every whole number up to 1 << 24 exactly, so the casts below lose nothing.
    if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24)) {
        why = "the PNG header gives an impossible size " + std::to_string(w) + "x" +
              std::to_string(h);
        return false;
    }
    width = static_cast<float>(w);
    height = static_cast<float>(h);
    return WithinSizeLimit(width, height, why);
}

bool SpriteLibrary::WithinSizeLimit(float width, float height, std::string& why) {
    if (width <= kMaxImageSide && height <= kMaxImageSide) return true;
    // Large enough for any finite pair: the largest float prints as 39 digits, so two of them with
    // the "x" and the terminator take 80 characters.
    char size[96];
    std::snprintf(size, sizeof size, "%.0fx%.0f", static_cast<double>(width),
                  static_cast<double>(height));
    why = std::string("the image is ") + size + " pixels (at most " +
          std::to_string(static_cast<int>(kMaxImageSide)) + " on a side)";
    return false;
}

const Sprite* SpriteLibrary::Get(std::string_view path, std::string& error) {
    // Looked up before the path is checked, since only paths that passed every check are ever
    // stored. The key is the path as spelled, letter case included.
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second.get();
    const std::string name(path);
    if (!IsSafeRelativePath(path)) {
        error = "sprite \"" + name + "\": not a path inside the content folder";
        return nullptr;
    }
    const bool svg = EndsWithNoCase(path, ".svg");
    if (!svg && !EndsWithNoCase(path, ".png")) {
        error = "sprite \"" + name + "\": only .svg and .png files are sprites";
        return nullptr;
    }
    const std::string file = (std::filesystem::path(root_) / name).string();
    // Binary mode matters for PNG, whose signature contains a CR LF pair that a text mode may
    // translate.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot open the sprite file";
        return nullptr;
    }
    float w = 0, h = 0;
    std::string why;
    bool ok = false;
    if (svg) {
        std::ostringstream text;
        text << in.rdbuf();
        ok = ReadSvgSize(text.str(), w, h, why);
    } else {
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), sizeof(head));
        // A file shorter than 24 bytes shows up as a smaller gcount and is refused as a bad
        // signature.
        ok = ReadPngSize(head, static_cast<size_t>(in.gcount()), w, h, why);
    }
    if (!ok) {
        error = file + ": " + why;
        return nullptr;
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->path = name;
    sprite->width = w;
    sprite->height = h;
    // Taken only on success, so failed requests use up no ids; the first sprite gets 1.
    sprite->id = nextId_++;
    return sprites_.emplace(name, std::move(sprite)).first->second.get();
}

}  // namespace carspa
