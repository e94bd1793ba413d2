#pragma once
// A display mode (width, height, refresh rate as a ratio) that a settings
// screen lists, stores as text ("1920 x 1080 (60Hz)"), compares and orders:
// by area, then width, then refresh rate. The static forms read the modes
// the screen reports; the forms taking a list of modes work on any list.
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2Int.h"
#include "engine/reflect/Type.h"
#include "engine/render/Screen.h"

namespace qm {

class ResolutionOption {
    QM_TYPE(ResolutionOption, NoBase)
public:
    ResolutionOption() = default;
    ResolutionOption(int32_t width, int32_t height, uint32_t refreshRateNumerator, uint32_t refreshRateDenominator = 1)
        : _width(width), _height(height), _refreshRateNumerator(refreshRateNumerator),
          _refreshRateDenominator(refreshRateDenominator) {}

    explicit ResolutionOption(const Resolution& mode)
        : ResolutionOption(mode.width, mode.height, static_cast<uint32_t>(mode.refreshRate > 0 ? mode.refreshRate : 0), 1) {}

    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }
    uint32_t RefreshRateNumerator() const { return _refreshRateNumerator; }
    uint32_t RefreshRateDenominator() const { return _refreshRateDenominator; }
    // NaN for a zero denominator.
    double RefreshRate() const;
    Vector2Int Dimensions() const { return {_width, _height}; }

    // Positive sizes and ratio parts, and one of the modes equal to it.
    bool IsSupported(const std::vector<ResolutionOption>& supportedModes) const;
    bool IsSupported() const { return IsSupported(ReportedModes()); }
    // Switches the screen to this mode, unless it is already in it, then
    // lays the canvases out again.
    void Apply(FullScreenMode mode) const;

    static ResolutionOption GetCurrentResolution();
    // Duplicates included.
    static int CountSupportedResolutions();
    static std::vector<ResolutionOption> GetSupportedResolutions() { return GetSupportedResolutions(ReportedModes()); }
    static ResolutionOption GetLargestSupportedResolution() {
        return GetLargestSupportedResolution(ReportedModes(), GetCurrentResolution());
    }
    static ResolutionOption GetNearestSupportedResolution(const ResolutionOption& option) {
        return GetNearestSupportedResolution(option, ReportedModes());
    }
    // The screen's modes, in its order.
    static std::vector<ResolutionOption> ReportedModes();

    std::string ToString() const;
    // Throws ArgumentOutOfRangeException without " x " or " (", and
    // ArgumentException when a part is no integer.
    static ResolutionOption GetFromString(const std::string& text);

    // Without duplicates, ascending.
    static std::vector<ResolutionOption> GetSupportedResolutions(const std::vector<ResolutionOption>& modes);
    // The greatest mode; current when there are none.
    static ResolutionOption GetLargestSupportedResolution(const std::vector<ResolutionOption>& modes,
                                                          const ResolutionOption& current);
    static ResolutionOption GetNearestSupportedResolution(const ResolutionOption& option,
                                                          const std::vector<ResolutionOption>& modes);

    bool operator==(const ResolutionOption& other) const = default;
    // Area, then width, then refresh rate (a NaN rate orders below all).
    int CompareTo(const ResolutionOption& other) const;
    std::strong_ordering operator<=>(const ResolutionOption& other) const { return CompareTo(other) <=> 0; }
    int32_t GetHashCode() const;

private:
    int32_t _width = 0;
    int32_t _height = 0;
    uint32_t _refreshRateNumerator = 0;
    uint32_t _refreshRateDenominator = 0;
};

}  // namespace qm
