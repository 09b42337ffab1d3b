/*
 * Turns a comma-separated text of settings into an AdNetworkSettings. Parse cuts the text at the
 * commas, splits each item at its first equals sign and checks the value for its key. The first
 * bad item ends the parse with an error, so a caller gets either a complete result or none.
 */
#include "ads/AdNetworkSettings.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace carspa {

namespace {

// The whole string must be one finite number. strtod would skip a leading space and take a plus
// sign, so both are refused first; "0.5x" fails because parsing stops before the x, and "inf",
// "nan" or an overflowing "1e999" fail isfinite.
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty() || s.front() == ' ' || s.front() == '+') return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

std::optional<AdNetworkSettings> AdNetworkSettings::Parse(std::string_view text, std::string& error,
                                                          const AdNetworkSettings& base) {
    // Items change this copy, so keys not named keep the values of base. A repeated key keeps its
    // last value: "fail=1,fail=2" gives 2.
    AdNetworkSettings s = base;
    if (text.empty()) {
        error = "expected KEY=VALUE[,KEY=VALUE...]";
        return std::nullopt;
    }
    size_t at = 0;
    // The bound is <= so that a trailing comma is caught: for "fill=1," (size 7) at becomes 7, the
    // next item is empty and is rejected.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item(text.substr(at, comma - at));
        at = comma + 1;
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "\"" + item + "\" is not KEY=VALUE";
            return std::nullopt;
        }
        const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        double d = 0;
        if (key == "fill") {
            if (!ParseNumber(value, d) || d < 0 || d > 1) {
                error = "fill: \"" + value + "\" is not a number from 0 to 1";
                return std::nullopt;
            }
            s.fill = d;
        } else if (key == "latency") {
            if (!ParseNumber(value, d) || d < 0 || d > 600) {
                error = "latency: \"" + value + "\" is not a number of seconds from 0 to 600";
                return std::nullopt;
            }
            s.latency = d;
        } else if (key == "fail") {
            int n = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // from_chars reports overflow through ec and stops at the first non-digit, so "3x"
            // leaves p short of the end.
            if (value.empty() || ec != std::errc() || p != value.data() + value.size() || n < 0) {
                error = "fail: \"" + value + "\" is not a whole number >= 0";
                return std::nullopt;
            }
            s.fail = n;
        } else if (key == "region") {
            if (value != "eea" && value != "other") {
                error = "region: \"" + value + "\" is not eea or other";
                return std::nullopt;
            }
            s.eea = value == "eea";
        } else {
            error = "unknown key \"" + key + "\" (fill, latency, fail, region)";
            return std::nullopt;
        }
        if (comma == text.size()) break;
    }
    return s;
}

}  // namespace carspa
