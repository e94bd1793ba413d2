// Packs rasterised sprites into atlases with a JSON index.
//   qm_sprite_pack <manifest> <out dir>
// Manifest lines: atlas \t name \t asset path \t svg file \t png file.
// Sprite settings come from attributes of the SVG's root element:
//   data-pivot="x y" (normalised, default 0.5 0.5), data-ppu="100",
//   data-border="left bottom right top" (pixels, default 0 0 0 0),
//   data-frames="n": a sprite sheet of n equal frames side by side, packed as
//   "<name>-0" ... "<name>-<n-1>" (the source path gives frame 0).
// Rects in the index are in pixels from the atlas's bottom-left corner.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int MAX_WIDTH = 2048;
// Applied on all four sides of a sprite, so two neighbours on a shelf stand 4 pixels apart: a
// copied edge, two clear pixels, then the other's copied edge.
constexpr int PADDING = 2;  // with a one-pixel copy of each edge, against bleeding

// One sprite to place: a whole image or a single frame of a sheet. main fills everything but x and
// y, which Pack sets.
struct Entry {
    std::string atlas, name, assetPath, svg, png;
    int w = 0, h = 0;
    // RGBA, four bytes per pixel with no row padding, so the size is w * h * 4.
    std::vector<unsigned char> pixels;  // top row first
    float pivot[2] = {0.5f, 0.5f};
    float ppu = 100.0f;
    float border[4] = {0, 0, 0, 0};
    int x = 0, y = 0;  // top-left in the atlas
};

// A file that cannot be opened gives an empty string, not an error; for an SVG that leaves every
// setting at its default.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads only the text from "<svg" to the first '>', so the same attribute on a child element is
// ignored. Returns true once the attribute is found, even if no number could be read, so callers
// must check the count. Parsing stops at the first non-number: "0.5,0.5" yields one value, and a
// pivot then keeps its default.
bool Attribute(const std::string& svg, const std::string& name, std::vector<float>& out) {
    const auto root = svg.find("<svg");
    if (root == std::string::npos) return false;
    const auto end = svg.find('>', root);
    const std::string tag = svg.substr(root, end == std::string::npos ? std::string::npos : end - root);
    const std::regex re(name + "\\s*=\\s*\"([^\"]*)\"");
    std::smatch m;
    if (!std::regex_search(tag, m, re)) return false;
    std::istringstream values(m[1].str());
    out.clear();
    float v;
    while (values >> v) out.push_back(v);
    return true;
}

std::string Escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        // The backslash goes in ahead of the character it escapes; control characters are dropped
        // by the next line.
        if (c == '"' || c == '\\') o += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        o += c;
    }
    return o;
}

// Shelf packing: sprites fill a row from left to right, and a new row starts below the tallest
// cell of the last one. Reorders entries and writes each x and y; false means the atlas would
// exceed the size limits.
bool Pack(std::vector<Entry*>& entries, int& width, int& height) {
    // Tallest first keeps sprites of like height on one shelf, which wastes less space. The name
    // breaks ties so that the layout does not depend on manifest order.
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) {
        return a->h != b->h ? a->h > b->h : a->name < b->name;
    });
    width = 64;
    // At least as wide as the widest padded cell, so any sprite fits on an empty shelf.
    for (const Entry* e : entries) width = std::max(width, e->w + 2 * PADDING);
    int total = 0;
    // Padded area, used to aim for a roughly square atlas: a total of 100000 takes the width from
    // 64 to 512, as 256 * 256 is only 65536.
    for (const Entry* e : entries) total += (e->w + 2 * PADDING) * (e->h + 2 * PADDING);
    while (width < MAX_WIDTH && width * width < total) width *= 2;
    if (width > MAX_WIDTH) return false;
    int x = 0, y = 0, shelf = 0;
    for (Entry* e : entries) {
        const int w = e->w + 2 * PADDING, h = e->h + 2 * PADDING;
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        e->x = x + PADDING;
        e->y = y + PADDING;
        x += w;
        shelf = std::max(shelf, h);
    }
    // Doubles from 64 until the last shelf fits, so 300 used rows give a height of 512.
    height = 64;
    while (height < y + shelf) height *= 2;
    return height <= 8192;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qm_sprite_pack <manifest> <out dir>\n");
        return 2;
    }
    std::vector<Entry> all;
    std::istringstream lines(ReadAll(argv[1]));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f;
        std::istringstream cols(line);
        std::string col;
        while (std::getline(cols, col, '\t')) f.push_back(col);
        // Empty columns in the middle still count, but getline yields no field after a trailing
        // tab.
        if (f.size() != 5) {
            std::fprintf(stderr, "qm_sprite_pack: bad manifest line: %s\n", line.c_str());
            return 1;
        }
        Entry e;
        e.atlas = f[0], e.name = f[1], e.assetPath = f[2], e.svg = f[3], e.png = f[4];
        int n = 0;
        // The final 4 forces RGBA whatever the file holds; n receives the file's own channel count
        // and is not used.
        unsigned char* data = stbi_load(e.png.c_str(), &e.w, &e.h, &n, 4);
        if (!data) {
            std::fprintf(stderr, "qm_sprite_pack: cannot read %s (from %s)\n", e.png.c_str(), e.svg.c_str());
            return 1;
        }
        e.pixels.assign(data, data + static_cast<size_t>(e.w) * static_cast<size_t>(e.h) * 4);
        stbi_image_free(data);
        const std::string svg = ReadAll(e.svg);
        std::vector<float> v;
        if (Attribute(svg, "data-pivot", v) && v.size() == 2) e.pivot[0] = v[0], e.pivot[1] = v[1];
        if (Attribute(svg, "data-ppu", v) && v.size() == 1 && v[0] > 0) e.ppu = v[0];
        if (Attribute(svg, "data-border", v) && v.size() == 4) std::copy(v.begin(), v.end(), e.border);
        int frames = 1;
        // Values outside 1 to 256 leave the image as one sprite; a fraction is cut, so 4.7 means 4
        // frames.
        if (Attribute(svg, "data-frames", v) && v.size() == 1 && v[0] >= 1 && v[0] <= 256) frames = static_cast<int>(v[0]);
        if (frames == 1) {
            all.push_back(std::move(e));
            continue;
        }
        // Integer division: a sheet 100 wide with 3 frames gives 33 pixels each, and the last
        // column is left out.
        const int fw = e.w / frames;
        if (fw < 1) {
            std::fprintf(stderr, "qm_sprite_pack: %s is narrower than its %d frames\n", e.svg.c_str(), frames);
            return 1;
        }
        for (int k = 0; k < frames; ++k) {
            // Copying the sheet's entry gives each frame the same pivot, scale and border; name,
            // path, width and pixels are then replaced.
            Entry f = e;
            f.name = e.name + "-" + std::to_string(k);
            f.assetPath = k == 0 ? e.assetPath : "";
            f.w = fw;
            f.pixels.assign(static_cast<size_t>(fw) * static_cast<size_t>(e.h) * 4, 0);
            for (int y = 0; y < e.h; ++y)
                std::copy_n(&e.pixels[(static_cast<size_t>(y) * static_cast<size_t>(e.w) + static_cast<size_t>(k * fw)) * 4],
                            static_cast<size_t>(fw) * 4, &f.pixels[static_cast<size_t>(y) * static_cast<size_t>(fw) * 4]);
            all.push_back(std::move(f));
        }
    }
    std::map<std::string, std::vector<Entry*>> atlases;
    // Taken only after all is complete, because a later push_back could reallocate it and leave
    // these pointers dangling.
    for (Entry& e : all) atlases[e.atlas].push_back(&e);
    for (auto& [atlas, entries] : atlases) {
        int width = 0, height = 0;
        if (!Pack(entries, width, height)) {
            std::fprintf(stderr, "qm_sprite_pack: atlas %s does not fit in 2048 x 8192\n", atlas.c_str());
            return 1;
        }
        std::vector<unsigned char> img(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        auto put = [&](int x, int y, const unsigned char* px) {
            if (x < 0 || y < 0 || x >= width || y >= height) return;
            std::copy(px, px + 4, &img[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]);
        };
        for (const Entry* e : entries)
            for (int j = -1; j <= e->h; ++j)
                for (int i = -1; i <= e->w; ++i) {
                    // Clamping makes the ring outside the sprite repeat its nearest pixel: i = -1
                    // reads column 0, i = w reads column w - 1, and corners clamp both ways.
                    const int si = std::clamp(i, 0, e->w - 1), sj = std::clamp(j, 0, e->h - 1);
                    put(e->x + i, e->y + j, &e->pixels[(static_cast<size_t>(sj) * static_cast<size_t>(e->w) + static_cast<size_t>(si)) * 4]);
                }
        const std::string out = std::string(argv[2]) + "/" + atlas;
        if (!stbi_write_png((out + ".png").c_str(), width, height, 4, img.data(), width * 4)) {
            std::fprintf(stderr, "qm_sprite_pack: cannot write %s.png\n", out.c_str());
            return 1;
        }
        std::ofstream json(out + ".atlas.json");
        json << "{\n  \"texture\": \"" << Escape(atlas) << ".png\",\n  \"sprites\": [\n";
        // Pack left the entries in height order; the index is listed by name instead. This is a
        // plain string order, so "run-10" comes before "run-2".
        std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->name < b->name; });
        for (size_t k = 0; k < entries.size(); ++k) {
            const Entry* e = entries[k];
            json << "    {\"name\": \"" << Escape(e->name) << "\", ";
            if (!e->assetPath.empty()) json << "\"source\": \"" << Escape(e->assetPath) << "\", ";
            // Flips y from top-down to bottom-up: with height 256, y 2 and h 64, the rect starts
            // at 190.
            json << "\"rect\": [" << e->x << ", " << (height - e->y - e->h) << ", " << e->w << ", " << e->h
                 << "], \"pivot\": [" << e->pivot[0] << ", " << e->pivot[1] << "], \"pixelsPerUnit\": " << e->ppu
                 << ", \"border\": [" << e->border[0] << ", " << e->border[1] << ", " << e->border[2] << ", "
                 << e->border[3] << "]}" << (k + 1 < entries.size() ? "," : "") << "\n";
        }
        json << "  ]\n}\n";
        if (!json) {
            std::fprintf(stderr, "qm_sprite_pack: cannot write %s.atlas.json\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
