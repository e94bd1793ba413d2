// Engine UI: a 200-element menu's frame when nothing changed and when one
// label changes, and laying out 1,000 mixed Chinese and Latin characters,
// alone and beside a peer written on FreeType alone with cached glyph metrics
// (the same faces, breaking rules and quads).
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <unordered_map>

#include "PeerTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UISystem.h"

namespace qm::ui_bench {

EngineOptions Headless() {
    EngineOptions o;
    o.runLoadPhases = false;
    return o;
}

// 50 rows in a vertical layout, each a button (image) with a label, an icon
// and a badge: 200 UI elements.
std::vector<Text*> BuildMenu() {
    // The resolution equals the scaler's reference of 1600 by 900, so both axis ratios are 1 and
    // the match weight of 0.5 between them makes no difference.
    Screen::SetResolution(1600, 900, false);
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1600, 900};
    scaler->matchWidthOrHeight = 0.5f;
    RectTransform* list = RectTransform::Create("List", root->transform());
    list->SetAnchors(Vector2::zero, Vector2::one);
    list->SetSizeDelta(Vector2::zero);
    auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 2;
    std::vector<Text*> labels;
    Font* font = Font::Load("Mobile/Chinese");
    for (int i = 0; i < 50; ++i) {
        RectTransform* row = RectTransform::Create("Row", list->transform());
        row->gameObject()->AddComponent<Image>();
        row->gameObject()->AddComponent<Button>();
        RectTransform* label = RectTransform::Create("Label", row->transform());
        label->SetAnchors(Vector2::zero, Vector2::one);
        // With anchors spanning the row, the size delta counts from the row's own size: the label
        // is 80 units narrower than its row and equally high.
        label->SetSizeDelta({-80, 0});
        auto* t = label->gameObject()->AddComponent<Text>();
        t->SetFont(font);
        t->SetFontSize(24);
        t->SetText("房间 " + std::to_string(i) + " · 点击加入");
        labels.push_back(t);
        RectTransform* icon = RectTransform::Create("Icon", row->transform());
        icon->SetSizeDelta({16, 16});
        icon->gameObject()->AddComponent<Image>();
    }
    return labels;
}

void BM_UiMenu200_Unchanged(benchmark::State& state) {
    EngineTestHost host(Headless());
    BuildMenu();
    // One update and one frame run before the loop, so the first build of the menu stays out of
    // the measured time.
    UISystem::Update();
    RenderPipeline::RenderFrame();
    for (auto _ : state) {
        UISystem::Update();
        // Only UISystem::Update() is timed. The frame still has to run in each iteration to
        // consume the batches, so it runs with the clock stopped.
        state.PauseTiming();
        RenderPipeline::RenderFrame();  // draws and drops the batches
        state.ResumeTiming();
    }
    state.counters["batches"] = static_cast<double>(UISystem::lastBatchCount());
}
BENCHMARK(BM_UiMenu200_Unchanged)->Unit(benchmark::kMicrosecond);

void BM_UiMenu200_OneLabelChanges(benchmark::State& state) {
    EngineTestHost host(Headless());
    std::vector<Text*> labels = BuildMenu();
    UISystem::Update();
    RenderPipeline::RenderFrame();
    int n = 0;
    for (auto _ : state) {
        // The text differs from what the label held before, so no iteration sets an equal string.
        // Label 0 goes from its menu text to number 0 with the new ending, then to number 50 when
        // n reaches 50. Building the string is part of the timed work.
        labels[static_cast<size_t>(n % 50)]->SetText("房间 " + std::to_string(n) + " · 房间已满");
        ++n;
        UISystem::Update();
        state.PauseTiming();
        RenderPipeline::RenderFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UiMenu200_OneLabelChanges)->Unit(benchmark::kMicrosecond);

// Builds exactly 1,000 code points, switching script by the parity of each block of 40. The
// Chinese sentence has 16 characters and the English phrase 23, so the text starts with three
// Chinese sentences (lengths 0, 16 and 32 fall in block 0), then two English phrases (48 and 71 in
// block 1), then Chinese again from 94.
std::string MixedText1000() {
    std::string text;
    const std::string zh = "两名抬棺人需要共同保持棺材平衡。";
    const std::string en = "Carry the coffin home, ";
    while (DecodeUtf8(text).size() < 1000) text += (DecodeUtf8(text).size() / 40) % 2 ? en : zh;
    std::vector<uint32_t> cps = DecodeUtf8(text);
    // The loop ends at 1,000 or more, so this only ever shortens. Cutting code points instead of
    // bytes keeps a three-byte character from being split.
    cps.resize(1000);
    text.clear();
    for (uint32_t c : cps) AppendUtf8(text, c);
    return text;
}

// The size of 27 and the width of 910 are repeated as plain numbers in the peer's Layout call;
// change both together or the two layouts no longer do the same work.
TextGenerationSettings LayoutSettings() {
    TextGenerationSettings s;
    s.font = Font::Load("Mobile/Chinese");
    s.fontSize = 27;
    s.generationExtents = {910, 4000};
    return s;
}

void BM_TextLayout1000Mixed(benchmark::State& state) {
    EngineTestHost host(Headless());
    const std::string text = MixedText1000();
    TextGenerationSettings s = LayoutSettings();
    // Requested before the loop so that the timing covers layout and not the first rendering of
    // the glyphs.
    s.font->RequestCharactersInTexture(text);
    TextGenerator gen;
    for (auto _ : state) {
        gen.Populate(text, s);
        benchmark::DoNotOptimize(gen.vertices().data());
    }
    state.counters["lines"] = static_cast<double>(gen.lines().size());
}
BENCHMARK(BM_TextLayout1000Mixed)->Unit(benchmark::kMicrosecond);

// Text layout on FreeType alone: the metrics of each character loaded once
// from the first face that has it and kept in a hash map; a layout decodes
// the text, looks each character up once, breaks lines greedily (after
// spaces, before or after CJK characters) and emits a quad per glyph.
class PeerLayout {
public:
    PeerLayout() {
        FT_Init_FreeType(&_library);
        // Order matters: Cache() takes a character from the first face that has it. A face that
        // can't be opened is left out, and ok() turns false only when none opened.
        for (const char* path : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
            FT_Face face = nullptr;
            if (FT_New_Face(_library, path, 0, &face) == 0) _faces.push_back(face);
        }
    }
    // Faces go before the library, because FT_Done_FreeType also destroys the faces still open in
    // it.
    ~PeerLayout() {
        for (FT_Face f : _faces) FT_Done_Face(f);
        FT_Done_FreeType(_library);
    }
    bool ok() const { return !_faces.empty(); }
    // Call this with the text before Layout(), which does not load metrics itself: a character
    // missing from the map gets an empty glyph there, with no advance and no quad. A character
    // that no face has is stored here in the same empty form, so it is not searched for again.
    void Cache(const std::string& text) {
        Decode(text);
        for (uint32_t c : _cps) {
            if (_glyphs.count(c)) continue;
            Glyph g;
            for (FT_Face f : _faces) {
                FT_UInt index = FT_Get_Char_Index(f, c);
                // Index 0 is FreeType's missing glyph, so the next face gets its turn.
                if (index == 0) continue;
                // All metrics are taken at 32 pixels and scaled in Layout(); size 27 gives a
                // factor of 27 / 32 = 0.84375. Hinting is off because it would fit the metrics to
                // the 32-pixel grid, which does not carry over to other sizes.
                FT_Set_Pixel_Sizes(f, 0, 32);
                if (FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING) != 0) continue;
                // FreeType gives these values in 64ths of a pixel, so 2048 means 32 pixels.
                g.advance = static_cast<float>(f->glyph->advance.x) / 64.0f;
                g.left = static_cast<float>(f->glyph->metrics.horiBearingX) / 64.0f;
                g.top = static_cast<float>(f->glyph->metrics.horiBearingY) / 64.0f;
                g.width = static_cast<float>(f->glyph->metrics.width) / 64.0f;
                g.height = static_cast<float>(f->glyph->metrics.height) / 64.0f;
                break;
            }
            _glyphs[c] = g;
        }
    }
    // Returns the number of lines.
    size_t Layout(const std::string& text, float size, float maxWidth) {
        Decode(text);
        const float scale = size / 32.0f;
        _advance.resize(_cps.size());
        _glyph.resize(_cps.size());
        for (size_t i = 0; i < _cps.size(); ++i) {
            // The lookup may insert, but an unordered_map keeps its elements in place when it
            // grows, so the pointers stored for earlier characters stay valid.
            const Glyph& g = _glyphs[_cps[i]];
            _glyph[i] = &g;
            _advance[i] = g.advance * scale;
        }
        _lines.clear();
        // The current line begins at start, and cut is the latest index at which it may end. A cut
        // at or before start means that no break has been found in this line yet.
        size_t start = 0, cut = 0;
        float width = 0, widthAtCut = 0;
        for (size_t i = 0; i < _cps.size(); ++i) {
            const uint32_t c = _cps[i];
            if (i > start && Cjk(c)) {
                cut = i;
                widthAtCut = width;
            }
            // A space never starts a new line, even past the edge. The test against start lets a
            // single glyph wider than maxWidth take a line of its own instead of leaving an empty
            // one.
            if (c != ' ' && width + _advance[i] > maxWidth && i > start) {
                // A word longer than the line offers no break, so it is split right before the
                // character that doesn't fit.
                if (cut <= start) {
                    cut = i;
                    widthAtCut = width;
                }
                _lines.push_back({start, cut, widthAtCut});
                width -= widthAtCut;
                // The skip below stops at i at the latest, since the character there is not a
                // space, so start never passes the character being placed.
                start = cut;
                while (start < _cps.size() && _cps[start] == ' ') width -= _advance[start++];
            }
            width += _advance[i];
            if (c == ' ' || Cjk(c)) {
                cut = i + 1;
                widthAtCut = c == ' ' ? width - _advance[i] : width;
            }
        }
        // Whatever remains becomes the last line, so empty text still counts as one line.
        _lines.push_back({start, _cps.size(), width});
        _vertices.clear();
        float top = 0;
        const float lineHeight = size * 1.2f;
        for (const Line& line : _lines) {
            float x = 0;
            // The y axis points up and lines go down from 0. At size 27 the line height is 32.4,
            // so the baselines lie at -27, -59.4 and so on.
            const float baseline = top - size;
            for (size_t i = line.start; i < line.end; ++i) {
                const Glyph& g = *_glyph[i];
                // Glyphs without an outline, such as the space, emit no quad but still move x on.
                if (g.width > 0) {
                    const float x0 = x + g.left * scale, y1 = baseline + g.top * scale;
                    const float x1 = x0 + g.width * scale, y0 = y1 - g.height * scale;
                    _vertices.push_back({{x0, y0, 0}, {255, 255, 255, 255}, {0, 0}});
                    _vertices.push_back({{x0, y1, 0}, {255, 255, 255, 255}, {0, 1}});
                    _vertices.push_back({{x1, y1, 0}, {255, 255, 255, 255}, {1, 1}});
                    _vertices.push_back({{x1, y0, 0}, {255, 255, 255, 255}, {1, 0}});
                }
                x += _advance[i];
            }
            top -= lineHeight;
        }
        return _lines.size();
    }
    const std::vector<UIVertex>& vertices() const { return _vertices; }

private:
    struct Glyph {
        float advance = 0, left = 0, top = 0, width = 0, height = 0;
    };
    struct Line {
        size_t start, end;
        float width;
    };
    // One continuous range, which includes the ideographic full stop (U+3002), so a line may break
    // before it. Full-width forms from U+FF00 lie outside and break like Latin letters.
    static bool Cjk(uint32_t c) { return c >= 0x2E80 && c <= 0x9FFF; }
    void Decode(const std::string& s) {
        _cps.clear();
        for (size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            // The lead byte gives the length, and the shifted mask keeps its payload bits. For E6
            // 8A AC, n is 3 and the mask 0x0F leaves 6; adding six bits twice gives 0x18A, then
            // 0x62AC. The input is taken to be valid UTF-8; a sequence cut off at the end is
            // decoded from the bytes there are.
            const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            uint32_t c = n == 1 ? b : b & (0x7Fu >> n);
            for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3Fu);
            _cps.push_back(c);
            i += static_cast<size_t>(n);
        }
    }
    FT_Library _library = nullptr;
    std::vector<FT_Face> _faces;
    std::unordered_map<uint32_t, Glyph> _glyphs;
    std::vector<uint32_t> _cps;
    std::vector<float> _advance;
    // Points into _glyphs, one entry per code point of the latest Layout() call.
    std::vector<const Glyph*> _glyph;
    std::vector<Line> _lines;
    std::vector<UIVertex> _vertices;
};

// Ours and the peer in turn each iteration; the time shown is ours.
void BM_TextLayout1000MixedVsFreeType(benchmark::State& state) {
    EngineTestHost host(Headless());
    const std::string text = MixedText1000();
    TextGenerationSettings s = LayoutSettings();
    s.font->RequestCharactersInTexture(text);
    PeerLayout peer;
    if (!peer.ok()) {
        state.SkipWithError("no FreeType faces");
        return;
    }
    peer.Cache(text);
    TextGenerator gen;
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    size_t peerLines = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bench::Ours([&] {
            gen.Populate(text, s);
            benchmark::DoNotOptimize(gen.vertices().data());
        });
        const auto t1 = Clock::now();
        bench::Peer([&] {
            peerLines = peer.Layout(text, 27, 910);
            benchmark::DoNotOptimize(peer.vertices().data());
        });
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
        // Only our part is reported as the iteration's time; the peer's reaches the output through
        // the counters. A ratio of 0.5 means that ours took half as long.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(gen.lines().size());
    state.counters["peerLines"] = static_cast<double>(peerLines);
    state.counters["peerUs"] = theirs / n * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_TextLayout1000MixedVsFreeType)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Rendering 50 new Chinese characters into a font's atlas (faces already open).
void BM_Glyphs50AddedAtRunTime(benchmark::State& state) {
    EngineTestHost host(Headless());
    std::string chars;
    for (uint32_t cp = 0x5000; cp < 0x5000 + 50; ++cp) AppendUtf8(chars, cp);
    for (auto _ : state) {
        state.PauseTiming();
        // A new font for each iteration, because a used one would already hold the 50 characters.
        // Requesting "a" first gets the face opened while the clock is stopped.
        Font* f = Font::Create({"wqy-microhei"});
        f->RequestCharactersInTexture("a");
        state.ResumeTiming();
        f->RequestCharactersInTexture(chars);
        state.PauseTiming();
        Object::DestroyImmediate(f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Glyphs50AddedAtRunTime)->Unit(benchmark::kMillisecond);

}  // namespace qm::ui_bench
