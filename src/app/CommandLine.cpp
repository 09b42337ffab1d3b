/*
 * Turns the program's argument strings into one filled-in settings struct, or into a one-line
 * error. Parse walks the arguments with a single index; a flag that takes a value pulls the next
 * argument through that same index, and small helpers convert the text and refuse leftovers. The
 * struct is built locally and returned only when the whole line passes, so a caller never sees a
 * half-parsed one. A repeated flag replaces its earlier value, except that --pref entries add up
 * and --ads hands the settings so far to its parser. Nothing is printed or acted on here.
 */
#include "app/CommandLine.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "persistence/InvariantDateTime.hpp"

namespace carspa {

namespace {

// Decimal only, with no leading space or plus sign, because from_chars accepts neither. For an
// unsigned T a minus sign fails too. On false, out may still have been written: "12x" leaves 12 in
// it.
template <class T>
bool ParseInt(const std::string& s, T& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // ec catches non-numbers and overflow; ptr == end catches trailing text, so "12x" fails
    // although 12 was read.
    return ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& s, double& out) {
    // strtod skips leading white space by itself, so " 5" has to be refused before the call.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan", which would get past range checks such as s < 0 in Parse;
    // isfinite stops them, along with overflow to infinity.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// "2026-12-24T10:00:00Z": exactly this UTC form, checked as a real date and time.
bool ParseUtc(const std::string& s, std::chrono::system_clock::time_point& out) {
    // The length test comes first, so the fixed indexes below stay inside the string.
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
        s[16] != ':' || s[19] != 'Z')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (s[i] < '0' || s[i] > '9') return false;
    // The same fields in the stored form, so one parser decides what a valid time is.
    const std::string invariant =
        s.substr(5, 2) + "/" + s.substr(8, 2) + "/" + s.substr(0, 4) + " " + s.substr(11, 8);
    const auto t = InvariantDateTime::Parse(invariant);
    if (!t) return false;
    out = *t;
    return true;
}

// "1080x1920": two positive integers no larger than a texture can be.
bool ParseSize(const std::string& s, std::pair<int, int>& out) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    // "1080x" leaves an empty height and "1x2x3" leaves "2x3"; ParseInt refuses both. A negative
    // number parses, then fails the lower bound below.
    if (!ParseInt(s.substr(0, x), w) || !ParseInt(s.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    out = {w, h};
    return true;
}

}  // namespace

// Returns a string literal, so the pointer stays valid and must not be freed. Nothing ties this
// text to the flags Parse accepts: a new option has to be added in both places.
const char* CommandLine::Usage() {
    return "usage: carspa [options]\n"
           "  --headless             no window: fixed 1/60 s frames as fast as the CPU allows\n"
           "  --seconds S            stop after S seconds of game time\n"
           "  --scene N              start at build index N instead of 0\n"
           "  --data-dir DIR         prefs, save file, screenshots, analytics\n"
           "  --size WxH             screen size in pixels (default 1080x1920 headless)\n"
           "  --screenshot FILE      write the last frame as PNG on exit\n"
           "  --capture-every S DIR  write a PNG of the frame every S seconds into DIR\n"
           "  --seed N               seed of the random generator\n"
           "  --autoplay             a built-in player plays, through pointer input only\n"
           "  --autoplay-cars N      with --autoplay: play N levels in a row through the menu,\n"
           "                         print the closing line, quit\n"
           "  --validate             load and check all content; exit 1 on any problem\n"
           "  --content DIR          content root (default: beside the binary)\n"
           "  --pref KEY=VALUE       set a preference-store integer before start (repeatable)\n"
           "  --memory-mb N          the device's memory in MB, for the ad sources' choice\n"
           "  --ads KEY=VALUE[,...]  the simulated ad networks: fill (0..1), latency (s),\n"
           "                         fail (first N loads fail), region (eea or other)\n"
           "  --frame-stats          on exit print frame times and the slowest frames\n"
           "  --fps N                headless frames per second (default 60)\n"
           "  --renderer NAME        the window's renderer: auto (default), software, opengl,\n"
           "                         ... (an SDL render driver)\n"
           "  --now YYYY-MM-DDTHH:MM:SSZ  the wall clock starts at this UTC time, then runs\n"
           "                         with game time\n";
}

// Stops at the first problem, leaving error set. On success error is not touched, so test the
// returned optional rather than the string.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args,
                                              std::string& error) {
    CommandLine cl;
    size_t i = 0;
    // The value after a flag; a missing one is an error, and so is one that is itself a
    // flag (a forgotten value must not swallow the next option).
    auto value = [&](const std::string& flag, std::string& out, const char* what) {
        // Only a longer word starting with "--" counts as a flag. "-1" therefore passes as a value
        // and gets the range message of its option, and a bare "--" or an empty string passes too,
        // which is why the text options test for empty themselves.
        if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1].size() > 2)) {
            error = flag + " needs " + what;
            return false;
        }
        // Moves the loop's own index, so the loop does not read the value again as an option.
        out = args[++i];
        return true;
    };
    // Returns nullopt itself, so a branch can set the error and leave Parse in one statement.
    auto bad = [&](const std::string& flag, const std::string& v, const char* what) {
        error = flag + ": \"" + v + "\" is not " + what;
        return std::nullopt;
    };

    for (; i < args.size(); ++i) {
        // Refers to the element, not to the index, so it still names the flag after value() has
        // moved i on.
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--autoplay-cars") {
            if (!value(a, v, "a number of cars")) return std::nullopt;
            // Parsed straight into the struct; a bad number does no harm because cl is dropped on
            // return.
            if (!ParseInt(v, cl.autoplayCars) || cl.autoplayCars < 1)
                return bad(a, v, "a whole number >= 1");
        } else if (a == "--validate") {
            cl.validate = true;
        } else if (a == "--frame-stats") {
            cl.frameStats = true;
        } else if (a == "--fps") {
            if (!value(a, v, "frames per second")) return std::nullopt;
            int n = 0;
            // FrameLoop divides by this to get the fixed step (60 gives 1/60 s), so zero must not
            // get through.
            if (!ParseInt(v, n) || n < 1 || n > 1000) return bad(a, v, "a whole number 1..1000");
            cl.fps = n;
        } else if (a == "--renderer") {
            if (!value(a, v, "a renderer name")) return std::nullopt;
            if (v.empty()) return bad(a, v, "a renderer name");
            cl.renderer = v;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still ends in an
            // error.
            cl.help = true;
        } else if (a == "--seconds") {
            if (!value(a, v, "a number of seconds")) return std::nullopt;
            double s = 0;
            // Zero is allowed and differs from leaving the flag out: a headless run then has 0
            // frames to play, while without the flag it has no frame limit.
            if (!ParseSeconds(v, s) || s < 0) return bad(a, v, "a number of seconds >= 0");
            cl.seconds = s;
        } else if (a == "--scene") {
            if (!value(a, v, "a build index")) return std::nullopt;
            int n = 0;
            // Only the lower bound is checked here; the number of scenes is not known at this
            // point.
            if (!ParseInt(v, n) || n < 0) return bad(a, v, "a build index >= 0");
            cl.scene = n;
        } else if (a == "--data-dir") {
            if (!value(a, v, "a directory")) return std::nullopt;
            if (v.empty()) return bad(a, v, "a directory");
            cl.dataDir = v;
        } else if (a == "--size") {
            if (!value(a, v, "WxH")) return std::nullopt;
            std::pair<int, int> size;
            if (!ParseSize(v, size)) return bad(a, v, "WxH with 16..8192 pixels each way");
            cl.size = size;
        } else if (a == "--screenshot") {
            if (!value(a, v, "a PNG file name")) return std::nullopt;
            if (v.empty()) return bad(a, v, "a PNG file name");
            cl.screenshot = v;
        } else if (a == "--capture-every") {
            if (!value(a, v, "seconds and a directory")) return std::nullopt;
            double s = 0;
            if (!ParseSeconds(v, s) || s <= 0) return bad(a, v, "a number of seconds > 0");
            std::string dir;
            // The second value() call takes the argument after the seconds, so "--capture-every 2
            // shots" uses up three arguments. Both fields are set together, once both values have
            // passed.
            if (!value(a, dir, "a directory after the seconds")) return std::nullopt;
            if (dir.empty()) return bad(a, dir, "a directory");
            cl.captureEvery = s;
            cl.captureDir = dir;
        } else if (a == "--seed") {
            if (!value(a, v, "a number")) return std::nullopt;
            // Unsigned 64-bit, so the full range up to 18446744073709551615 is accepted and "-1"
            // is refused by ParseInt.
            uint64_t seed = 0;
            if (!ParseInt(v, seed)) return bad(a, v, "a whole number >= 0");
            cl.seed = seed;
        } else if (a == "--content") {
            if (!value(a, v, "a directory")) return std::nullopt;
            if (v.empty()) return bad(a, v, "a directory");
            cl.content = v;
        } else if (a == "--pref") {
            if (!value(a, v, "KEY=VALUE")) return std::nullopt;
            const auto eq = v.find('=');
            int n = 0;
            // Has to come before the substr below: npos + 1 wraps to 0, and a plain "5" would then
            // parse as a value without a key. An empty key is refused as well.
            if (eq == std::string::npos || eq == 0) return bad(a, v, "KEY=VALUE");
            if (!ParseInt(v.substr(eq + 1), n)) return bad(a, v, "KEY=VALUE with an integer VALUE");
            // Split at the first '=', so "a=b=3" fails on the value "b=3". Repeated keys are all
            // kept, in the order given.
            cl.prefs.emplace_back(v.substr(0, eq), n);
        } else if (a == "--memory-mb") {
            if (!value(a, v, "a number of megabytes")) return std::nullopt;
            int mb = 0;
            if (!ParseInt(v, mb) || mb < 1) return bad(a, v, "a whole number of megabytes >= 1");
            cl.memoryMB = mb;
        } else if (a == "--now") {
            if (!value(a, v, "a UTC time YYYY-MM-DDTHH:MM:SSZ")) return std::nullopt;
            std::chrono::system_clock::time_point t;
            if (!ParseUtc(v, t)) return bad(a, v, "a UTC time YYYY-MM-DDTHH:MM:SSZ");
            cl.now = t;
        } else if (a == "--ads") {
            if (!value(a, v, "KEY=VALUE[,KEY=VALUE...]")) return std::nullopt;
            std::string why;
            auto ads = AdNetworkSettings::Parse(v, why, cl.ads);
            if (!ads) {
                error = a + ": " + why;
                return std::nullopt;
            }
            cl.ads = *ads;
        } else {
            error = "unknown option \"" + a + "\" (try --help)";
            return std::nullopt;
        }
    }
    // Checked after the loop so that the two flags may come in either order.
    if (cl.autoplayCars > 0 && !cl.autoplay) {
        error = "--autoplay-cars: only with --autoplay";
        return std::nullopt;
    }
    return cl;
}

}  // namespace carspa
