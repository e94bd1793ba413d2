// Engine UI: a 200-element menu's frame when nothing changed and when one
// label changes, and laying out 1,000 mixed Chinese and Latin characters.
#include <benchmark/benchmark.h>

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
    UISystem::Update();
    RenderPipeline::RenderFrame();
    for (auto _ : state) {
        UISystem::Update();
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
        labels[static_cast<size_t>(n % 50)]->SetText("房间 " + std::to_string(n) + " · 房间已满");
        ++n;
        UISystem::Update();
        state.PauseTiming();
        RenderPipeline::RenderFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UiMenu200_OneLabelChanges)->Unit(benchmark::kMicrosecond);

void BM_TextLayout1000Mixed(benchmark::State& state) {
    EngineTestHost host(Headless());
    std::string text;
    const std::string zh = "两名抬棺人需要共同保持棺材平衡。";
    const std::string en = "Carry the coffin home, ";
    while (DecodeUtf8(text).size() < 1000) text += (DecodeUtf8(text).size() / 40) % 2 ? en : zh;
    std::vector<uint32_t> cps = DecodeUtf8(text);
    cps.resize(1000);
    text.clear();
    for (uint32_t c : cps) AppendUtf8(text, c);
    TextGenerationSettings s;
    s.font = Font::Load("Mobile/Chinese");
    s.fontSize = 27;
    s.generationExtents = {910, 4000};
    s.font->RequestCharactersInTexture(text);
    TextGenerator gen;
    for (auto _ : state) {
        gen.Populate(text, s);
        benchmark::DoNotOptimize(gen.vertices().data());
    }
    state.counters["lines"] = static_cast<double>(gen.lines().size());
}
BENCHMARK(BM_TextLayout1000Mixed)->Unit(benchmark::kMicrosecond);

// Rendering 50 new Chinese characters into a font's atlas (faces already open).
void BM_Glyphs50AddedAtRunTime(benchmark::State& state) {
    EngineTestHost host(Headless());
    std::string chars;
    for (uint32_t cp = 0x5000; cp < 0x5000 + 50; ++cp) AppendUtf8(chars, cp);
    for (auto _ : state) {
        state.PauseTiming();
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
