/*
 * Turns the argument list into Options, or into an error text when something is wrong.
 * ParseCommandLine walks the arguments once, left to right, and takes an option's value from the
 * argument after it. The first mistake ends the walk, and options read before it stay set in the
 * result, so a caller has to look at the error first. A repeated option overwrites its earlier
 * value.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace qm::app {
namespace {

// The whole text must be used up, so "12x" fails, as do an empty string, a leading space or plus
// sign, and a number too large for long.
bool ParseLong(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string UsageText() {
    return "Usage: quennemarch [options]\n"
           "  --headless            run without a window or audio device\n"
           "  --frames N            quit after N frames\n"
           "  --screenshot FILE     write the last frame as a PNG file\n"
           "  --fixed-dt SECONDS    advance time by SECONDS each frame instead of the clock\n"
           "  --help                show this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i past the value, so the loop does not read it as an option; "--screenshot --help"
        // therefore names a file called "--help".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            r.options.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after this one still sets the error.
            r.options.help = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return r;
            if (!ParseLong(v, n) || n < 1) {
                r.error = "--frames needs a positive whole number, got '" + v + "'";
                return r;
            }
            r.options.frames = n;
        } else if (a == "--fixed-dt") {
            double dt = 0;
            if (!value(v)) return r;
            // from_chars accepts "nan" and "inf", and a NaN would pass both range comparisons,
            // hence the isfinite test.
            if (!ParseDouble(v, dt) || !std::isfinite(dt) || dt <= 0 || dt > 1) {
                r.error = "--fixed-dt needs seconds in (0, 1], got '" + v + "'";
                return r;
            }
            r.options.fixedDt = dt;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--screenshot needs a file name";
                return r;
            }
            r.options.screenshot = v;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    return r;
}

}  // namespace qm::app
