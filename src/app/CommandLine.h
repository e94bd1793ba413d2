#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qm::app {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<long> frames;       // quit after this many frames
    std::optional<double> fixedDt;    // seconds per frame instead of the clock
    std::string screenshot;           // PNG of the last frame
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace qm::app
