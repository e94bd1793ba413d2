#pragma once
// Screenshot references as text: the frame averaged into a grid of cells,
// each written as six hex digits ("rrggbb"), one grid row per line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// The cells that differ from the reference file by more than the tolerance (sum
// of the channel differences). With QM_UPDATE_REFERENCE=1 it rewrites the file,
// saves the picture through savePicture and returns -1: the caller skips.
// A missing or differently sized reference fails and counts every cell.
inline int CellsOffReference(const std::vector<Color32>& cells, int columns, const std::string& reference,
                             int tolerance, const std::function<void()>& savePicture) {
    const char* update = std::getenv("QM_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        std::ofstream(reference) << CellsToText(cells, columns);
        savePicture();
        return -1;
    }
    std::ifstream in(reference);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<Color32> ref = CellsFromText(text.str());
    if (!in || ref.size() != cells.size()) {
        ADD_FAILURE() << reference << ": no reference of " << cells.size() << " cells";
        return static_cast<int>(cells.size());
    }
    int bad = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int d = std::abs(cells[i].r - ref[i].r) + std::abs(cells[i].g - ref[i].g) + std::abs(cells[i].b - ref[i].b);
        if (d > tolerance) ++bad;
    }
    return bad;
}

}  // namespace qm::test
