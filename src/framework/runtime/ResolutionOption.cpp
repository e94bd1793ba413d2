/*
 * Compares, orders, prints, parses and applies display modes, and picks modes out of a list. Two
 * notions of sameness run through it: == compares the four stored fields, while CompareTo compares
 * area, width and the computed rate, so 60/1 and 120/2 tie in order but aren't equal. Modes read
 * from the screen get a denominator of 1, as do parsed ones, so that both can be matched with ==.
 */
#include "framework/runtime/ResolutionOption.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/Exceptions.h"
#include "engine/math/Format.h"
#include "engine/ui/Canvas.h"

namespace qm {

// The fields are private, so each is registered through its member pointer, under its own name and
// marked SerializeField.
QM_REGISTER(ResolutionOption) {
    t.Name("ResolutionOption").ValueType()
        .PrivateField<&ResolutionOption::_width>("_width", SerializeField{})
        .PrivateField<&ResolutionOption::_height>("_height", SerializeField{})
        .PrivateField<&ResolutionOption::_refreshRateNumerator>("_refreshRateNumerator", SerializeField{})
        .PrivateField<&ResolutionOption::_refreshRateDenominator>("_refreshRateDenominator", SerializeField{});
}

namespace {
// Keeps the low 32 bits of a 64-bit product: 50000 x 50000 = 2500000000 becomes -1794967296.
// Multiplying in int32_t directly would be undefined behaviour on overflow.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The total order of doubles: NaN below everything.
int CompareRates(double a, double b) {
    // With plain < and > a NaN would tie with every number, which is no consistent order, and the
    // binary search in GetSupportedResolutions depends on one. Two NaNs count as equal.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) == std::isnan(b) ? 0 : (std::isnan(a) ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Accepts nothing but a whole 32-bit integer: for "59.94" stoll stops after 2 of 5 characters, so
// it throws.
int32_t ParseInt(const std::string& text) {
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || v < INT32_MIN || v > INT32_MAX)
        throw ArgumentException("Input string was not in a correct format: " + text);
    return static_cast<int32_t>(v);
}
}  // namespace

double ResolutionOption::RefreshRate() const {
    // This includes a default-constructed option, whose ratio is 0/0.
    if (_refreshRateDenominator == 0) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(_refreshRateNumerator) / static_cast<double>(_refreshRateDenominator);
}

// A mode in the list must match in all four fields: 120/2 isn't found among modes stored as 60/1.
bool ResolutionOption::IsSupported(const std::vector<ResolutionOption>& supportedModes) const {
    if (_width <= 0 || _height <= 0 || _refreshRateNumerator == 0 || _refreshRateDenominator == 0) return false;
    for (const ResolutionOption& m : supportedModes)
        if (m == *this) return true;
    return false;
}

// The conversion turns a reported rate of zero or below into numerator 0, and IsSupported refuses
// such a mode.
std::vector<ResolutionOption> ResolutionOption::ReportedModes() {
    std::vector<ResolutionOption> out;
    for (const Resolution& r : Screen::resolutions()) out.emplace_back(r);
    return out;
}

ResolutionOption ResolutionOption::GetCurrentResolution() { return ResolutionOption(Screen::currentResolution()); }

int ResolutionOption::CountSupportedResolutions() { return static_cast<int>(Screen::resolutions().size()); }

void ResolutionOption::Apply(FullScreenMode mode) const {
    // Both the resolution and the full-screen mode must match to skip the work, so changing just
    // the full-screen mode still goes through.
    if (*this == GetCurrentResolution() && Screen::fullScreenMode() == mode) return;
    Screen::SetResolution(_width, _height, mode);
    Canvas::ForceUpdateCanvases();
}

// GetFromString looks for these exact separators and cuts off the three characters "Hz)", so the
// two must change together.
std::string ResolutionOption::ToString() const {
    return std::to_string(_width) + " x " + std::to_string(_height) + " (" + MathFormat::Shortest(RefreshRate()) + "Hz)";
}

ResolutionOption ResolutionOption::GetFromString(const std::string& text) {
    const size_t x = text.find(" x ");
    const size_t paren = text.find(" (");
    // Besides missing separators this rejects a " (" that comes too early and a text too short for
    // its ending; the lengths computed below would otherwise wrap around as unsigned values.
    if (x == std::string::npos || paren == std::string::npos || paren < x + 3 || text.size() < paren + 2 + 3)
        throw ArgumentOutOfRangeException("text", "Not a resolution text: " + text);
    // For "1920 x 1080 (60Hz)" x is 4, paren is 11 and the size is 18: the width is the first 4
    // characters, the height 4 from position 7, the rate 2 from position 13.
    const int32_t width = ParseInt(text.substr(0, x));
    const int32_t height = ParseInt(text.substr(x + 3, paren - x - 3));
    const int32_t rate = ParseInt(text.substr(paren + 2, text.size() - 3 - (paren + 2)));
    return ResolutionOption(width, height, static_cast<uint32_t>(rate), 1);
}

int ResolutionOption::CompareTo(const ResolutionOption& other) const {
    // Areas in 32-bit arithmetic, wrapped as the stored form does.
    const int32_t area = Wrap32(static_cast<int64_t>(_width) * _height);
    const int32_t otherArea = Wrap32(static_cast<int64_t>(other._width) * other._height);
    if (area != otherArea) return area < otherArea ? -1 : 1;
    // Decides between equal areas: 1600 x 900 and 1200 x 1200 both cover 1440000, and the wider
    // one is the greater.
    if (_width != other._width) return _width < other._width ? -1 : 1;
    return CompareRates(RefreshRate(), other.RefreshRate());
}

// Mixes the same four fields that == compares, so equal options have equal hashes. The unsigned
// arithmetic wraps on overflow by definition.
int32_t ResolutionOption::GetHashCode() const {
    uint32_t h = (static_cast<uint32_t>(_width) * 397u) ^ static_cast<uint32_t>(_height);
    h = (h * 397u) ^ _refreshRateNumerator;
    h = (h * 397u) ^ _refreshRateDenominator;
    return static_cast<int32_t>(h);
}

std::vector<ResolutionOption> ResolutionOption::GetSupportedResolutions(const std::vector<ResolutionOption>& modes) {
    std::vector<ResolutionOption> sorted;
    for (const ResolutionOption& m : modes) {
        // sorted stays ascending after each insertion, which lower_bound needs. It finds the first
        // entry not below m, where any equal one would begin.
        auto at = std::lower_bound(sorted.begin(), sorted.end(), m,
                                   [](const ResolutionOption& a, const ResolutionOption& b) { return a.CompareTo(b) < 0; });
        bool present = false;
        // Entries that tie in CompareTo may still differ in their ratio, so the whole run of ties
        // is searched with ==. 60/1 and 120/2 are both kept.
        for (auto it = at; it != sorted.end() && it->CompareTo(m) == 0; ++it)
            if (*it == m) present = true;
        if (!present) sorted.insert(at, m);
    }
    return sorted;
}

ResolutionOption ResolutionOption::GetLargestSupportedResolution(const std::vector<ResolutionOption>& modes,
                                                                 const ResolutionOption& current) {
    // Starts as 0 x 0 with a NaN rate. If no mode beats it, IsSupported fails on the zero width
    // and current is returned; the same happens if the winner has a rate of zero.
    ResolutionOption best;
    for (const ResolutionOption& m : modes)
        if (m.CompareTo(best) > 0) best = m;
    return best.IsSupported(modes) ? best : current;
}

// Distance is the width difference plus the height difference: from 1900 x 1000, 1920 x 1080 is 20
// + 80 = 100 away and 1680 x 1050 is 220 + 50 = 270. An empty list gives option back.
ResolutionOption ResolutionOption::GetNearestSupportedResolution(const ResolutionOption& option,
                                                                 const std::vector<ResolutionOption>& modes) {
    ResolutionOption best = option;
    int64_t bestDistance = std::numeric_limits<int32_t>::max();
    for (const ResolutionOption& m : modes) {
        const int64_t distance = std::llabs(static_cast<int64_t>(m._width) - option._width) +
                                 std::llabs(static_cast<int64_t>(m._height) - option._height);
        if (distance < bestDistance) {
            best = m;
            bestDistance = distance;
        } else if (distance == bestDistance) {
            const float candidateGap = static_cast<float>(std::abs(m.RefreshRate() - option.RefreshRate()));
            const float bestGap = static_cast<float>(std::abs(best.RefreshRate() - option.RefreshRate()));
            // At equal distance the closer refresh rate wins. An equal gap, or one that is NaN,
            // leaves the earlier mode in place.
            if (candidateGap < bestGap) best = m;
        }
    }
    return best;
}

}  // namespace qm
