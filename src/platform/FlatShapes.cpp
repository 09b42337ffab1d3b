#include "platform/FlatShapes.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/SvgDocument.hpp"

namespace carspa {

namespace {

// More points than this and the art is left to the rasteriser: drawing it as geometry would
// cost more than copying a raster.
constexpr size_t kMaxPoints = 4096;

bool StartsWith(std::string_view doc, size_t at, std::string_view what) {
    return doc.substr(at, what.size()) == what;
}

bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Steps `at` over white space and comments (and, when `declaration`, an XML declaration at
// the very start). False on a comment or declaration that does not end.
bool SkipMisc(std::string_view doc, size_t& at, bool declaration) {
    while (true) {
        while (at < doc.size() && Space(doc[at])) ++at;
        if (StartsWith(doc, at, "<!--")) {
            const size_t end = doc.find("-->", at + 4);
            if (end == std::string_view::npos) return false;
            at = end + 3;
        } else if (declaration && at == 0 && StartsWith(doc, at, "<?xml")) {
            const size_t end = doc.find("?>", at);
            if (end == std::string_view::npos) return false;
            at = end + 2;
        } else {
            return true;
        }
    }
}

// Numbers as the rest of our SVG reading takes them: plain decimals, no units.
class Numbers {
  public:
    explicit Numbers(std::string_view text) : text_(text) {}
    void SkipSeparators() {
        while (at_ < text_.size() && (Space(text_[at_]) || text_[at_] == ',')) ++at_;
    }
    bool AtEnd() {
        SkipSeparators();
        return at_ >= text_.size();
    }
    /// The next character is where a number starts.
    bool AtNumber() {
        SkipSeparators();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    char Peek() {
        SkipSeparators();
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    void Skip() { ++at_; }
    bool Read(float& out) {
        if (!AtNumber()) return false;
        const char* begin = text_.data() + at_;
        char* end = nullptr;
        out = std::strtof(begin, &end);
        if (end == begin || !std::isfinite(out)) return false;
        at_ += static_cast<size_t>(end - begin);
        return true;
    }

  private:
    std::string text_;
    size_t at_ = 0;
};

bool ReadOne(std::string_view text, float& out) {
    Numbers n(text);
    return n.Read(out) && n.AtEnd();
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool ReadColour(std::string_view text, FlatShapes::Polygon& p) {
    if (text.size() != 4 && text.size() != 7) return false;
    if (text[0] != '#') return false;
    int v[6];
    for (size_t i = 1; i < text.size(); ++i)
        if ((v[i - 1] = Hex(text[i])) < 0) return false;
    if (text.size() == 4) {
        p.r = static_cast<uint8_t>(v[0] * 17);
        p.g = static_cast<uint8_t>(v[1] * 17);
        p.b = static_cast<uint8_t>(v[2] * 17);
    } else {
        p.r = static_cast<uint8_t>(v[0] * 16 + v[1]);
        p.g = static_cast<uint8_t>(v[2] * 16 + v[3]);
        p.b = static_cast<uint8_t>(v[4] * 16 + v[5]);
    }
    return true;
}

// An outline being read: its points go on the polygon's list.
struct Outline {
    FlatShapes::Polygon& polygon;
    size_t start;
    explicit Outline(FlatShapes::Polygon& p) : polygon(p), start(p.points.size()) {}
    void Add(Vec2 v) { polygon.points.push_back(v); }
    bool Empty() const { return polygon.points.size() == start; }
    Vec2 First() const { return polygon.points[start]; }
    void End() {
        if (!Empty()) polygon.ends.push_back(static_cast<uint32_t>(polygon.points.size()));
        start = polygon.points.size();
    }
};

// A path of absolute moves, lines and closes. After a close only a move (or the end) may come.
bool ReadPath(std::string_view d, FlatShapes::Polygon& p) {
    Numbers n(d);
    Outline outline(p);
    Vec2 at;
    char command = '\0';
    bool closed = false;
    while (!n.AtEnd()) {
        if (!n.AtNumber()) {
            command = n.Peek();
            n.Skip();
            if (command != 'M' && command != 'L' && command != 'H' && command != 'V' &&
                command != 'Z')
                return false;
            if (closed && command != 'M') return false;
            closed = false;
            if (command == 'Z') {
                if (outline.Empty()) return false;
                at = outline.First();
                outline.End();
                closed = true;
                continue;
            }
            if (!n.AtNumber()) return false;  // a command without its numbers
        }
        switch (command) {
            case 'M':
                outline.End();
                if (!n.Read(at.x) || !n.Read(at.y)) return false;
                outline.Add(at);
                command = 'L';  // further pairs are lines
                break;
            case 'L':
                if (outline.Empty() || !n.Read(at.x) || !n.Read(at.y)) return false;
                outline.Add(at);
                break;
            case 'H':
                if (outline.Empty() || !n.Read(at.x)) return false;
                outline.Add(at);
                break;
            case 'V':
                if (outline.Empty() || !n.Read(at.y)) return false;
                outline.Add(at);
                break;
            default:
                return false;  // numbers before any command, or after a close
        }
    }
    outline.End();
    return true;
}

bool ReadPoints(std::string_view text, FlatShapes::Polygon& p) {
    Numbers n(text);
    Outline outline(p);
    while (!n.AtEnd()) {
        Vec2 v;
        if (!n.Read(v.x) || !n.Read(v.y)) return false;
        outline.Add(v);
    }
    outline.End();
    return true;
}

// Cuts every outline of `p` to the box [x0, x1] x [y0, y1]: the part a raster holds.
void CutToBox(FlatShapes::Polygon& p, float x0, float y0, float x1, float y1) {
    std::vector<Vec2> points, a, b;
    std::vector<uint32_t> ends;
    uint32_t begin = 0;
    for (const uint32_t end : p.ends) {
        a.assign(p.points.begin() + begin, p.points.begin() + end);
        begin = end;
        auto cut = [&](auto inside, auto cross) {
            b.clear();
            for (size_t i = 0; i < a.size(); ++i) {
                const Vec2 s = a[i], e = a[(i + 1) % a.size()];
                if (inside(s)) b.push_back(s);
                if (inside(s) != inside(e)) b.push_back(cross(s, e));
            }
            a.swap(b);
        };
        auto atX = [](Vec2 s, Vec2 e, float x) {
            return Vec2{x, s.y + (e.y - s.y) * (x - s.x) / (e.x - s.x)};
        };
        auto atY = [](Vec2 s, Vec2 e, float y) {
            return Vec2{s.x + (e.x - s.x) * (y - s.y) / (e.y - s.y), y};
        };
        cut([&](Vec2 v) { return v.x >= x0; }, [&](Vec2 s, Vec2 e) { return atX(s, e, x0); });
        cut([&](Vec2 v) { return v.x <= x1; }, [&](Vec2 s, Vec2 e) { return atX(s, e, x1); });
        cut([&](Vec2 v) { return v.y >= y0; }, [&](Vec2 s, Vec2 e) { return atY(s, e, y0); });
        cut([&](Vec2 v) { return v.y <= y1; }, [&](Vec2 s, Vec2 e) { return atY(s, e, y1); });
        if (a.size() < 3) continue;  // nothing of it inside, or no area
        points.insert(points.end(), a.begin(), a.end());
        ends.push_back(static_cast<uint32_t>(points.size()));
    }
    p.points.swap(points);
    p.ends.swap(ends);
}

// The polygon is one outline filling the whole box, every point on one of its corners.
bool FillsBox(const FlatShapes::Polygon& p, const FlatShapes& s) {
    if (p.a != 255 || p.ends.size() != 1) return false;
    const float tolerance = 1e-4f * std::max(s.boxW, s.boxH);
    double area = 0;
    for (size_t i = 0; i < p.points.size(); ++i) {
        const Vec2 v = p.points[i], w = p.points[(i + 1) % p.points.size()];
        const bool onX =
            std::fabs(v.x - s.boxX) <= tolerance || std::fabs(v.x - (s.boxX + s.boxW)) <= tolerance;
        const bool onY =
            std::fabs(v.y - s.boxY) <= tolerance || std::fabs(v.y - (s.boxY + s.boxH)) <= tolerance;
        if (!onX || !onY) return false;
        area += static_cast<double>(v.x) * w.y - static_cast<double>(w.x) * v.y;
    }
    return std::fabs(area) / 2 >= static_cast<double>(s.boxW) * s.boxH * (1 - 1e-4);
}

// The polygon is one convex outline.
bool Convex(const FlatShapes::Polygon& p) {
    if (p.ends.size() != 1) return false;
    const size_t n = p.points.size();
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = p.points[i], b = p.points[(i + 1) % n], c = p.points[(i + 2) % n];
        const float turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::fabs(turn) < 1e-6f) continue;
        const int s = turn > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// Some side of convex `p` has all of convex `q` on its outer side (or on it): they share no
// area.
bool SeparatedBySideOf(const FlatShapes::Polygon& p, const FlatShapes::Polygon& q) {
    const size_t n = p.points.size();
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = p.points[i], b = p.points[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    const float inward = area > 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = p.points[i], b = p.points[(i + 1) % n];
        const Vec2 side = b - a;
        const float length = side.Length();
        if (length < 1e-6f) continue;
        bool outside = true;
        for (const Vec2 v : q.points) {
            // How far inside this side v lies; a hair inside counts as on it.
            const float depth = inward * (side.x * (v.y - a.y) - side.y * (v.x - a.x)) / length;
            if (depth > 1e-3f) {
                outside = false;
                break;
            }
        }
        if (outside) return true;
    }
    return false;
}

struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
};
Box Bounds(const FlatShapes::Polygon& p) {
    Box b;
    for (const Vec2 v : p.points)
        b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y), b.x1 = std::max(b.x1, v.x),
        b.y1 = std::max(b.y1, v.y);
    return b;
}

// Two polygons may cover a common area: their bounds overlap, and unless both are convex
// (then a side of one keeps the other out), that is taken to say they do.
bool Overlapping(const std::vector<FlatShapes::Polygon>& polygons) {
    std::vector<Box> boxes;
    std::vector<bool> convex;
    for (const FlatShapes::Polygon& p : polygons) {
        boxes.push_back(Bounds(p));
        convex.push_back(Convex(p));
    }
    for (size_t i = 0; i < polygons.size(); ++i)
        for (size_t j = i + 1; j < polygons.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            if (a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0) continue;
            if (convex[i] && convex[j] &&
                (SeparatedBySideOf(polygons[i], polygons[j]) ||
                 SeparatedBySideOf(polygons[j], polygons[i])))
                continue;
            return true;
        }
    return false;
}

struct Attribute {
    std::string_view name, value;
};

// One element's attributes, from `at` (just past its name) to its "/>"; false when it is not
// a self-closing element of plain double-quoted attributes, each named once.
bool ReadAttributes(std::string_view doc, size_t& at, std::vector<Attribute>& out) {
    out.clear();
    while (true) {
        const size_t before = at;
        while (at < doc.size() && Space(doc[at])) ++at;
        if (StartsWith(doc, at, "/>")) {
            at += 2;
            return true;
        }
        if (at == before) return false;  // attributes are set apart by white space
        const size_t name = at;
        while (at < doc.size() && (std::isalpha(static_cast<unsigned char>(doc[at])) ||
                                   doc[at] == '-' || doc[at] == ':'))
            ++at;
        if (at == name || !StartsWith(doc, at, "=\"")) return false;
        const size_t value = at + 2;
        const size_t close = doc.find('"', value);
        if (close == std::string_view::npos) return false;
        const Attribute a{doc.substr(name, at - name), doc.substr(value, close - value)};
        for (const Attribute& b : out)
            if (b.name == a.name) return false;
        out.push_back(a);
        at = close + 1;
    }
}

// The rasteriser's alpha for a fill: its fill-opacity in 255ths, times its opacity in 256ths.
uint8_t FillAlpha(float fillOpacity, float opacity) {
    const int fill = static_cast<int>(std::clamp(fillOpacity, 0.0f, 1.0f) * 255);
    const int scale = static_cast<int>(std::clamp(opacity, 0.0f, 1.0f) * 256.0f);
    return static_cast<uint8_t>((fill * scale) >> 8);
}

// One shape element as a polygon; false when it is anything this reading does not know.
bool ReadElement(std::string_view name, const std::vector<Attribute>& attributes,
                 FlatShapes::Polygon& p) {
    bool filled = false;
    float opacity = 1, fillOpacity = 1;
    const Attribute* geometry = nullptr;
    float x = 0, y = 0, w = -1, h = -1;
    for (const Attribute& a : attributes) {
        if (a.name == "fill") {
            if (!ReadColour(a.value, p)) return false;
            filled = true;
        } else if (a.name == "opacity") {
            if (!ReadOne(a.value, opacity)) return false;
        } else if (a.name == "fill-opacity") {
            if (!ReadOne(a.value, fillOpacity)) return false;
        } else if (a.name == "stroke") {
            if (a.value != "none") return false;
        } else if (a.name == "fill-rule") {
            if (a.value != "nonzero") return false;
        } else if (a.name == "id") {
            continue;
        } else if ((name == "path" && a.name == "d") || (name == "polygon" && a.name == "points")) {
            geometry = &a;
        } else if (name == "rect" &&
                   (a.name == "x" || a.name == "y" || a.name == "width" || a.name == "height")) {
            float& v = a.name == "x" ? x : a.name == "y" ? y : a.name == "width" ? w : h;
            if (!ReadOne(a.value, v)) return false;
        } else {
            return false;
        }
    }
    if (!filled) return false;
    p.a = FillAlpha(fillOpacity, opacity);
    if (name == "rect") {
        if (w <= 0 || h <= 0) return false;
        p.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        p.ends = {4};
        return true;
    }
    if (!geometry) return false;
    return name == "path" ? ReadPath(geometry->value, p) : ReadPoints(geometry->value, p);
}

}  // namespace

bool ReadFlatShapes(const std::vector<uint8_t>& bytes, FlatShapes& out) {
    SvgFrame frame;
    if (!ReadSvgFrame(bytes, frame)) return false;
    // The view box fills the declared size at one scale both ways, so it maps straight onto
    // the raster (and the drawn quad) with nothing left over.
    const float sx = frame.width / frame.box[2], sy = frame.height / frame.box[3];
    if (std::fabs(sx - sy) > 1e-4f * std::max(sx, sy)) return false;
    const std::string_view doc(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t at = 0;
    if (!SkipMisc(doc, at, true) || at != frame.rootBegin) return false;
    at = frame.rootEnd;
    out = FlatShapes{};
    out.boxX = frame.box[0], out.boxY = frame.box[1];
    out.boxW = frame.box[2], out.boxH = frame.box[3];
    std::vector<Attribute> attributes;
    size_t points = 0;
    while (true) {
        if (!SkipMisc(doc, at, false) || at >= doc.size() || doc[at] != '<') return false;
        if (StartsWith(doc, at, "</svg")) {
            at += 5;
            while (at < doc.size() && Space(doc[at])) ++at;
            if (at >= doc.size() || doc[at] != '>') return false;
            ++at;
            break;
        }
        const size_t name = ++at;
        while (at < doc.size() && std::isalpha(static_cast<unsigned char>(doc[at]))) ++at;
        const std::string_view element = doc.substr(name, at - name);
        if (element != "path" && element != "polygon" && element != "rect") return false;
        if (!ReadAttributes(doc, at, attributes)) return false;
        FlatShapes::Polygon p;
        if (!ReadElement(element, attributes, p)) return false;
        CutToBox(p, out.boxX, out.boxY, out.boxX + out.boxW, out.boxY + out.boxH);
        points += p.points.size();
        if (points > kMaxPoints) return false;
        if (!p.ends.empty()) out.polygons.push_back(std::move(p));
    }
    if (!SkipMisc(doc, at, false) || at != doc.size()) return false;
    out.opaque = !out.polygons.empty() && FillsBox(out.polygons.front(), out);
    out.overlapping = Overlapping(out.polygons);
    return true;
}

}  // namespace carspa
