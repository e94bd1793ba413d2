/*
 * Checks the JSON reader against documents produced by the JSON writer and against hand-written
 * ones. Small reflected types cover scalars, collections, shared objects and scene components; a
 * fixture opens a writer and a reader session before each test. Most round trips go value to text,
 * text to a second value, and back to text, so equal texts stand for equal values. Shared objects
 * are matched by number within one session, while references to engine objects are filled when
 * EndDeserialization runs. The second half reuses the fixture for a dictionary with one slot per
 * loaded enumeration value.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "engine/reflect/Module.h"
#include "framework/collections/Array2D.h"
#include "framework/math/ValuePairs.h"
#include "framework/serialization/JSONDeserializer.h"
#include "framework/runtime/ScriptableEnum.h"
#include "framework/serialization/JSONSerializer.h"
#include "framework/serialization/ScriptableEnumDictionary.h"

namespace qm::deserializertest {

// The values start at 1, so the Mood{} passed to the case table further down holds 0, which
// matches no enumerator. It serves there to pick the type and is not read.
enum class Mood : int32_t { Calm = 1, Angry = 2 };
QM_DECLARE_ENUM(Mood)
enum class Marks : uint8_t { None = 0, Left = 1, Right = 2 };
// The underlying type is uint8_t, so the value 256 does not fit and is refused, while 3 fits
// although no single enumerator has it.
QM_DECLARE_ENUM(Marks)

class Shape {
    // The polymorphic form together with the virtual destructor lets a document pick a derived
    // type through "@Type" and lets the tests ask for it with dynamic_cast.
    QM_TYPE_POLY(Shape, NoBase)
public:
    virtual ~Shape() = default;
    std::string label;
    // This owning pointer can close a ring. Shared pointers do not free a ring by themselves, so a
    // test that builds or reads one has to reset a link by hand.
    std::shared_ptr<Shape> next;
};

class Circle : public Shape {
    QM_TYPE_POLY(Circle, Shape)
public:
    float radius = 0;
};

// Registered like the others but not derived from Shape. A document that names it for a Shape slot
// must be refused even though the type name is known.
class Unrelated {
    QM_TYPE_POLY(Unrelated, NoBase)
public:
    virtual ~Unrelated() = default;
};

// The defaults are not zero on purpose of the checks: a field left out of a document comes back as
// 7 or 8, which differs from a field that was merely zeroed.
struct Cell {
    QM_TYPE(Cell, NoBase)
public:
    int32_t a = 7;
    int32_t b = 8;
};

// Every value kind the writer has a form for, set away from its default.
class AllValues {
    QM_TYPE(AllValues, NoBase)
public:
    bool flag = false;
    float ratio = 0;
    int32_t count = 0;
    uint8_t byteValue = 0;
    int8_t tiny = 0;
    int16_t shortValue = 0;
    uint16_t ushortValue = 0;
    char16_t letter = 0;
    // From here on some numbers travel as quoted text: 4294967295 does not fit a signed 32-bit
    // integer, and the reader is expected to take it from a JSON string.
    uint32_t big = 0;
    int64_t huge = 0;
    uint64_t hugeUnsigned = 0;
    double precise = 0;
    std::string text;
    Mood mood = Mood::Calm;
    Vector2 flat;
    Vector3 position;
    Vector4 four;
    Quaternion rotation;
    Matrix4x4 matrix;
    DateTime when;
    Color color;
    Color32 color32;
    Vector2Int cell2;
    Vector3Int cell3;
    Rect rect;
    Bounds bounds;
    Cell cell;
};

class Collections {
    QM_TYPE(Collections, NoBase)
public:
    std::vector<int32_t> list;
    // Registered with the sparse mode, so the document holds a count plus the positions and values
    // of the filled elements in place of a plain array.
    std::vector<std::shared_ptr<Shape>> sparseList;
    // The size is fixed at 4 by the type. A document that states another length cannot be met by
    // resizing and has to fail.
    std::array<std::shared_ptr<Shape>, 4> sparse{};
    std::array<int32_t, 3> fixed{};
    Array2D<int32_t> grid;
    Array2D<int32_t> sparseGrid;
    Array3D<int32_t> cube;
    std::map<std::string, int32_t> byName;
    std::map<int32_t, std::string> byNumber;
    std::map<Mood, Cell> byMood;
    std::deque<int32_t> line;
    std::vector<Cell> cells;
};

// Three routes to the same objects. The tests compare the pointers, not the contents, to see that
// one written object comes back as one object.
class Graph {
    QM_TYPE(Graph, NoBase)
public:
    std::shared_ptr<Shape> first;
    std::shared_ptr<Shape> second;
    std::vector<std::shared_ptr<Shape>> all;
};

class Keeper : public ScriptBehaviour {
    QM_OBJECT(Keeper, ScriptBehaviour)
public:
    float speed = 1;
    // A reference is written as the instance id of its object. While reading, it stays null until
    // the session ends, because the object may turn up later in the document.
    Ref<GameObject> target;
    Ref<Keeper> other;
    std::vector<Ref<GameObject>> list;
    std::array<Ref<GameObject>, 3> slots{};
    std::deque<Ref<GameObject>> line;
    std::map<std::string, Ref<GameObject>> named;
    // The private field behind this pair is reached through the getter and setter given at
    // registration, so the late filling of references has to work through a setter as well as
    // through a plain field.
    Ref<GameObject> viaProperty() const { return _viaProperty; }
    void SetViaProperty(Ref<GameObject> v) { _viaProperty = v; }
    int32_t level() const { return _level; }
    void SetLevel(int32_t v) { _level = v; }

private:
    Ref<GameObject> _viaProperty;
    int32_t _level = 0;
};

// Added to the child in the written scene but not to the child of the copy, so the reader has to
// create the component before it can set value.
class Extra : public ScriptBehaviour {
    QM_OBJECT(Extra, ScriptBehaviour)
public:
    int32_t value = 0;
};

QM_REGISTER_ENUM(Mood) { e.Name("Mood").Namespace("DeserializerTests").Values(QM_ENUMERATORS(Mood, Calm, Angry)); }
QM_REGISTER_ENUM(Marks) { e.Name("Marks").Namespace("DeserializerTests").Values(QM_ENUMERATORS(Marks, None, Left, Right)); }
QM_REGISTER(Shape) {
    t.Name("Shape").Namespace("DeserializerTests").Field<&Shape::label>("label").Field<&Shape::next>("next");
}
QM_REGISTER(Circle) { t.Name("Circle").Namespace("DeserializerTests").Field<&Circle::radius>("radius"); }
QM_REGISTER(Unrelated) { t.Name("Unrelated").Namespace("DeserializerTests"); }
QM_REGISTER(Cell) { t.Name("Cell").Namespace("DeserializerTests").Field<&Cell::a>("a").Field<&Cell::b>("b"); }
QM_REGISTER(AllValues) {
    t.Name("AllValues").Namespace("DeserializerTests")
        .Field<&AllValues::flag>("flag").Field<&AllValues::ratio>("ratio").Field<&AllValues::count>("count")
        .Field<&AllValues::byteValue>("byteValue").Field<&AllValues::tiny>("tiny")
        .Field<&AllValues::shortValue>("shortValue").Field<&AllValues::ushortValue>("ushortValue")
        .Field<&AllValues::letter>("letter").Field<&AllValues::big>("big").Field<&AllValues::huge>("huge")
        .Field<&AllValues::hugeUnsigned>("hugeUnsigned").Field<&AllValues::precise>("precise")
        .Field<&AllValues::text>("text").Field<&AllValues::mood>("mood").Field<&AllValues::flat>("flat")
        .Field<&AllValues::position>("position").Field<&AllValues::four>("four")
        .Field<&AllValues::rotation>("rotation").Field<&AllValues::matrix>("matrix").Field<&AllValues::when>("when")
        .Field<&AllValues::color>("color").Field<&AllValues::color32>("color32").Field<&AllValues::cell2>("cell2")
        .Field<&AllValues::cell3>("cell3").Field<&AllValues::rect>("rect").Field<&AllValues::bounds>("bounds")
        .Field<&AllValues::cell>("cell");
}
QM_REGISTER(Collections) {
    // One attribute serves the three fields that use the sparse layout: a list, a fixed array and
    // a grid. The remaining fields are registered without it.
    const JSONFieldAttribute sparse(JSONFieldMode::SparseArray);
    t.Name("Collections").Namespace("DeserializerTests")
        .Field<&Collections::list>("list").Field<&Collections::sparseList>("sparseList", sparse)
        .Field<&Collections::sparse>("sparse", sparse).Field<&Collections::fixed>("fixed")
        .Field<&Collections::grid>("grid").Field<&Collections::sparseGrid>("sparseGrid", sparse)
        .Field<&Collections::cube>("cube").Field<&Collections::byName>("byName")
        .Field<&Collections::byNumber>("byNumber").Field<&Collections::byMood>("byMood")
        .Field<&Collections::line>("line").Field<&Collections::cells>("cells");
}
QM_REGISTER(Graph) {
    t.Name("Graph").Namespace("DeserializerTests").Field<&Graph::first>("first").Field<&Graph::second>("second")
        .Field<&Graph::all>("all");
}
QM_REGISTER(Keeper) {
    t.Name("Keeper").Namespace("DeserializerTests").Field<&Keeper::speed>("speed").Field<&Keeper::target>("target")
        .Field<&Keeper::other>("other").Field<&Keeper::list>("list").Field<&Keeper::slots>("slots")
        .Field<&Keeper::line>("line").Field<&Keeper::named>("named")
        .Property<Ref<GameObject>>("viaProperty", &Keeper::viaProperty, &Keeper::SetViaProperty)
        .Property<int32_t>("level", &Keeper::level, &Keeper::SetLevel);
}
QM_REGISTER(Extra) { t.Name("Extra").Namespace("DeserializerTests").Field<&Extra::value>("value"); }

namespace {

// An empty pointer gives the text "null", so a value the writer left out can be compared like
// other output.
std::string Text(const JSONValuePtr& v) { return v ? v->GetJSONString() : "null"; }

class JSONDeserializerTest : public ::testing::Test {
protected:
    // Both sessions are open when a test body starts. That is a precondition of Write and
    // RoundTrip, which begin by ending the current session.
    void SetUp() override {
        serializer.BeginSerialization();
        reader.BeginDeserialization();
    }
    void TearDown() override {
        serializer.EndSerialization();
        // A test may have closed the reader session itself, and ending a session that is not open
        // throws, hence the question first. The writer has no such check, so tests must leave its
        // session open.
        if (reader.SessionStarted()) reader.EndDeserialization();
    }
    // The value's text in a session of its own.
    template <class T>
    std::string Write(const T& value) {
        // A new session restarts the object numbers at 0. Without it a second Write of the same
        // graph would refer to numbers from the first one and the texts could not be compared.
        serializer.EndSerialization();
        serializer.BeginSerialization();
        return Text(serializer.Serialize(value));
    }
    // Writes the value, reads it into a fresh one and writes that again.
    template <class T>
    std::string RoundTrip(const T& value, T& back) {
        // The value is written before the reader session is restarted. Ending the old session also
        // resolves its pending references, so a reference that cannot be resolved from an earlier
        // read would surface here and not in the new read.
        const std::string doc = Write(value);
        reader.EndDeserialization();
        reader.BeginDeserialization();
        reader.Deserialize(ValueOf<T>(), JSONValue::FromString(doc), &back);
        return Write(back);
    }
    // Passes when the call throws something derived from std::exception whose text contains the
    // message somewhere. Tests can therefore give just the telling part of a long message. A call
    // that returns normally is recorded as a failure and the test goes on.
    void ExpectFailure(const std::function<void()>& call, const std::string& message) {
        LogCapture log;
        try {
            call();
            ADD_FAILURE() << "no failure: " << message;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // Declared first, so it is constructed before the writer and the reader and destroyed after
    // them.
    EngineTestHost host;
    JSONSerializer serializer;
    JSONDeserializer reader;
};

}  // namespace

TEST_F(JSONDeserializerTest, EveryValueKindRoundTripsThroughWriterAndReader) {
    AllValues v;
    // Mostly limits of the types: -128, -32768 and 65535 here, then the 64-bit extremes. A
    // conversion through a narrower or differently signed type would change them.
    v.flag = true, v.ratio = -2.75f, v.count = -123456, v.byteValue = 255, v.tiny = -128, v.shortValue = -32768;
    v.ushortValue = 65535, v.letter = u'Z', v.big = 4294967295u, v.huge = INT64_MIN, v.hugeUnsigned = UINT64_MAX;
    // The text mixes a quote, a backslash and non-ASCII letters, so escaping on the way out and
    // unescaping on the way in both have to be right.
    v.precise = 0.1, v.text = "quote \" and \\ and ünï", v.mood = Mood::Angry, v.flat = {0.5f, -1};
    v.position = {1, 2.5f, -3}, v.four = {1, 2, 3, 4}, v.rotation = {0.1f, 0.2f, 0.3f, 0.9f};
    // Each element carries its own position: row 2, column 1 holds 2 * 10 + 1 = 21, while row 1,
    // column 2 holds 12. Swapped rows and columns would show at once.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) v.matrix(r, c) = static_cast<float>(r * 10 + c);
    v.when = DateTime(637000000000000000, DateTimeKind::Utc);
    v.color = {0.25f, 0.5f, 0.75f, 1}, v.color32 = {1, 2, 3, 4}, v.cell2 = {-1, 2}, v.cell3 = {3, -4, 5};
    v.rect = {1, 2, 3, 4}, v.bounds = Bounds({1, 2, 3}, {4, 6, 8}), v.cell = {1, 2};
    AllValues back;
    const std::string written = Write(v);
    // Equal texts cover the registered fields without an equality operator for the class. A value
    // lost by the writer would be missing from both texts, though, which is why some fields are
    // also compared directly below.
    EXPECT_EQ(RoundTrip(v, back), written);
    EXPECT_EQ(back.big, 4294967295u);
    EXPECT_EQ(back.hugeUnsigned, UINT64_MAX);
    EXPECT_EQ(back.matrix(2, 1), 21.0f);
    EXPECT_EQ(back.when.ToBinary(), v.when.ToBinary());
    // A value read anew starts from its defaults: fields the document does not name keep them.
    AllValues partial;
    // These two are set beforehand to show that old contents do not survive: count goes from 5
    // back to 0 and cell.a from 1 back to 7.
    partial.count = 5;
    partial.cell.a = 1;
    // "nothing" matches no field and is passed over without a failure. The nested cell names b
    // alone, so the rule about defaults is tested one level down too.
    reader.Deserialize(ValueOf<AllValues>(), JSONValue::FromString(R"({"ratio":2,"cell":{"b":1},"nothing":3})"), &partial);
    EXPECT_EQ(partial.ratio, 2.0f);
    EXPECT_EQ(partial.count, 0);
    EXPECT_EQ(partial.cell.a, 7);
    EXPECT_EQ(partial.cell.b, 1);
}

TEST_F(JSONDeserializerTest, ValueRowsAcceptTheirJSONOnly) {
    struct Case {
        const char* json;
        std::function<std::string(const JSONValuePtr&)> read;  // the value's text, or "fail"
        const char* expected;
    };
    // Builds a reading function for the type of the sample; the sample's value plays no part. The
    // inner lambda captures it so that decltype can name the type there.
    auto as = [this](auto sample) {
        return [this, sample](const JSONValuePtr& json) -> std::string {
            try {
                auto v = reader.Deserialize<decltype(sample)>(json);
                // The result must become text in each case: strings as they are, enumerations
                // through int, numbers through std::to_string. That last one prints six decimals
                // for a float, hence "2.000000", and "1" for true.
                if constexpr (std::is_same_v<decltype(sample), std::string>) return v;
                else if constexpr (std::is_enum_v<decltype(sample)>) return std::to_string(static_cast<int>(v));
                else return std::to_string(v);
            } catch (const std::exception&) {
                // Any exception turns into the word "fail", so the table tests what is accepted
                // and leaves the wording of messages to other tests.
                return "fail";
            }
        };
    };
    LogCapture log;
    // A float takes 2, 2.5 and quoted numbers; an int32_t takes 2 but neither 2.0 nor "2". For
    // enumerations the number after the last comma counts: "Left, Right,3" gives 3. When that part
    // is no number the name is used, so "Calm,x" gives 1 and "Sad,x" fails on both.
    const Case cases[] = {
        {"2", as(0.0f), "2.000000"}, {"2.5", as(0.0f), "2.500000"}, {"\"-1.5\"", as(0.0f), "-1.500000"},
        {"2", as(int32_t{}), "2"}, {"2.0", as(int32_t{}), "fail"}, {"\"2\"", as(int32_t{}), "fail"},
        {"true", as(false), "1"}, {"1", as(false), "fail"},
        {"255", as(uint8_t{}), "255"}, {"256", as(uint8_t{}), "fail"}, {"-1", as(uint8_t{}), "fail"},
        {"-129", as(int8_t{}), "fail"}, {"65536", as(uint16_t{}), "fail"}, {"\"4294967295\"", as(uint32_t{}), "4294967295"},
        {"\"4294967296\"", as(uint32_t{}), "fail"}, {"\"-9223372036854775808\"", as(int64_t{}), "-9223372036854775808"},
        {"\"x\"", as(std::string()), "x"}, {"5", as(std::string()), "fail"},
        // Enumerations: a name, a number after the last comma, or an integer.
        {"\"Calm,1\"", as(Mood{}), "1"}, {"\",2\"", as(Mood{}), "2"}, {"2", as(Mood{}), "2"}, {"\"Angry\"", as(Mood{}), "2"},
        {"\"Left, Right,3\"", as(Marks{}), "3"}, {"\"Calm,x\"", as(Mood{}), "1"}, {"\"Sad,x\"", as(Mood{}), "fail"},
        {"256", as(Marks{}), "fail"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(JSONValue::FromString(c.json)), c.expected) << c.json;
    // The quotes inside the literal belong to the JSON: a vector is one string, not an array.
    // Exactly three parts are wanted, so two and four are both refused below.
    Vector3 v = reader.Deserialize<Vector3>("\"1.0,2.5,-3.0\"");
    EXPECT_EQ(v, Vector3(1, 2.5f, -3));
    EXPECT_THROW(reader.Deserialize<Vector3>("\"1.0,2.5\""), std::exception);
    EXPECT_THROW(reader.Deserialize<Vector3>("\"1.0,2.5,3,4\""), std::exception);
}

TEST_F(JSONDeserializerTest, SharedObjectsCyclesAndDerivedTypesComeBack) {
    Graph g;
    auto ring = std::make_shared<Circle>();
    ring->label = "ring";
    ring->radius = 2;
    auto plain = std::make_shared<Shape>();
    plain->label = "plain";
    ring->next = plain;
    plain->next = ring;  // a cycle
    g.first = ring;
    g.second = ring;
    g.all = {plain, ring};
    Graph back;
    // The texts are taken while the ring is intact, so the second write has to come out with the
    // same numbering of the cycle as the first.
    const std::string written = Write(g);
    EXPECT_EQ(RoundTrip(g, back), written);
    // Opens the ring of the source objects now that it has been written; otherwise ring and plain
    // would keep each other alive after the test.
    plain->next.reset();
    auto* circle = dynamic_cast<Circle*>(back.first.get());
    ASSERT_NE(circle, nullptr) << "the derived type from \"@Type\"";
    EXPECT_EQ(circle->radius, 2.0f);
    EXPECT_EQ(back.first, back.second) << "one object, not two equal ones";
    ASSERT_EQ(back.all.size(), 2u);
    EXPECT_EQ(back.all[1], back.first);
    // first is the ring object, its next is the plain one, and the next of that must lead back to
    // the first by pointer.
    EXPECT_EQ(back.first->next->next, back.first) << "the cycle";
    // The copy has a ring of its own that needs opening too. It comes after the check above, which
    // still follows this link.
    back.first->next->next.reset();

    // Top-level polymorphic values and elements.
    std::vector<std::shared_ptr<Shape>> shapes{std::make_shared<Circle>(), std::make_shared<Shape>()};
    std::vector<std::shared_ptr<Shape>> shapesBack;
    // The static element type is Shape in both slots, so the type has to come from each element's
    // document. The first must be a Circle again and the second must stay a plain Shape.
    RoundTrip(shapes, shapesBack);
    EXPECT_NE(dynamic_cast<Circle*>(shapesBack[0].get()), nullptr);
    EXPECT_EQ(dynamic_cast<Circle*>(shapesBack[1].get()), nullptr);
}

TEST_F(JSONDeserializerTest, OutsideDocumentsFailClearly) {
    using S = std::shared_ptr<Shape>;
    // Four documents for a Shape slot: a number that refers to nothing read so far, a value that
    // is no object, a known but unrelated type and an unknown type. Each must name its own cause.
    const std::pair<const char*, std::string> cases[] = {
        {"3", "JSON Dserialization error: Found object reference of type DeserializerTests.Shape with ID 3. But no "
              "corresponding deserialized object exists."},
        {"\"x\"", "Cannot deserialize to type: DeserializerTests.Shape. JSON value (JSONStringValue) is not a JSON object."},
        {R"({"@Type":"DeserializerTests.Unrelated"})", "\"@Type\" DeserializerTests.Unrelated is no registered type derived from it."},
        {R"({"@Type":"No.Such"})", "\"@Type\" No.Such is no registered type derived from it."},
    };
    for (const auto& [json, message] : cases) ExpectFailure([&] { reader.Deserialize<S>(json); }, message);
    // A number read after its document gives the very same object.
    std::vector<S> pair;
    // The first element introduces the object under number 4 and the bare 4 refers back to it. The
    // order matters, since a number without an earlier object fails as in the table above.
    reader.Deserialize(ValueOf<std::vector<S>>(), JSONValue::FromString(R"([{"@ID":4,"label":"a"},4])"), &pair);
    EXPECT_EQ(pair.at(0), pair.at(1));

    Collections c;
    // The same target is reused for the failing documents. That works because reading starts from
    // default values and so does not depend on what an earlier failed read left behind.
    auto read = [&](const char* json) { reader.Deserialize(ValueOf<Collections>(), JSONValue::FromString(json), &c); };
    // Sizes stated in a document are checked against limits and against the data given with it.
    // 100000 times 100000 is 10000000000, beyond 32 bits, and the message must show the full
    // product. The indices 2 and 1 are both within a length of 4 but out of rising order, and are
    // refused too.
    const std::pair<const char*, std::string> collections[] = {
        {R"({"sparseList":{"@Count":2000000000,"@Keys":[],"@Values":[]}})", "a sparse list holds at most"},
        {R"({"sparse":{"@Length":4,"@Indices":[1],"@Values":[]}})", "1 indices for 0 values"},
        {R"({"sparse":{"@Length":4,"@Indices":[2,1],"@Values":[null,null]}})", "cannot be converted to array index"},
        {R"({"sparse":{"@Length":5,"@Indices":[],"@Values":[]}})", "5 elements for a length of 4"},
        {R"({"grid":{"@Dimensions":"100000,100000","@Values":[1]}})", "the dimensions hold 10000000000 elements"},
        {R"({"grid":{"@Dimensions":"2","@Values":[1,2]}})", "Cannot deserialize array dimensions"},
        {R"({"sparseGrid":{"@Dimensions":"4096,4096","@Indices":[],"@Values":[]}})", "a sparse array holds at most"},
        {R"({"byNumber":{"@Keys":[1,2],"@Values":["a"]}})", "2 keys for 1 values"},
        {R"({"list":{"a":1}})", "is not a JSON array."},
    };
    for (const auto& [json, message] : collections) ExpectFailure([&] { read(json); }, message);
    // Each failure logs the field on its way out.
    LogCapture log;
    // Element 0 reads well and element 1 is a string where an integer is wanted. The failure
    // passes through the element and then the list, so two log entries are looked for.
    EXPECT_THROW(read(R"({"list":[1,"x"]})"), JSONSerializationException);
    EXPECT_TRUE(log.Contains(LogType::Error, "Couldn't deserialize field.\n\nField Name: Element 1\nType: System.Int32\nValue: \"x\""));
    EXPECT_TRUE(log.Contains(LogType::Error, "Couldn't deserialize field.\n\nField Name: list\nType: List<System.Int32>"));
}

TEST_F(JSONDeserializerTest, CollectionsOfEveryLayoutRoundTrip) {
    Collections c;
    auto a = std::make_shared<Circle>();
    c.list = {3, 1, 2};
    c.sparseList = {nullptr, nullptr, a, nullptr};
    // The same Circle also sits in sparseList, which is registered earlier. It is therefore
    // written in full there and as a number here, and must come back as one object.
    c.sparse = {nullptr, a, nullptr, std::make_shared<Shape>()};
    c.fixed = {4, 5, 6};
    // The sizes are unequal, 2 by 3 here and 3 by 2 for the sparse grid, so mixed-up dimensions
    // cannot go unnoticed. The loop gives grid(1, 2) the value 10 * 1 + 2 = 12.
    c.grid = Array2D<int32_t>(2, 3);
    c.sparseGrid = Array2D<int32_t>(3, 2);
    c.cube = Array3D<int32_t>(2, 3, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) c.grid(x, y) = 10 * x + y, c.sparseGrid(y, x) = x == 1 ? y + 1 : 0;
    // Four of the 24 elements are set, along the last dimension, so cube(1, 2, 3) is 4 and the
    // others stay at their initial value.
    for (int z = 0; z < 4; ++z) c.cube(1, 2, z) = z + 1;
    c.byName = {{"b", 2}, {"a", 1}};
    c.byNumber = {{1, "x"}, {-5, "y"}};
    c.byMood = {{Mood::Angry, Cell{1, 2}}};
    c.line = {9, 8, 7};
    c.cells = {Cell{1, 1}, Cell{2, 2}};
    Collections back;
    // Filled in advance to show that reading replaces a list or queue. If it appended, the 100
    // would turn up in the second text.
    back.list = {100};
    back.line = {100};
    const std::string written = Write(c);
    EXPECT_EQ(RoundTrip(c, back), written);
    EXPECT_EQ(back.sparseList.size(), 4u);
    EXPECT_EQ(back.sparseList[2], back.sparse[1]) << "one object numbered once";
    EXPECT_EQ(back.grid(1, 2), 12);
    EXPECT_EQ(back.cube(1, 2, 3), 4);
    EXPECT_EQ(back.line.front(), 9);
    EXPECT_EQ(back.byMood.at(Mood::Angry).b, 2);
}

TEST_F(JSONDeserializerTest, SessionMisuseAndUnresolvedReferences) {
    // No session is begun on this one, while the fixture's reader has one open. Between them they
    // give the wrong state for each call below.
    JSONDeserializer other;
    const std::pair<std::function<void()>, const char*> misuse[] = {
        {[&] { reader.BeginDeserialization(); },
         "JSON deserialization session already started. Are you sure EndDeserialization() was properly called after "
         "the last session?"},
        {[&] { other.EndDeserialization(); },
         "JSON serialization session was never started. Are you sure EndDeserialization() hasn't already been called "
         "and that a session was properly started?"},
        {[&] { other.Deserialize<int32_t>("1"); },
         "JSON serialization session not started! Make sure you call BeginDeserialization() before you start "
         "serializing and EndDeserialization() when you are finished."},
    };
    for (const auto& [call, message] : misuse) ExpectFailure(call, message);

    // A reference to an object outside the document: raised at the end, and the session is closed.
    GameObject* o = GameObject::Create("Holder");
    Keeper* k = o->AddComponent<Keeper>();
    // Nothing in the document has the id 999, yet loading does not complain: until the session
    // ends the object could still be read.
    reader.LoadComponentDataFromJSON(k, JSONValue::FromString(R"({"@Type":"DeserializerTests.Keeper","target":999})"));
    LogCapture log;
    try {
        reader.EndDeserialization();
        ADD_FAILURE() << "no failure";
    } catch (const JSONSerializationException& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match at the start alone, so this tests the
        // beginning of the message. The object's own text in the middle is left unchecked.
        EXPECT_EQ(message.rfind("Couldn't resolve Engine Object field reference\n\nField name: target\n\nObject: ", 0), 0u);
        EXPECT_NE(message.find(" \n\nID: 999"), std::string::npos);
    }
    EXPECT_TRUE(log.Contains(LogType::Error, "Couldn't resolve Engine Object field reference"));
    // The session must count as closed although ending it threw. Otherwise the Begin that follows
    // would fail and the reader could not be used again.
    EXPECT_FALSE(reader.SessionStarted());
    reader.BeginDeserialization();
    EXPECT_EQ(reader.Deserialize<int32_t>("3"), 3);
    // References inside a value read on its own cannot be filled later.
    ExpectFailure([&] { reader.Deserialize<std::vector<Ref<GameObject>>>("[1]"); }, "cannot be resolved");
}

TEST_F(JSONDeserializerTest, SceneDocumentsApplyToExistingObjects) {
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetLocalPosition({0, 1.5f, 0});
    Keeper* keeper = root->AddComponent<Keeper>();
    Keeper* second = root->AddComponent<Keeper>();
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    Rigidbody* body = child->AddComponent<Rigidbody>();
    body->SetMass(3);
    child->AddComponent<Extra>()->value = 12;
    keeper->speed = 4;
    keeper->target = child;
    keeper->other = second;
    // The null in the middle tests how lists treat gaps. It is dropped on reading, whereas the
    // fixed slots below keep theirs because the position carries meaning.
    keeper->list = {child, nullptr, root};
    keeper->slots = {nullptr, child, nullptr};
    keeper->line = {root, child};
    keeper->named = {{"c", child}};
    keeper->SetLevel(3);
    second->speed = 5;
    const std::string doc = Text(serializer.SerializeGameObject(root, true));

    // The same shape without the values and without the extra component.
    GameObject* copy = GameObject::Create("Copy");
    // Two components of one type cannot be told apart by "@Type", so they are matched in order:
    // the first document, with speed 4, goes to k1 and the second, with speed 5, to k2.
    Keeper* k1 = copy->AddComponent<Keeper>();
    Keeper* k2 = copy->AddComponent<Keeper>();
    GameObject* copyChild = GameObject::Create("CopyChild");
    copyChild->transform()->SetParent(copy->transform());
    Rigidbody* copyBody = copyChild->AddComponent<Rigidbody>();
    auto json = JSONObject::Parse(doc);
    // The writer's instance ids stand for the copy's objects: the document of root is read for copy.
    reader.LoadGameObjectDataFromJSON(copy, *json, true);
    EXPECT_EQ(copy->name(), "Root");
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(0, 1.5f, 0));
    EXPECT_EQ(k1->speed, 4.0f);
    EXPECT_EQ(k2->speed, 5.0f) << "documents of one type in order";
    EXPECT_EQ(k1->target.Get(), nullptr) << "filled at the session end";
    EXPECT_TRUE(k1->list.empty());
    EXPECT_EQ(copyBody->mass(), 3.0f);
    Extra* extra = copyChild->GetComponent<Extra>();
    ASSERT_NE(extra, nullptr) << "added from its document";
    EXPECT_EQ(extra->value, 12);
    // Fills the references collected so far. An id written for root now leads to copy and the
    // child's id to copyChild, so the copy refers to its own objects and not to the source scene.
    reader.EndDeserialization();
    EXPECT_EQ(k1->target.Get(), copyChild);
    EXPECT_EQ(k1->other.Get(), k2);
    EXPECT_EQ(k1->list, (std::vector<Ref<GameObject>>{copyChild, copy})) << "nulls dropped, order kept";
    EXPECT_EQ(k1->slots[1].Get(), copyChild);
    EXPECT_EQ(k1->slots[0].Get(), nullptr);
    ASSERT_EQ(k1->line.size(), 2u);
    EXPECT_EQ(k1->line.front().Get(), copy);
    EXPECT_EQ(k1->named.at("c").Get(), copyChild);
    EXPECT_EQ(k2->target.Get(), nullptr);

    // A surplus child document is logged once and the rest applied; a kinematic body keeps its velocities.
    reader.BeginDeserialization();
    LogCapture log;
    // Three child documents meet one child. The first is applied to it, giving mass 2 and the
    // kinematic state, while the velocity of 5 is not taken over because the body is kinematic.
    auto surplus = JSONObject::Parse(
        R"({"@Components":[],"@Children":[{"@Components":[{"@Type":"Rigidbody","isKinematic":true,"mass":2,)"
        R"("linearVelocity":"5.0,0.0,0.0"}]},{"@Components":[]},{"@Components":[]}],"@Enabled":false})");
    reader.LoadGameObjectDataFromJSON(copy, *surplus, false);
    EXPECT_EQ(log.Count(LogType::Error), 2u);
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "JSON Deserialization error: Child count mismatch. JSON has 3 children, GameObject has 1 children."));
    EXPECT_TRUE(copyBody->isKinematic());
    EXPECT_EQ(copyBody->mass(), 2.0f);
    EXPECT_EQ(copyBody->linearVelocity(), Vector3(0, 0, 0));
    EXPECT_FALSE(copy->activeSelf());
    // "@Type" is found wherever it stands; a component type that is no component is refused.
    reader.LoadComponentDataFromJSON(k2, JSONValue::FromString(R"({"speed":9,"@Type":"DeserializerTests.Keeper"})"));
    EXPECT_EQ(k2->speed, 9.0f);
    // Properties: values at once, engine objects at the session end.
    const std::string childId = std::to_string(copyChild->GetInstanceID());
    // Reading this document ties the child's id to copyChild within the session. Without it the
    // reference in the next document would have nothing to resolve to at the end.
    reader.LoadGameObjectDataFromJSON(copyChild, *JSONObject::Parse(R"({"@ID":)" + childId + R"(,"@Components":[]})"), false);
    reader.LoadComponentDataFromJSON(k2, JSONValue::FromString(R"({"@Type":"DeserializerTests.Keeper","level":3,"viaProperty":)" + childId + "}"));
    EXPECT_EQ(k2->level(), 3);
    EXPECT_EQ(k2->viaProperty().Get(), nullptr);
    reader.EndDeserialization();
    EXPECT_EQ(k2->viaProperty().Get(), copyChild);
    reader.BeginDeserialization();
    ExpectFailure([&] {
        // Cell is a registered type, so the name is found, but it is no component and cannot be
        // added to an object. The next case has no "@Type" at all.
        reader.LoadGameObjectDataFromJSON(copy, *JSONObject::Parse(R"({"@Components":[{"@Type":"DeserializerTests.Cell"}]})"), true);
    }, "is no registered component type that can be added");
    ExpectFailure([&] { reader.LoadGameObjectDataFromJSON(copy, *JSONObject::Parse(R"({"@Components":[{}]})"), true); },
                  "JSON field not found: @Type");
}

TEST_F(JSONDeserializerTest, MethodsConvertersAndStaticFields) {
    // The method takes the place of reading Cell field by field and writes into the object behind
    // v. It belongs to the class and not to one reader, so it would outlast this test unless taken
    // out again.
    JSONDeserializer::AddCustomDeserializationMethod(TypeOf<Cell>(), [](JSONDeserializer&, const JSONValuePtr& json, void* v) {
        static_cast<Cell*>(v)->a = std::stoi(static_cast<const JSONStringValue*>(json.get())->StringValue());
    });
    EXPECT_EQ(reader.Deserialize<Cell>("\"42\"").a, 42);
    // Passing nullptr removes the method. The line below proves it, as an ordinary object document
    // is read by fields again.
    JSONDeserializer::AddCustomDeserializationMethod(TypeOf<Cell>(), nullptr);
    EXPECT_EQ(reader.Deserialize<Cell>(R"({"a":1})").a, 1);
    ExpectFailure([&] { reader.Deserialize<std::shared_ptr<Shape>>(R"({"@ID":1,"label":5})"); },
                  "cannot be converted to System.String");
    ExpectFailure([&] { reader.Deserialize<Ref<ScriptableEnum>>("\"short\""); }, "a reference starts with a 32-character GUID");
}

}  // namespace qm::deserializertest


// ---- the enumeration-keyed dictionary ---------------------------------------


namespace qm::deserializertest {

class Suit : public ScriptableEnum {
    QM_OBJECT(Suit, ScriptableEnum)
};
QM_REGISTER(Suit) { t.Name("Suit").Namespace("DeserializerTests"); }

class ScriptableEnumDictionaryTest : public JSONDeserializerTest {
protected:
    // The base opens the sessions first. The asset root has to point at the test data before Init,
    // since the dictionary takes its size from the values that are loaded.
    void SetUp() override {
        JSONDeserializerTest::SetUp();
        TypeOf<Suit>();
        SetAssetRoot(std::string(QM_SOURCE_DIR) + "/tests/framework/serialization/data");
        ScriptableEnum::Init();
    }
    // Gives back the shared state set above before the base closes its sessions, so that later
    // tests do not keep working with the values of this one.
    void TearDown() override {
        SetAssetRoot("");
        ScriptableEnum::MarkAssetsForReload();
        JSONDeserializerTest::TearDown();
    }
    // The result is dereferenced directly, so the name must belong to a loaded value. The cast
    // relies on the lookup being made for the type Suit.
    static Suit& Value(const char* name) { return *static_cast<Suit*>(ScriptableEnum::GetValue(TypeOf<Suit>(), name)); }
};

TEST_F(ScriptableEnumDictionaryTest, OneSlotPerValueWrittenAndReadByGUID) {
    // The slots exist from the start, one for each loaded value and holding 0, without any
    // insertion. The written keys further down show their order: Clubs, Hearts, Spades.
    ScriptableEnumDictionary<Suit, int32_t> d;
    ASSERT_EQ(d.Count(), 3) << "sized from the loaded values";
    EXPECT_EQ(std::vector<int32_t>(d.begin(), d.end()), (std::vector<int32_t>{0, 0, 0}));
    // The value and its index lead to the same slot. Hearts is the second name, so the 5 shows up
    // at position 1.
    d[Value("Hearts")] = 5;
    EXPECT_EQ(d[Value("Hearts").Index()], 5);
    d[Value("Spades")] = 7;
    std::vector<int32_t> seen;
    // The first step sees 0 and sets slot 2 to 9 in place of the 7. The walk then meets 5 and 9,
    // which shows that it works on the slots themselves and not on a snapshot.
    for (int32_t& e : d) {
        if (seen.empty()) d[2] = 9;  // a write during the walk is seen by later steps
        seen.push_back(e);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 5, 9}));
    // With three slots the highest index is 2, so 3 is the first one outside.
    EXPECT_THROW(d[3], IndexOutOfRangeException);

    const std::string text = Write(d);
    EXPECT_EQ(text, R"({"@Keys":["a3000000000000000000000000000001,Clubs","a1000000000000000000000000000001,Hearts",)"
                    R"("a2000000000000000000000000000001,Spades"],"@Values":[0,5,9]})");
    ScriptableEnumDictionary<Suit, int32_t> back;
    reader.Deserialize(ValueOf<ScriptableEnumDictionary<Suit, int32_t>>(), JSONValue::FromString(text), &back);
    EXPECT_EQ(std::vector<int32_t>(back.begin(), back.end()), (std::vector<int32_t>{0, 5, 9}));
    // A document naming some values changes only their slots; read as a value, it starts anew.
    const auto clubs = JSONValue::FromString(R"({"@Keys":["a3000000000000000000000000000001,Clubs"],"@Values":[4]})");
    // Called directly, this updates the dictionary in place: Clubs becomes 4 and the other slots
    // keep 5 and 9. Through the reader, the same document gives 4, 0, 0.
    back.Deserialize(reader, clubs);
    EXPECT_EQ(std::vector<int32_t>(back.begin(), back.end()), (std::vector<int32_t>{4, 5, 9}));
    reader.Deserialize(ValueOf<ScriptableEnumDictionary<Suit, int32_t>>(), clubs, &back);
    EXPECT_EQ(std::vector<int32_t>(back.begin(), back.end()), (std::vector<int32_t>{4, 0, 0}));
    ExpectFailure([&] {
        reader.Deserialize(ValueOf<ScriptableEnumDictionary<Suit, int32_t>>(),
                           JSONValue::FromString(R"({"@Keys":["a3000"],"@Values":[4]})"), &back);
    }, "a reference starts with a 32-character GUID");
    JSONDeserializer closed;
    // The dictionary depends on the session of the reader handed to it, so a reader without one is
    // refused even though the text itself is valid.
    ExpectFailure([&] { back.Deserialize(closed, JSONValue::FromString(text)); }, "JSON serialization session not started!");
}

}  // namespace qm::deserializertest

namespace qm {
// Registers the test types of this part by name, enumerations and classes together. It stands
// outside the test namespace, hence the using directive.
void RegisterDeserializerTestTypes() {
    using namespace deserializertest;
    RegisterTypes<Mood, Marks, Shape, Circle, Unrelated, Cell, AllValues, Collections, Graph, Keeper, Extra, Suit>();
}
}  // namespace qm
