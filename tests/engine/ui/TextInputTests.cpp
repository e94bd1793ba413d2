/*
 * Checks text from font glyphs through line layout to the input field, dropdown and scroll view.
 * Layout tests call mesh() to run the generator and then read lines and characters from
 * cachedTextGenerator(). Interaction tests queue touches, keys and text through InputInjection,
 * and a following Frame() delivers them to the widgets in order. The canvas centre is at (800,
 * 450), which is why the touches on a field or dropdown land there. One test compares whole
 * layouts with stored fingerprints, so it reacts to changes as small as the last bit of a float.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"
#include "engine/base/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UITypes.h"

namespace qm {
namespace {

using uitest::UiTest;
using FontTest = UiTest;
using TextLayoutTest = UiTest;
using InputFieldTest = UiTest;
using ScrollDropdownTest = UiTest;

TEST_F(FontTest, ChineseGlyphsAreAddedAtRunTimeWithStableMetrics) {
    // Created directly instead of through Font::Load, so the glyph count starts from zero and the
    // five distinct characters account for all of it.
    Font* font = Font::Create({"wqy-microhei", "DejaVuSans"});
    EXPECT_EQ(font->glyphCount(), 0u);
    EXPECT_TRUE(font->RequestCharactersInTexture("局域网合作"));
    EXPECT_EQ(font->glyphCount(), 5u);
    // Copied by value, so the comparisons at the end use the numbers from before the atlas grew.
    GlyphInfo first = font->GetGlyph(U'局', FontStyle::Normal);
    EXPECT_FALSE(first.missing);
    EXPECT_GT(first.width, 0);
    EXPECT_GT(first.advance, 20.0f);
    // Strokes read above the edge value, the glyph's border far below it.
    int inside = 0, outside = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) {
            // The atlas holds one byte per pixel, row after row, and the glyph's box starts at
            // (atlasX, atlasY).
            uint8_t d = font->atlasPixels()[static_cast<size_t>((first.atlasY + y) * font->atlasWidth() + first.atlasX + x)];
            // Each comparison adds 0 or 1. Values from 60 to 150 are the soft edge and count for
            // neither side.
            inside += d > 150;
            outside += d < 60;
        }
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, inside);
    // Fill the atlas until it grows; what was there keeps its metrics and place.
    uint64_t version = font->atlasVersion();
    std::string many;
    // 400 code points in a row, encoded as UTF-8, are enough to push the atlas past its width of
    // 512.
    for (uint32_t cp = 0x4E00; cp < 0x4E00 + 400; ++cp) AppendUtf8(many, cp);
    font->RequestCharactersInTexture(many);
    EXPECT_GT(font->atlasVersion(), version);
    EXPECT_GT(font->atlasWidth(), 512);
    // Width and advance must survive the growth, and so must the atlas place, because meshes built
    // earlier already hold coordinates that point there.
    const GlyphInfo& again = font->GetGlyph(U'局', FontStyle::Normal);
    EXPECT_EQ(again.advance, first.advance);
    EXPECT_EQ(again.atlasX, first.atlasX);
    EXPECT_EQ(again.atlasY, first.atlasY);
    EXPECT_EQ(again.width, first.width);
}

TEST_F(FontTest, FallbackBetweenFacesAndBoxForMissingCharacters) {
    Font* latin = Font::Create({"DejaVuSans"});
    EXPECT_TRUE(latin->HasCharacter('A'));
    EXPECT_TRUE(latin->HasCharacter(U'中'));  // from the Chinese fallback face
    const GlyphInfo& none = latin->GetGlyph(0xE000, FontStyle::Normal);  // private use: in no face
    EXPECT_TRUE(none.missing);
    EXPECT_GT(none.width, 0);  // the box is drawn
    EXPECT_GT(latin->GetGlyph('W', FontStyle::Bold).advance, latin->GetGlyph('W', FontStyle::Normal).advance);
    LogCapture log;
    // An unknown name gives the default font, not null, and warns exactly once.
    EXPECT_EQ(Font::Load("No/Such/Font"), Font::defaultFont());
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_NE(Font::Load("Mobile/Chinese"), nullptr);
}

TEST_F(FontTest, InvalidUtf8BecomesReplacementCharacters) {
    struct Case { std::string in; std::vector<uint32_t> out; };
    // Each byte that cannot be decoded becomes its own U+FFFD, so the three bytes of an encoded
    // surrogate give three. Decoding resumes at the next byte, which is why the 'z' after a stray
    // 0x80 survives.
    const Case cases[] = {
        {"ab", {'a', 'b'}},
        {"\xE4\xB8\xAD", {0x4E2D}},
        {"\xFF", {0xFFFD}},
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},          // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
        {"\xE4\xB8", {0xFFFD, 0xFFFD}},          // cut short
        {"a\x80z", {'a', 0xFFFD, 'z'}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out);
}

// Makes a label of a fixed size with the Chinese font. The lines and characters are read only
// after a mesh() call or a frame has laid the text out.
Text* MakeText(Transform* parent, const std::string& s, Vector2 size, int fontSize = 20) {
    RectTransform* rt = RectTransform::Create("Label", parent);
    rt->SetSizeDelta(size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetFont(Font::Load("Mobile/Chinese"));
    t->SetFontSize(fontSize);
    t->SetText(s);
    return t;
}

TEST_F(TextLayoutTest, LineBreakingChineseAnywhereLatinAtSpaces) {
    Canvas* canvas = MakeCanvas();
    Font* font = Font::Load("Mobile/Chinese");
    // Glyph advances are given at Font::BASE_SIZE, so they are scaled to the label's size of 20.
    float w = font->GetGlyph(U'字', FontStyle::Normal).advance * 20.0f / Font::BASE_SIZE;
    // Room for 3.5 Chinese characters per line.
    Text* zh = MakeText(canvas->transform(), "一二三四五六七", {w * 3.5f, 500});
    // Called for its side effect: building the mesh runs the layout, and the lines are then read
    // from the generator.
    zh->mesh();
    const auto& lines = zh->cachedTextGenerator().lines();
    // Seven characters at three per line make lines of 3, 3 and 1.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].endCharIdx - lines[0].startCharIdx, 3);
    // Closing punctuation stays with the character before it.
    Text* punct = MakeText(canvas->transform(), "一二三，四", {w * 3.5f, 500});
    punct->mesh();
    // Three characters would fit, but the comma would then open the second line. The break moves
    // one character back, so the first line holds only two.
    EXPECT_EQ(punct->cachedTextGenerator().lines()[0].endCharIdx, 2);

    Text* en = MakeText(canvas->transform(), "carry the coffin home", {90, 500});
    en->mesh();
    const auto& el = en->cachedTextGenerator().lines();
    ASSERT_GE(el.size(), 2u);
    // Line starts are counted in code points and not in bytes, so the text is decoded before it is
    // indexed.
    std::vector<uint32_t> cps = DecodeUtf8(en->text());
    // Starts at the second line, since the first has no character before it. Each later line must
    // begin right after a space, so no word is split.
    for (size_t i = 1; i < el.size(); ++i) EXPECT_EQ(cps[static_cast<size_t>(el[i].startCharIdx - 1)], ' ');
    // With horizontal overflow the width no longer breaks lines. Only a newline still does, as the
    // last label shows.
    en->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    en->mesh();
    EXPECT_EQ(en->cachedTextGenerator().lines().size(), 1u);
    Text* forced = MakeText(canvas->transform(), "a\nb", {200, 500});
    forced->mesh();
    EXPECT_EQ(forced->cachedTextGenerator().lines().size(), 2u);
}

TEST_F(TextLayoutTest, AlignmentTruncationAndClamps) {
    Canvas* canvas = MakeCanvas();
    Text* t = MakeText(canvas->transform(), "Hi", {200, 100});
    t->SetAlignment(TextAnchor::MiddleCenter);
    const auto& v = t->mesh().vertices();
    ASSERT_FALSE(v.empty());
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& x : v) {
        minX = std::min(minX, x.position.x);
        maxX = std::max(maxX, x.position.x);
    }
    // The allowance of 3 is there because the drawn glyph boxes need not sit evenly within their
    // advances. The same holds for the 4 at the right edge, which lies at 200 / 2 = 100.
    EXPECT_NEAR((minX + maxX) * 0.5f, 0.0f, 3.0f);  // centred on the pivot
    t->SetAlignment(TextAnchor::UpperRight);
    float right = -1e9f;
    for (const auto& x : t->mesh().vertices()) right = std::max(right, x.position.x);
    EXPECT_NEAR(right, 100.0f, 4.0f);

    Text* tall = MakeText(canvas->transform(), "1\n2\n3\n4", {100, 50}, 20);
    tall->mesh();
    EXPECT_EQ(tall->cachedTextGenerator().lines().size(), 2u);  // whole lines that fit
    tall->SetVerticalOverflow(VerticalWrapMode::Overflow);
    tall->mesh();
    EXPECT_EQ(tall->cachedTextGenerator().lines().size(), 4u);

    tall->SetFontSize(100000);
    // A huge size is clamped to the maximum, not rejected.
    EXPECT_EQ(tall->fontSize(), TextGenerator::MAX_FONT_SIZE);
    Text* zero = MakeText(canvas->transform(), "x", {0, 0});
    EXPECT_TRUE(zero->mesh().vertices().empty());  // nothing fits a zero rectangle
    // Bytes that are not UTF-8 turn into replacement characters and must still produce geometry.
    // Vertical overflow is needed here because the rectangle has no height.
    zero->SetText("\xFF\xFE broken");
    zero->SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_FALSE(zero->mesh().vertices().empty());
}

TEST_F(TextLayoutTest, UnderlineOutlineAndMarkupLeftAlone) {
    Canvas* canvas = MakeCanvas();
    Text* t = MakeText(canvas->transform(), "<b>x</b>", {400, 100});
    size_t plain = t->mesh().vertices().size();
    EXPECT_EQ(plain, 8u * 4u - 0u);  // eight visible characters, no markup parsed
    t->SetFontStyle(FontStyle::Underline);
    // The underline is one extra quad for the whole line, not one per character.
    EXPECT_EQ(t->mesh().vertices().size(), plain + 4u);
    auto* outline = t->gameObject()->AddComponent<Outline>();
    outline->SetEffectDistance({1.5f, -1.5f});
    // The outline keeps the original and adds four shifted copies, underline included: (32 + 4) *
    // 5 = 180 vertices.
    EXPECT_EQ(t->mesh().vertices().size(), (plain + 4u) * 5u);
    EXPECT_GT(t->preferredWidth(), 0.0f);
}

TEST_F(TextLayoutTest, MeshesRebuildOnlyWhenMarked) {
    Canvas* canvas = MakeCanvas();
    Text* t = MakeText(canvas->transform(), "static", {200, 50});
    // Lets the builds caused by the setup finish, so the count read next is a steady baseline.
    Frame(3);
    uint64_t builds = t->meshBuilds();
    Frame(5);
    EXPECT_EQ(t->meshBuilds(), builds);
    t->SetText("changed");
    Frame();
    // Exactly one more: a single change must not lead to repeated builds within the frame.
    EXPECT_EQ(t->meshBuilds(), builds + 1);
}

// Folds every output of a layout, bit for bit, into one number.
uint64_t LayoutFingerprint(TextGenerator& gen, const std::string& text, const TextGenerationSettings& s) {
    // Each byte is xored in and the result multiplied, wrapping at 64 bits, which is well defined
    // for unsigned types. The order of the folds matters, so adding, removing or moving one
    // invalidates every recorded number.
    uint64_t h = 1469598103934665603ull;
    auto fold = [&h](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    };
    // Folds the bytes of the float and not its value, so 0.0 and -0.0 differ and a change in the
    // last bit shows.
    auto foldFloat = [&fold](float f) { fold(&f, sizeof f); };
    auto foldInt = [&fold](int v) { fold(&v, sizeof v); };
    // Populate has to run first, because the vertices, lines and characters read below are what it
    // leaves in the generator. Its return value is part of the fingerprint as well.
    foldInt(gen.Populate(text, s) ? 1 : 0);
    for (const UIVertex& v : gen.vertices()) {
        // Members are folded one at a time, so other fields or padding in UIVertex cannot affect
        // the number.
        for (float f : {v.position.x, v.position.y, v.position.z, v.uv0.x, v.uv0.y}) foldFloat(f);
        fold(&v.color, sizeof v.color);
    }
    for (const UILineInfo& l : gen.lines()) {
        foldInt(l.startCharIdx);
        foldInt(l.endCharIdx);
        for (float f : {l.height, l.topY, l.width}) foldFloat(f);
    }
    for (const UICharInfo& c : gen.characters()) {
        for (float f : {c.cursorPos.x, c.cursorPos.y, c.charWidth}) foldFloat(f);
        foldInt(c.line);
    }
    foldInt(gen.characterCountVisible());
    foldInt(gen.fontSizeUsedForBestFit());
    // The preferred sizes are computed from the text and settings again, so they cover the
    // measuring path as well as the stored layout.
    foldFloat(gen.GetPreferredWidth(text, s));
    foldFloat(gen.GetPreferredHeight(text, s));
    return h;
}

// Layouts recorded from an earlier implementation: a change in how text is
// laid out must leave every vertex, line and caret position as it was.
TEST_F(TextLayoutTest, LayoutsGiveTheRecordedBits) {
    Font* font = Font::Create({"wqy-microhei", "DejaVuSans"});  // a fresh atlas: the UVs are fixed too
    std::string mixed;
    // Even rounds add the Chinese sentence and odd rounds the English one, three of each, so lines
    // have to break within and between both scripts.
    for (int i = 0; i < 6; ++i) mixed += i % 2 ? "Carry the coffin home, " : "两名抬棺人需要共同保持棺材平衡。";
    struct Case {
        const char* what;
        std::string text;
        Vector2 extents;
        int size;
        TextAnchor anchor;
        FontStyle style;
        HorizontalWrapMode horizontal;
        VerticalWrapMode vertical;
        bool bestFit;
        uint64_t expected;
    };
    using H = HorizontalWrapMode;
    using V = VerticalWrapMode;
    // The cases share one font, and glyphs get their atlas places as they are first used.
    // Inserting or moving a case can therefore change the UVs, and with them the expected numbers,
    // of the cases after it.
    const Case cases[] = {
        {"mixed", mixed, {310, 4000}, 27, TextAnchor::UpperLeft, FontStyle::Normal, H::Wrap, V::Truncate, false, 2640723992298375983ull},
        {"latin centred", "carry the coffin home", {90, 500}, 20, TextAnchor::MiddleCenter, FontStyle::Normal, H::Wrap, V::Truncate, false, 13161370765545305183ull},
        {"tabs, breaks, spaces", "a\tb\n\ncd  ef \r\n一二三，四  ", {120, 500}, 20, TextAnchor::UpperRight, FontStyle::Normal, H::Wrap,
         V::Truncate, false, 16797926933361887022ull},
        {"closing punctuation", "一二三，四五六。七八」九十", {70, 500}, 20, TextAnchor::LowerLeft, FontStyle::Normal, H::Wrap, V::Overflow,
         false, 13856736294711128996ull},
        {"ideographic spaces", "一　二　三　四　五", {50, 500}, 20, TextAnchor::UpperCenter, FontStyle::Normal, H::Wrap, V::Truncate, false, 14610441876353181031ull},
        {"underlined bold italic", "Room 12 · 房间已满", {150, 200}, 24, TextAnchor::LowerRight, FontStyle::BoldAndItalic | FontStyle::Underline,
         H::Wrap, V::Truncate, false, 16361524802831796770ull},
        {"best fit", mixed, {260, 90}, 14, TextAnchor::MiddleLeft, FontStyle::Normal, H::Wrap, V::Truncate, true, 4517130917148105682ull},
        {"cut lines", mixed, {200, 70}, 20, TextAnchor::UpperLeft, FontStyle::Normal, H::Wrap, V::Truncate, false, 12416512276964763677ull},
        {"overflow", "a long line that does not wrap 不换行", {60, 40}, 20, TextAnchor::MiddleCenter, FontStyle::Normal, H::Overflow,
         V::Overflow, false, 17282828024341770298ull},
        {"word wider than the line", "Supercalifragilistic word", {50, 500}, 20, TextAnchor::UpperLeft, FontStyle::Normal, H::Wrap,
         V::Truncate, false, 1828538834823135486ull},
    };
    // One generator serves all cases, so a Populate that left anything over from the case before
    // would show up as a mismatch.
    TextGenerator gen;
    for (const Case& c : cases) {
        TextGenerationSettings s;
        s.font = font;
        s.fontSize = c.size;
        s.fontStyle = c.style;
        s.textAnchor = c.anchor;
        s.generationExtents = c.extents;
        s.horizontalOverflow = c.horizontal;
        s.verticalOverflow = c.vertical;
        s.resizeTextForBestFit = c.bestFit;
        s.color = {200, 180, 160, 255};
        // The number tells only that something differs, not what, so the case name is printed to
        // narrow it down.
        EXPECT_EQ(LayoutFingerprint(gen, c.text, s), c.expected) << c.what;
    }
}

// Builds a field with a label and a hint as its children, each 10 units short of the field on
// either side. The input field is added last and is then given both texts.
InputField* MakeField(Transform* parent) {
    RectTransform* rt = RectTransform::Create("Field", parent);
    rt->SetSizeDelta({400, 60});
    rt->gameObject()->AddComponent<Image>();
    Text* label = MakeText(rt->transform(), "", {380, 60}, 24);
    Text* hint = MakeText(rt->transform(), "hint", {380, 60}, 24);
    auto* f = rt->gameObject()->AddComponent<InputField>();
    f->SetTextComponent(label);
    f->SetPlaceholder(hint);
    return f;
}

TEST_F(InputFieldTest, ValidationByContentTypeAndCharacterLimit) {
    Canvas* canvas = MakeCanvas();
    InputField* f = MakeField(canvas->transform());
    struct Case { InputField::ContentType type; int limit; std::string typed; std::string result; };
    // In the first row the letter and the second minus are dropped, and the leading minus counts
    // towards the limit: "-12345" is six characters. A limit of 0 means no limit. The limit counts
    // characters and not bytes, so four Chinese characters fit a limit of 4 although they take
    // twelve bytes. The address keeps its first '@' and drops the second, along with the second of
    // two dots in a row.
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, 6, "-12a3-4567", "-12345"},
        {InputField::ContentType::IntegerNumber, 0, "12-3", "123"},
        {InputField::ContentType::DecimalNumber, 0, "3.1.4", "3.14"},
        {InputField::ContentType::Alphanumeric, 0, "ab_c 9!", "abc9"},
        {InputField::ContentType::Standard, 4, "中文字符串", "中文字符"},
        {InputField::ContentType::EmailAddress, 0, "a@b@c..d", "a@bc.d"},
    };
    for (const auto& c : cases) {
        // Emptied before the type and limit change, so that neither is applied to the previous
        // case's result.
        f->SetText("");
        f->SetContentType(c.type);
        f->SetCharacterLimit(c.limit);
        // Each code point is injected as its own piece of text. They are queued before the field
        // is active and reach it in the Frame() below.
        for (uint32_t cp : DecodeUtf8(c.typed)) {
            std::string one;
            AppendUtf8(one, cp);
            InputInjection::InjectText(one);
        }
        f->ActivateInputField();
        Frame();
        EXPECT_EQ(f->text(), c.result) << c.typed;
        f->DeactivateInputField();
    }
    // The loop ended on the email case, and the keyboard type follows the content type.
    EXPECT_EQ(f->keyboardType(), TouchScreenKeyboardType::EmailAddress);
    // Text set from code is held to the limit too.
    f->SetContentType(InputField::ContentType::Standard);
    f->SetCharacterLimit(6);
    f->SetText("1234567");
    EXPECT_EQ(f->text(), "123456");
}

TEST_F(InputFieldTest, PerCharacterFilterLikeTheAddressField) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    InputField* f = MakeField(canvas->transform());
    f->SetCharacterLimit(15);
    f->SetKeyboardType(TouchScreenKeyboardType::ASCIICapable);
    // Returns the character to insert, or 0 to drop it. It runs for each character, so a rejected
    // one does not stop those after it.
    f->onValidateInput = [](const std::string&, int, uint32_t c) -> uint32_t {
        return (c >= '0' && c <= '9') || c == '.' ? c : 0;
    };
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    f->onValueChanged().AddListener([&](std::string s) { changes.push_back(s); });
    f->onEndEdit().AddListener([&](std::string s) { ends.push_back(s); });
    Frame();
    // Down and up at the centre of the canvas, where the field lies, are both delivered in the
    // next frame and count as a click that focuses it.
    InputInjection::InjectTouchDown(0, {800, 450});
    InputInjection::InjectTouchUp(0, {800, 450});
    Frame();
    EXPECT_TRUE(f->isFocused());
    EXPECT_TRUE(InputSystem::textInputActive());
    EXPECT_EQ(InputSystem::keyboardType(), TouchScreenKeyboardType::ASCIICapable);
    InputInjection::InjectText("192.168.1.8x,9999999");
    Frame();
    EXPECT_EQ(f->text(), "192.168.1.89999");
    EXPECT_FALSE(f->placeholder()->enabled());
    InputInjection::InjectKey(KeyCode::Backspace, true);
    InputInjection::InjectKey(KeyCode::Backspace, false);
    // Backspace and Return arrive in the same frame and are handled in order, so the edit ends
    // with the last nine already removed.
    InputInjection::InjectKey(KeyCode::Return, true);
    Frame();
    EXPECT_EQ(f->text(), "192.168.1.8999");
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(InputSystem::textInputActive());
    // The end of the edit must be reported once only, although Return both submits and takes the
    // focus away.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], "192.168.1.8999");
    EXPECT_EQ(changes.back(), "192.168.1.8999");
    InputInjection::InjectKey(KeyCode::Return, false);
    Frame(2);
    EXPECT_FALSE(f->isFocused());  // the Enter that ended the edit starts no new one
}

TEST_F(InputFieldTest, CaretSelectionEscapeAndClipboard) {
    Canvas* canvas = MakeCanvas();
    InputField* f = MakeField(canvas->transform());
    f->SetText("hello");
    f->ActivateInputField();
    // Focus and selection are set by the call itself, before any frame runs: the anchor is at 0
    // and the caret after the last of five characters.
    EXPECT_EQ(f->selectionAnchorPosition(), 0);  // everything selected on focus
    EXPECT_EQ(f->caretPosition(), 5);
    // Home and Right put the caret at 1, and Shift with Right selects the 'e' between 1 and 2,
    // which is copied. End drops the selection and moves to 5, so the paste appends and gives
    // "helloe".
    InputInjection::InjectKey(KeyCode::Home, true);
    InputInjection::InjectKey(KeyCode::RightArrow, true);
    InputInjection::InjectKey(KeyCode::RightArrow, true, KeyModifiers::Shift);
    InputInjection::InjectKey(KeyCode::C, true, KeyModifiers::Control);
    InputInjection::InjectKey(KeyCode::End, true);
    InputInjection::InjectKey(KeyCode::V, true, KeyModifiers::Control);
    Frame();
    EXPECT_EQ(f->text(), "helloe");
    // Escape ends the edit and brings back the text the field had when it was activated.
    InputInjection::InjectKey(KeyCode::Escape, true);
    Frame();
    EXPECT_EQ(f->text(), "hello");
    EXPECT_FALSE(f->isFocused());
    f->SetContentType(InputField::ContentType::Password);
    // The label shows one asterisk per character of "hello".
    EXPECT_EQ(f->textComponent()->text(), "*****");
}

TEST_F(ScrollDropdownTest, DropdownShowsPicksAndHides) {
    Canvas* canvas = MakeCanvas();
    MakeEventSystem();
    RectTransform* rt = RectTransform::Create("Resolution", canvas->transform());
    rt->SetSizeDelta({300, 40});
    rt->gameObject()->AddComponent<Image>();
    Text* caption = MakeText(rt->transform(), "", {280, 40});
    auto* dd = rt->gameObject()->AddComponent<Dropdown>();
    dd->SetCaptionText(caption);
    dd->AddOptions({"1280 x 720", "1920 x 1080", "2560 x 1440"});
    std::vector<int> picked;
    dd->onValueChanged().AddListener([&](int v) { picked.push_back(v); });
    // Changes the caption without calling the listener, which is why no 1 appears in the picked
    // list below.
    dd->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->text(), "1920 x 1080");
    // Past the last option, so it is clamped to index 2. The listener gets the clamped value and
    // not the 9.
    dd->SetValue(9);
    EXPECT_EQ(dd->value(), 2);
    Frame();
    InputInjection::InjectTouchDown(0, {800, 450});
    InputInjection::InjectTouchUp(0, {800, 450});
    Frame();
    ASSERT_TRUE(dd->IsExpanded());
    // The list hangs below the dropdown: its first row is 40 high under y 430.
    InputInjection::InjectTouchDown(1, {800, 410});
    InputInjection::InjectTouchUp(1, {800, 410});
    Frame(2);
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 0);
    EXPECT_EQ(caption->text(), "1280 x 720");
    EXPECT_EQ(picked, (std::vector<int>{2, 0}));
    dd->SetValue(0);  // already the value: nothing fires
    EXPECT_EQ(picked, (std::vector<int>{2, 0}));
}

TEST_F(ScrollDropdownTest, ScrollRectNormalisedPositionAndClamping) {
    Canvas* canvas = MakeCanvas();
    RectTransform* view = RectTransform::Create("Viewport", canvas->transform());
    view->SetSizeDelta({200, 100});
    view->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = RectTransform::Create("Content", view->transform());
    // Anchored to the viewport's top edge with the pivot at the content's own top, so
    // anchoredPosition.y is the distance scrolled down.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 500});
    auto* sr = view->gameObject()->AddComponent<ScrollRect>();
    sr->SetContent(content);
    sr->SetViewport(view);
    sr->horizontal = false;
    sr->movementType = ScrollRect::MovementType::Clamped;
    // The scale runs from 1 at the top to 0 at the bottom. The content is 500 high in a viewport
    // of 100, so the bottom is reached at 500 - 100 = 400.
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.0f, 1e-4f);
    sr->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 400.0f, 1e-3f);
    sr->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.5f, 1e-4f);
    // OnScroll is called directly, so the event needs no event system behind it. From the middle
    // only 200 units are left to scroll, far fewer than the delta asks for.
    PointerEventData e(nullptr);
    e.scrollDelta = {0, -1000};  // far past the end: clamped
    sr->scrollSensitivity = 1;
    sr->OnScroll(e);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace qm
