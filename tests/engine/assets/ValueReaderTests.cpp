/*
 * Turns JSON text into typed C++ values through registered type descriptions and checks both the
 * results and the error messages. The registrations at the top describe two edge-case enums, one
 * with a shared value, a small value type and a derived class whose members cover many kinds of
 * value. ReadFields takes a JSON object and fills a whole instance, while ReadValue fills a single
 * value from its ValueDesc. Problems come back through the callbacks in the ValueContext, which
 * throw here, so a test can compare the full text, field path included.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/math/AnimationCurve.h"
#include "engine/assets/ValueReader.h"
#include "engine/base/Exceptions.h"

using nlohmann::json;

namespace qm::valuetest {

// Angry and Furious share the value 7, so two registered names lead to one value. Reading
// "Furious" therefore gives something equal to Mood::Angry, which ReadsEveryKind checks.
enum class Mood : uint8_t { Calm = 1, Angry = 7, Furious = 7 };
QM_DECLARE_ENUM(Mood)
QM_REGISTER_ENUM(Mood) { e.Name("Mood").Namespace("Tests").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry).Value("Furious", Mood::Furious); }

// Enumerations at the ends of their underlying ranges.
enum class Wide : uint64_t { Zero = 0, Top = ~uint64_t(0) };
QM_DECLARE_ENUM(Wide)
QM_REGISTER_ENUM(Wide) { e.Name("Wide").Namespace("Tests").Value("Zero", Wide::Zero).Value("Top", Wide::Top); }
// The low end is negative, so a reader that carries enum values in a wide unsigned integer has to
// bring -128 back intact.
enum class Tiny : int8_t { Low = -128, High = 127 };
QM_DECLARE_ENUM(Tiny)
QM_REGISTER_ENUM(Tiny) { e.Name("Tiny").Namespace("Tests").Value("Low", Tiny::Low).Value("High", Tiny::High); }

// Serves both as a nested field and as an array element, so the error paths "Sample.range.mid" and
// "Sample.ranges[1].max" are both exercised.
struct Range {
    QM_TYPE(Range, NoBase)
    float min = 0, max = 0;
};
QM_REGISTER(Range) { t.Name("Range").ValueType().Field<&Range::min>("min").Field<&Range::max>("max"); }

// Its one field is read through Sample's type, which shows that the lookup of a name also reaches
// the fields of the base.
struct BaseSample {
    QM_TYPE(BaseSample, NoBase)
    int32_t inherited = 0;
};
QM_REGISTER(BaseSample) { t.Name("BaseSample").Field<&BaseSample::inherited>("inherited"); }

// A new member needs an entry in the registration below as well; without one, JSON that names it
// is rejected as an unknown field.
struct Sample : BaseSample {
    QM_TYPE(Sample, BaseSample)
    bool flag = false;
    int8_t small = 0;
    uint8_t byte = 0;
    int32_t count = 0;
    int64_t big = 0;
    uint64_t huge = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    Mood mood = Mood::Calm;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion rotation;
    Color tint, tint4;
    Color32 tint32;
    Vector2Int cell;
    Vector3Int cell3;
    Rect area;
    Bounds box;
    Matrix4x4 matrix;
    Range range;
    std::vector<float> samples;
    std::array<int32_t, 2> pair{};
    std::vector<Range> ranges;
    int32_t hidden = 0;   // public but not serialised
    int32_t _secret = 0;  // private, serialised
    int32_t _cache = 0;   // private, not serialised
};
// To C++ every member here is public; it is PrivateField that marks one as private for the reader.
// Such a field can be read only with SerializeField, and a public one drops out with
// NonSerialized. So "_secret" is accepted, while "_cache" and "hidden" are reported as unknown
// although both are registered.
QM_REGISTER(Sample) {
    t.Name("Sample")
        .Field<&Sample::flag>("flag").Field<&Sample::small>("small").Field<&Sample::byte>("byte")
        .Field<&Sample::count>("count").Field<&Sample::big>("big").Field<&Sample::huge>("huge")
        .Field<&Sample::speed>("speed").Field<&Sample::precise>("precise").Field<&Sample::label>("label")
        .Field<&Sample::mood>("mood").Field<&Sample::v2>("v2").Field<&Sample::v3>("v3").Field<&Sample::v4>("v4")
        .Field<&Sample::rotation>("rotation").Field<&Sample::tint>("tint").Field<&Sample::tint4>("tint4")
        .Field<&Sample::tint32>("tint32").Field<&Sample::cell>("cell").Field<&Sample::cell3>("cell3")
        .Field<&Sample::area>("area").Field<&Sample::box>("box").Field<&Sample::matrix>("matrix")
        .Field<&Sample::range>("range").Field<&Sample::samples>("samples").Field<&Sample::pair>("pair")
        .Field<&Sample::ranges>("ranges").Field<&Sample::hidden>("hidden", NonSerialized{})
        .PrivateField<&Sample::_secret>("_secret", SerializeField{}).PrivateField<&Sample::_cache>("_cache");
}

namespace {

// A type of its own, so the catch blocks below take only what the callbacks throw. A syntax error
// from json::parse is a different type and would fail the test instead of being compared with a
// message.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Both callbacks throw, so reading ends at the first problem. The text is the field path, a colon
// and the problem, as in "Sample.count" with "expected an integer, got 1.5". These tests use no
// object references, so a call to resolve counts as a failure too.
ValueContext Context() {
    ValueContext c;
    c.fail = [](const std::string& field, const std::string& problem) { throw Failure(field + ": " + problem); };
    c.resolve = [](const json&, const Type&, const std::string& field) -> Object* { throw Failure(field + ": no references here"); };
    return c;
}

TEST(ValueReader, ReadsEveryKind) {
    Sample s;
    ReadFields(Sample::StaticType(), &s, json::parse(R"({
        "inherited": -4, "flag": true, "small": -128, "byte": 255, "count": 2147483647,
        "big": -9223372036854775808, "huge": 18446744073709551615, "speed": 2.5, "precise": 0.1,
        "label": "Sound ManagerRuntime Sound Pool", "mood": "Furious",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "rotation": [0, 0, 0.70710677, 0.70710677],
        "tint": [1, 0.92156863, 0.015686275], "tint4": [0, 0, 0, 0.5], "tint32": [255, 128, 0],
        "cell": [-3, 4], "cell3": [1, 2, 3], "area": [0, 1, 10, 20], "box": [1, 2, 3, 4, 6, 8],
        "matrix": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1],
        "range": {"min": 0.5, "max": 1.5}, "samples": [3, 1, 2], "pair": [7, 8],
        "ranges": [{"min": 1}, {"max": 2}], "_secret": 11
    })"), "Sample.", Context());
    EXPECT_EQ(s.inherited, -4);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.small, -128);
    EXPECT_EQ(s.byte, 255);
    EXPECT_EQ(s.count, 2147483647);
    EXPECT_EQ(s.big, std::numeric_limits<int64_t>::min());
    // 18446744073709551615 is 2^64 - 1, which fits neither a signed 64-bit integer nor, exactly, a
    // double, so the reader has to keep it unsigned throughout.
    EXPECT_EQ(s.huge, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(s.speed, 2.5f);
    // Compared as a double on purpose: a detour through float would give about 0.1000000015 and
    // fail.
    EXPECT_EQ(s.precise, 0.1);
    EXPECT_EQ(s.label, "Sound ManagerRuntime Sound Pool");
    EXPECT_EQ(s.mood, Mood::Angry);
    EXPECT_EQ(s.v2.y, 2.0f);
    EXPECT_EQ(s.v3.z, 3.0f);
    EXPECT_EQ(s.v4.w, 4.0f);
    EXPECT_EQ(s.rotation.w, 0.70710677f);
    EXPECT_EQ(s.tint.g, 0.92156863f);
    // "tint" lists three numbers, so alpha is filled in as opaque: 1 here, and 255 for the Color32
    // below.
    EXPECT_EQ(s.tint.a, 1.0f);
    EXPECT_EQ(s.tint4.a, 0.5f);
    EXPECT_EQ(s.tint32.g, 128);
    EXPECT_EQ(s.tint32.a, 255);
    EXPECT_EQ(s.cell.x, -3);
    EXPECT_EQ(s.cell3.z, 3);
    EXPECT_EQ(s.area.height, 20.0f);
    EXPECT_EQ(s.box.center.z, 3.0f);
    // The six numbers are the centre (1, 2, 3) and then the full size (4, 6, 8). Extents are half
    // the size, so x is 4 / 2 = 2.
    EXPECT_EQ(s.box.extents.x, 2.0f);
    // The sixteen numbers run column by column. The thirteenth, 5, is row 0 of column 3, and the
    // fifteenth, 7, is row 2 of that column.
    EXPECT_EQ(s.matrix.m03, 5.0f);
    EXPECT_EQ(s.matrix.m23, 7.0f);
    EXPECT_EQ(s.range.max, 1.5f);
    EXPECT_EQ(s.samples, (std::vector<float>{3, 1, 2}));
    EXPECT_EQ(s.pair[1], 8);
    // Fatal on a mismatch, since the next lines index into the vector.
    ASSERT_EQ(s.ranges.size(), 2u);
    EXPECT_EQ(s.ranges[0].min, 1.0f);
    EXPECT_EQ(s.ranges[1].max, 2.0f);
    EXPECT_EQ(s._secret, 11);
}

TEST(ValueReader, BadValuesNameTheField) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // Several inputs sit just past a limit: 2147483648 is one more than an int32_t holds, -129 one
    // less than an int8_t, and 1e39 is above the largest float, about 3.4e38. An index in the path
    // points at the offending element, while a wrong element count is reported for the field
    // itself.
    const Case cases[] = {
        {R"({"nothing": 1})", "Sample.nothing: unknown field of Sample"},
        {R"({"hidden": 1})", "Sample.hidden: unknown field of Sample"},
        {R"({"_cache": 1})", "Sample._cache: unknown field of Sample"},
        {R"({"flag": 1})", "Sample.flag: expected true or false, got 1"},
        {R"({"count": 1.5})", "Sample.count: expected an integer, got 1.5"},
        {R"({"count": 2147483648})", "Sample.count: integer out of range: 2147483648"},
        {R"({"small": -129})", "Sample.small: integer out of range: -129"},
        {R"({"byte": -1})", "Sample.byte: integer out of range: -1"},
        {R"({"huge": -1})", "Sample.huge: integer out of range: -1"},
        {R"({"speed": "fast"})", "Sample.speed: expected a number, got \"fast\""},
        {R"({"speed": 1e39})", "Sample.speed: number out of range for a float: 1e+39"},
        {R"({"label": 3})", "Sample.label: expected a string, got 3"},
        {R"({"mood": "Happy"})", "Sample.mood: no value named \"Happy\" in Tests.Mood"},
        {R"({"mood": 1})", "Sample.mood: expected a name of Tests.Mood, got 1"},
        {R"({"v3": [1, 2]})", "Sample.v3: expected an array of 3 numbers, got [1,2]"},
        {R"({"v3": [1, "a", 3]})", "Sample.v3[1]: expected a number, got \"a\""},
        {R"({"tint": [1, 1]})", "Sample.tint: expected an array of 4 (or 3) numbers, got [1,1]"},
        {R"({"tint32": [256, 0, 0]})", "Sample.tint32[0]: integer out of range: 256"},
        {R"({"cell": [1.5, 2]})", "Sample.cell[0]: expected an integer, got 1.5"},
        {R"({"range": [1, 2]})", "Sample.range: expected an object of fields, got [1,2]"},
        {R"({"range": {"mid": 1}})", "Sample.range.mid: unknown field of Range"},
        {R"({"samples": 3})", "Sample.samples: expected an array, got 3"},
        {R"({"samples": [1, true]})", "Sample.samples[1]: expected a number, got true"},
        {R"({"pair": [1, 2, 3]})", "Sample.pair: expected exactly 2 elements"},
        {R"({"ranges": [{"min": 1}, {"max": "x"}]})", "Sample.ranges[1].max: expected a number, got \"x\""},
    };
    for (const auto& c : cases) {
        // A new instance for each case, so values left by an earlier failed read cannot matter.
        Sample s;
        try {
            ReadFields(Sample::StaticType(), &s, json::parse(c.fields), "Sample.", Context());
            // Records the failure without throwing, so the catch below does not swallow it.
            ADD_FAILURE() << "no error for " << c.fields;
        } catch (const Failure& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ValueReader, EnumsAtTheEndsOfTheirRange) {
    struct Case {
        const char* name;
        uint64_t wide;
        int8_t tiny;
    };
    // Each row fills in one of the two enums; the other expected value is 0 because that variable
    // keeps its starting value.
    const Case cases[] = {{"Zero", 0, 0}, {"Top", ~uint64_t(0), 0}, {"Low", 0, -128}, {"High", 0, 127}};
    for (const auto& c : cases) {
        Wide w = Wide::Zero;
        Tiny t = Tiny{0};
        // The std::string makes this a comparison of text; two const char pointers would compare
        // addresses.
        const bool isWide = c.name == std::string("Zero") || c.name == std::string("Top");
        if (isWide) ReadValue(ValueOf<Wide>(), &w, json(c.name), "wide", Context());
        else ReadValue(ValueOf<Tiny>(), &t, json(c.name), "tiny", Context());
        EXPECT_EQ(static_cast<uint64_t>(w), c.wide) << c.name;
        EXPECT_EQ(static_cast<int8_t>(t), c.tiny) << c.name;
    }
}

TEST(ValueReader, CurvesFromKeyLists) {
    const ValueDesc& curveDesc = ValueOf<AnimationCurve>();
    // Fatal, because the rest of the test relies on this being a curve description.
    ASSERT_EQ(curveDesc.kind, ValueKind::AnimationCurve);
    EXPECT_EQ(curveDesc.type->FullName(), "AnimationCurve");
    AnimationCurve curve;
    // The keys are given at times 1, 0 and 2 and come out sorted by time. They also mix the
    // accepted forms: four numbers, two numbers, and an object with named fields.
    ReadValue(curveDesc, &curve, json::parse(R"({"keys": [[1, 2, 0.5, -0.5], [0, 1],
        {"time": 2, "value": 3, "outTangent": 4}]})"), "speedCurve", Context());
    ASSERT_EQ(curve.length(), 3);
    EXPECT_EQ(curve[0], Keyframe(0, 1));
    EXPECT_EQ(curve[1], Keyframe(1, 2, 0.5f, -0.5f));
    // The object leaves out "inTangent", which reads as 0.
    EXPECT_EQ(curve[2], Keyframe(2, 3, 0, 4));

    struct Case {
        const char* text;
        const char* message;
    };
    // In "speedCurve.keys[0][1]" the first index is the key and the second the number within it.
    // An extra entry beside "keys" makes the whole value fail as a curve, even when the key list
    // itself is valid.
    const Case cases[] = {
        {"[[0, 1]]", "speedCurve: expected a curve {\"keys\": [...]}, got [[0,1]]"},
        {R"({"keys": [[0]]})", "speedCurve.keys[0]: a key is [time, value] or [time, value, inTangent, outTangent]"},
        {R"({"keys": [[0, "a"]]})", "speedCurve.keys[0][1]: expected a number, got \"a\""},
        {R"({"keys": [{"time": 1}]})", "speedCurve.keys[0]: a key needs \"time\" and \"value\""},
        {R"({"keys": [{"time": 1, "value": 2, "weight": 1}]})", "speedCurve.keys[0]: unknown key field \"weight\""},
        {R"({"keys": [], "preWrapMode": "Loop"})", "speedCurve: expected a curve {\"keys\": [...]}, got {\"keys\":[],\"preWrapMode\":\"Loop\"}"},
    };
    for (const auto& c : cases) {
        try {
            ReadValue(curveDesc, &curve, json::parse(c.text), "speedCurve", Context());
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const Failure& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace qm::valuetest
