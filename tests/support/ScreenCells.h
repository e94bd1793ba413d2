#pragma once
// Screenshot references as text: the frame averaged into a grid of cells,
// each written as six hex digits ("rrggbb"), one grid row per line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace qm::test {

// Averages RGBA pixels (rows in the order given) into columns x rows cells of
// cellWidth x cellHeight pixels.
inline std::vector<Color32> AverageCells(const std::vector<uint8_t>& px, int width, int columns, int rows,
                                         int cellWidth, int cellHeight) {
    std::vector<Color32> cells;
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < columns; ++cx) {
            int sum[3] = {0, 0, 0};
            for (int y = 0; y < cellHeight; ++y)
                for (int x = 0; x < cellWidth; ++x)
                    for (int k = 0; k < 3; ++k)
                        sum[k] += px[(static_cast<size_t>(cy * cellHeight + y) * static_cast<size_t>(width) +
                                      static_cast<size_t>(cx * cellWidth + x)) * 4 + static_cast<size_t>(k)];
            const int n = cellWidth * cellHeight;
            cells.push_back(Color32(static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                                    static_cast<uint8_t>(sum[2] / n), 255));
        }
    return cells;
}

inline std::string CellsToText(const std::vector<Color32>& cells, int columns) {
    std::ostringstream out;
    char buf[8];
    for (size_t i = 0; i < cells.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x%02x%02x", cells[i].r, cells[i].g, cells[i].b);
        out << buf << ((static_cast<int>(i) + 1) % columns ? " " : "\n");
    }
    return out.str();
}

inline std::vector<Color32> CellsFromText(const std::string& text) {
    std::vector<Color32> cells;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const unsigned long v = std::strtoul(word.c_str(), nullptr, 16);
        cells.push_back(Color32(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255));
    }
    return cells;
}

}  // namespace qm::test
