/*
 * Pins down the exact text the JSON writer produces. Reflected sample types are registered with
 * different marks, converters and policies, and each test serializes them in a session opened by
 * the fixture and compares the output with literal JSON. Object numbers belong to the session, so
 * a test that ends one and begins another starts counting from 0 again. Misuse, failures and log
 * levels are checked through captured log entries, and the last test writes real scene objects
 * with their components.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/EngineValues.h"
#include "engine/reflect/Module.h"
#include "framework/collections/Array2D.h"
#include "framework/math/ValuePairs.h"
#include "framework/serialization/JSONSerializer.h"

namespace qm::serializertest {

// Written as name and number together, so Hard appears as "Hard,2" in the expected text.
enum class Difficulty : int32_t { Easy = 1, Hard = 2 };
QM_DECLARE_ENUM(Difficulty)

class Animal {
    QM_TYPE_POLY(Animal, NoBase)
public:
    virtual ~Animal() = default;
    std::string name;
    // May point back to an earlier animal. The writer ends such a ring by putting a number in
    // place of an object it has already written.
    std::shared_ptr<Animal> friendOf;
};

// In the expected texts a Dog lists its own barks before the inherited name and friendOf, and
// carries "@Type" because it differs from the declared Animal.
class Dog : public Animal {
    QM_TYPE_POLY(Dog, Animal)
public:
    int32_t barks = 0;
};

// Has several uses: a nested value, the subject of a custom method, and a type that is wrongly
// named as a converter.
struct Point {
    QM_TYPE(Point, NoBase)
public:
    int32_t x = 0;
    int32_t y = 0;
};

// Writes every element it is given, nulls too, as a tagged text.
class TaggingConverter : public CustomJSONSerializer {
    QM_TYPE_POLY(TaggingConverter, CustomJSONSerializer)
public:
    JSONValuePtr Serialize(JSONSerializer&, const ValueDesc& declared, const void* value) override {
        // A shared pointer is examined through its description: no runtime type means the pointer
        // is empty. The cast to Animal holds because the fields of this kind that use the
        // converter hold animals.
        if (declared.kind == ValueKind::Shared) {
            const Type* t = declared.shared->runtimeType(value);
            return std::make_shared<JSONStringValue>(t ? "tag:" + static_cast<const Animal*>(declared.shared->object(value))->name
                                                       : "tag:null");
        }
        // Other kinds get a fixed text without a look at the value, which is enough to see that
        // the converter was called for the element.
        return std::make_shared<JSONStringValue>("tag:value");
    }
    void Deserialize(JSONDeserializer&, const ValueDesc&, const JSONValuePtr&, void*) override {}
};

class SelfWriter : public ICustomJSONSerializable {
    QM_TYPE_POLY(SelfWriter, NoBase)
public:
    JSONValuePtr Serialize(JSONSerializer&) const override { return std::make_shared<JSONStringValue>("self"); }
    void Deserialize(JSONDeserializer&, const JSONValuePtr&) override {}
};

// The initial values are the test data, so a changed default needs the same change in the expected
// text. pet starts empty and is set by the test.
class Everything {
    QM_TYPE(Everything, NoBase)
public:
    bool flag = true;
    float ratio = 0.5f;
    int32_t count = -3;
    uint8_t byteValue = 200;
    int16_t shortValue = -5;
    char16_t letter = u'A';
    // Above 2147483647, the largest int32_t, and written as quoted text like the 64-bit value and
    // the double.
    uint32_t big = 4000000000u;
    int64_t huge = -9000000000LL;
    double precise = 0.25;
    int8_t tiny = -8;
    std::string text = "say \"hi\"";
    Difficulty difficulty = Difficulty::Hard;
    Vector3 position{1, 2.5f, -3};
    Vector2 flat{0.5f, 1};
    Vector4 four{1, 2, 3, 4};
    Quaternion rotation{0, 0, 0, 1};
    DateTime when{637000000000000000, DateTimeKind::Utc};
    Point point{4, 5};
    std::shared_ptr<Animal> pet;
    // Registered with the attribute that keeps a field out of JSON. The expected text ends with
    // pet, so an appearance of this field would break the comparison.
    int32_t skipped = 9;
};

class Zoo {
    QM_TYPE(Zoo, NoBase)
public:
    std::shared_ptr<Animal> first;
    std::shared_ptr<Animal> second;
    std::vector<std::shared_ptr<Animal>> all;
    // Mostly empty in the tests. The sparse mode given at registration turns it into a length, the
    // filled indices and their values.
    std::array<std::shared_ptr<Animal>, 5> sparse{};
    std::vector<std::shared_ptr<Animal>> sparseList;
    std::array<std::shared_ptr<Animal>, 2> tagged{};
    Array2D<int32_t> grid;
    Array3D<int32_t> cube;
    std::map<std::string, int32_t> byName;
    std::map<int32_t, std::string> byNumber;
    std::deque<int32_t> line;
};

// Each field is registered with a different mark, so the output under a policy shows which marks
// that policy lets through.
class Policies {
    QM_TYPE(Policies, NoBase)
public:
    int32_t marked = 1;
    int32_t plain = 2;
    int32_t serialized = 3;
    int32_t hidden = 4;
};

// Carries its policy on the type itself. It is left out even under a default configuration.
class Quiet {
    QM_TYPE(Quiet, NoBase)
public:
    int32_t value = 1;
};

// Has static fields alone, which are written by a call that takes the type and needs no object.
class Settings {
    QM_TYPE(Settings, NoBase)
public:
    static int32_t volume;
    static std::string title;
};
int32_t Settings::volume = 7;
std::string Settings::title = "Menu";

// Its field names Point as converter, which is a registered type but does not derive from the
// converter class. The mistake is intended and shows when the field is written.
class Misconverted {
    QM_TYPE(Misconverted, NoBase)
public:
    int32_t value = 1;
};

class Mover : public ScriptBehaviour {
    QM_OBJECT(Mover, ScriptBehaviour)
public:
    float speed = 2;
    Ref<GameObject> target;
    Ref<Mover> other;
};

// A component that writes itself, through a base class that implements the interface.
class SelfWritingBase : public ScriptBehaviour, public ICustomJSONSerializable {
    QM_OBJECT(SelfWritingBase, ScriptBehaviour)
public:
    JSONValuePtr Serialize(JSONSerializer&) const override { return std::make_shared<JSONStringValue>("component"); }
    void Deserialize(JSONDeserializer&, const JSONValuePtr&) override {}
};

// Adds nothing and does not declare the interface at its own registration. The writer has to find
// it through the base class.
class SelfWritingComponent : public SelfWritingBase {
    QM_OBJECT(SelfWritingComponent, SelfWritingBase)
};

class Converted {
    QM_TYPE(Converted, NoBase)
public:
    std::vector<int32_t> list{1, 2};
    std::map<int32_t, int32_t> map{{1, 2}};
    std::deque<int32_t> queue{3};
    int32_t single = 4;
};

// Its policy excludes fields, so speed stays out of the document and at most the component's
// header entries remain.
class Silent : public ScriptBehaviour {
    QM_OBJECT(Silent, ScriptBehaviour)
public:
    float speed = 2;
};

QM_REGISTER_ENUM(Difficulty) { e.Name("Difficulty").Values(QM_ENUMERATORS(Difficulty, Easy, Hard)); }
QM_REGISTER(Animal) {
    t.Name("Animal").Namespace("SerializerTests").Field<&Animal::name>("name").Field<&Animal::friendOf>("friendOf");
}
QM_REGISTER(Dog) { t.Name("Dog").Namespace("SerializerTests").Field<&Dog::barks>("barks"); }
QM_REGISTER(Point) { t.Name("Point").Namespace("SerializerTests").Field<&Point::x>("x").Field<&Point::y>("y"); }
QM_REGISTER(TaggingConverter) { t.Name("TaggingConverter").Namespace("SerializerTests"); }
QM_REGISTER(SelfWriter) { t.Name("SelfWriter").Namespace("SerializerTests").Implements<ICustomJSONSerializable>(); }
QM_REGISTER(Everything) {
    t.Name("Everything").Namespace("SerializerTests")
        .Field<&Everything::flag>("flag").Field<&Everything::ratio>("ratio").Field<&Everything::count>("count")
        .Field<&Everything::byteValue>("byteValue").Field<&Everything::shortValue>("shortValue")
        .Field<&Everything::letter>("letter").Field<&Everything::big>("big").Field<&Everything::huge>("huge")
        .Field<&Everything::precise>("precise").Field<&Everything::tiny>("tiny").Field<&Everything::text>("text")
        .Field<&Everything::difficulty>("difficulty").Field<&Everything::position>("position")
        .Field<&Everything::flat>("flat").Field<&Everything::four>("four").Field<&Everything::rotation>("rotation")
        .Field<&Everything::when>("when").Field<&Everything::point>("point").Field<&Everything::pet>("pet")
        .Field<&Everything::skipped>("skipped", NonJSONFieldAttribute{});
}
QM_REGISTER(Zoo) {
    t.Name("Zoo").Namespace("SerializerTests")
        .Field<&Zoo::first>("first").Field<&Zoo::second>("second").Field<&Zoo::all>("all")
        .Field<&Zoo::sparse>("sparse", JSONFieldAttribute(JSONFieldMode::SparseArray))
        .Field<&Zoo::sparseList>("sparseList", JSONFieldAttribute(JSONFieldMode::SparseArray))
        .Field<&Zoo::tagged>("tagged", JSONFieldAttribute(TypeOf<TaggingConverter>()))
        .Field<&Zoo::grid>("grid").Field<&Zoo::cube>("cube").Field<&Zoo::byName>("byName")
        .Field<&Zoo::byNumber>("byNumber").Field<&Zoo::line>("line");
}
// marked has the JSON attribute, plain is public, serialized is private with its own attribute,
// and hidden is private with none. The policy table in the tests relies on exactly this set.
QM_REGISTER(Policies) {
    t.Name("Policies").Namespace("SerializerTests")
        .Field<&Policies::marked>("marked", JSONFieldAttribute(JSONFieldMode::Default))
        .Field<&Policies::plain>("plain")
        .PrivateField<&Policies::serialized>("serialized", SerializeField{})
        .PrivateField<&Policies::hidden>("hidden");
}
QM_REGISTER(Quiet) {
    t.Name("Quiet").Namespace("SerializerTests").Attributes(JSONPolicyAttribute(JSONPolicy::NonSerialized))
        .Field<&Quiet::value>("value");
}
QM_REGISTER(Settings) {
    t.Name("Settings").Namespace("SerializerTests").StaticField<&Settings::volume>("volume")
        .StaticField<&Settings::title>("title");
}
QM_REGISTER(Misconverted) {
    t.Name("Misconverted").Namespace("SerializerTests").Field<&Misconverted::value>("value", JSONFieldAttribute(TypeOf<Point>()));
}
QM_REGISTER(Mover) {
    t.Name("Mover").Namespace("SerializerTests").Field<&Mover::speed>("speed").Field<&Mover::target>("target")
        .Field<&Mover::other>("other");
}
QM_REGISTER(SelfWritingBase) {
    t.Name("SelfWritingBase").Namespace("SerializerTests").Implements<ICustomJSONSerializable>();
}
QM_REGISTER(SelfWritingComponent) { t.Name("SelfWritingComponent").Namespace("SerializerTests"); }
QM_REGISTER(Converted) {
    // One attribute for four fields. On the containers the converter is applied to the elements,
    // on the plain integer to the value itself.
    const JSONFieldAttribute tagged(TypeOf<TaggingConverter>());
    t.Name("Converted").Namespace("SerializerTests").Field<&Converted::list>("list", tagged)
        .Field<&Converted::map>("map", tagged).Field<&Converted::queue>("queue", tagged)
        .Field<&Converted::single>("single", tagged);
}
QM_REGISTER(Silent) {
    t.Name("Silent").Namespace("SerializerTests").Attributes(JSONPolicyAttribute(JSONPolicy::NoFields))
        .Field<&Silent::speed>("speed");
}

namespace {

std::string Text(const JSONValuePtr& v) { return v ? v->GetJSONString() : "null"; }

class JSONSerializerTest : public ::testing::Test {
protected:
    void SetUp() override { serializer.BeginSerialization(); }
    // Ending a session that is not open throws. The exception is swallowed here, so a test that
    // stops between two sessions does not cause a second failure during clean-up.
    void TearDown() override {
        try {
            serializer.EndSerialization();
        } catch (const JSONSerializationException&) {
        }
    }
    EngineTestHost host;
    JSONSerializer serializer;
};

}  // namespace

TEST_F(JSONSerializerTest, EveryValueKindInItsForm) {
    Everything e;
    e.pet = std::make_shared<Dog>();
    const std::string text = Text(serializer.Serialize(e));
    // The fields must appear in the order of registration, as whole texts are compared. The letter
    // 'A' is written as its code 65, and vectors are single strings with at least one decimal.
    const std::string expected =
        R"({"flag":true,"ratio":0.5,"count":-3,"byteValue":200,"shortValue":-5,"letter":65,"big":"4000000000",)"
        R"("huge":"-9000000000","precise":"0.25","tiny":-8,"text":"say \"hi\"","difficulty":"Hard,2",)"
        R"("position":"1.0,2.5,-3.0","flat":"0.5,1.0","four":"1.0,2.0,3.0,4.0","rotation":"0.0,0.0,0.0,1.0",)"
        R"("when":")" + std::to_string(e.when.ToBinary()) + R"(","point":{"x":4,"y":5},)"
        R"("pet":{"@ID":0,"@Type":"SerializerTests.Dog","barks":0,"name":"","friendOf":null}})";
    EXPECT_EQ(text, expected);

    Matrix4x4 m;
    // The value 10 * row + column makes the order visible: 0, 1, 2, 3, then 10. The matrix is
    // written row by row.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = static_cast<float>(r * 10 + c);
    EXPECT_EQ(Text(serializer.Serialize(m)),
              "\"0.0,1.0,2.0,3.0,10.0,11.0,12.0,13.0,20.0,21.0,22.0,23.0,30.0,31.0,32.0,33.0\"");
    // With a name given, the result is a field and not a bare value. An empty pointer still gives
    // the field, with null as its value.
    EXPECT_EQ(serializer.Serialize("n", std::shared_ptr<Animal>()).GetJSONString(), "\"n\":null");
}

TEST_F(JSONSerializerTest, SharedObjectsAreNumberedAndCyclesEnd) {
    Zoo zoo;
    auto rex = std::make_shared<Dog>();
    rex->name = "Rex";
    auto tom = std::make_shared<Animal>();
    tom->name = "Tom";
    rex->friendOf = tom;
    tom->friendOf = rex;  // a cycle
    zoo.first = rex;
    zoo.second = rex;
    zoo.all = {tom, rex};
    // Numbers are given on first meeting: Rex gets 0, and Tom, met inside him, gets 1. Tom's
    // friend is then just 0, second is 0, and the list of Tom and Rex shrinks to [1,0].
    const std::string text = Text(serializer.Serialize(zoo));
    // Opens the ring so that both animals can be freed. It also changes what follows: from here on
    // Tom is written with a null friend.
    tom->friendOf.reset();
    // Cuts the text off before the sparse field, so this test does not depend on the layout of the
    // collections that come after it.
    EXPECT_EQ(text.substr(0, text.find(",\"sparse\"")),
              R"({"first":{"@ID":0,"@Type":"SerializerTests.Dog","barks":0,"name":"Rex",)"
              R"("friendOf":{"@ID":1,"name":"Tom","friendOf":0}},"second":0,"all":[1,0])");
    // The next session numbers from 0 again.
    serializer.EndSerialization();
    serializer.BeginSerialization();
    // Tom comes first in the list and so gets 0 this time, and Rex gets 1. The numbers follow the
    // order of writing and do not belong to the objects.
    EXPECT_EQ(Text(serializer.Serialize(zoo.all)), R"([{"@ID":0,"name":"Tom","friendOf":null},)"
                                                   R"({"@ID":1,"@Type":"SerializerTests.Dog","barks":0,"name":"Rex",)"
                                                   R"("friendOf":0}])");
    // Without references every occurrence is written in full.
    JSONSerializer::Config config;
    // Without numbers nothing marks a repeated object, so Tom appears twice in full. His friend
    // was reset above, so each copy ends right there.
    config.SerializeObjectReferences = false;
    serializer.SetConfig(config);
    EXPECT_EQ(Text(serializer.Serialize(std::vector<std::shared_ptr<Animal>>{tom, tom})),
              R"([{"name":"Tom","friendOf":null},{"name":"Tom","friendOf":null}])");
}

TEST_F(JSONSerializerTest, CollectionLayouts) {
    Zoo zoo;
    auto a = std::make_shared<Animal>();
    a->name = "a";
    auto b = std::make_shared<Animal>();
    b->name = "b";
    // Filled at positions 1 and 3 out of 5, which are the indices expected below. The length has
    // to be written as well, or the empty last slot would be lost.
    zoo.sparse = {nullptr, a, nullptr, b, nullptr};
    zoo.sparseList = {nullptr, nullptr, a, nullptr};
    zoo.tagged = {b, nullptr};
    zoo.grid = Array2D<int32_t>(2, 3);
    // The written order is 0, 10, 1, 11, 2, 12: x runs fastest and y slowest, although the
    // dimensions are given as x, then y.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) zoo.grid(x, y) = 10 * x + y;
    zoo.cube = Array3D<int32_t>(2, 3, 4);
    zoo.byName = {{"a", 1}};
    zoo.byNumber = {{1, "x"}};
    zoo.line = {3, 1, 2};
    auto doc = std::dynamic_pointer_cast<JSONObject>(serializer.Serialize(zoo));
    ASSERT_NE(doc, nullptr);
    auto field = [&](const char* name) { return Text(doc->GetField(name).JSONValue()); };
    EXPECT_EQ(field("sparse"), R"({"@Length":5,"@Indices":[1,3],"@Values":[{"@ID":0,"name":"a","friendOf":null},)"
                               R"({"@ID":1,"name":"b","friendOf":null}]})");
    // A list uses "@Count" and "@Keys" where the array uses "@Length" and "@Indices". The value is
    // a bare 0 because the same animal was already written in full under sparse.
    EXPECT_EQ(field("sparseList"), R"({"@Count":4,"@Keys":[2],"@Values":[0]})");
    EXPECT_EQ(field("tagged"), R"(["tag:b","tag:null"])") << "the converter gets every element, nulls too";
    EXPECT_EQ(field("grid"), R"({"@Dimensions":"2,3","@Values":[0,10,1,11,2,12]})");
    auto cube = std::dynamic_pointer_cast<JSONObject>(doc->GetField("cube").JSONValue());
    EXPECT_EQ(cube->GetFieldValue<std::string>("@Dimensions"), "2,3,4");
    // 2 * 3 * 4 = 24: without the sparse mode the untouched zeros are written too.
    EXPECT_EQ(cube->GetFieldValue<JSONElements>("@Values").size(), 24u);
    // String keys can serve as JSON field names, so this map becomes a plain object. The integer
    // keys of the next map go into a list of keys beside a list of values.
    EXPECT_EQ(field("byName"), R"({"a":1})");
    EXPECT_EQ(field("byNumber"), R"({"@Keys":[1],"@Values":["x"]})");
    EXPECT_EQ(field("line"), "[3,1,2]");
    EXPECT_EQ(field("all"), "[]");
    // The same kind of array outside a sparse field keeps its nulls as elements, so the short
    // layout comes from the field's attribute and not from the type.
    EXPECT_EQ(Text(serializer.Serialize(std::array<std::shared_ptr<Animal>, 2>{})), "[null,null]");
}

TEST_F(JSONSerializerTest, PoliciesMarksMethodsAndSelfWritingObjects) {
    Policies p;
    // From widest to narrowest. The field marked serialized is missing under MarkedFieldsOnly
    // because its attribute is not the JSON one. NoFields still gives an empty object, whereas
    // NonSerialized gives no object at all.
    const std::pair<JSONPolicy, const char*> cases[] = {
        {JSONPolicy::AllFields, R"({"marked":1,"plain":2,"serialized":3,"hidden":4})"},
        {JSONPolicy::MarkedFieldsOnly, R"({"marked":1})"},
        {JSONPolicy::PublicAndSerializedFieldsOnly, R"({"marked":1,"plain":2,"serialized":3})"},
        {JSONPolicy::NoFields, "{}"},
        {JSONPolicy::NonSerialized, "null"},
    };
    for (const auto& [policy, expected] : cases) {
        JSONSerializer::Config config;
        config.DefaultObjectPolicy = policy;
        // The configuration is changed in the middle of an open session and applies to the next
        // value written.
        serializer.SetConfig(config);
        EXPECT_EQ(Text(serializer.Serialize(p)), expected);
    }
    serializer.SetConfig({});
    EXPECT_EQ(Text(serializer.Serialize(Quiet{})), "null") << "the type's own mark";
    EXPECT_EQ(Text(serializer.Serialize(SelfWriter{})), "\"self\"");

    // While this method is in place, a Point becomes "1/2" instead of an object with x and y. The
    // cast relies on the method being called for Point alone.
    JSONSerializer::AddCustomSerializationMethod(TypeOf<Point>(), [](JSONSerializer&, const void* v) -> JSONValuePtr {
        const auto* point = static_cast<const Point*>(v);
        return std::make_shared<JSONStringValue>(std::to_string(point->x) + "/" + std::to_string(point->y));
    });
    EXPECT_EQ(Text(serializer.Serialize(Point{1, 2})), "\"1/2\"");
    // The method is held by the class, not by this writer. Left in place, it would turn the point
    // in the test of all value kinds into "4/5" and break its expected text.
    JSONSerializer::AddCustomSerializationMethod(TypeOf<Point>(), nullptr);

    const auto statics = serializer.SerializeStaticFields(TypeOf<Settings>());
    EXPECT_EQ(Text(statics), R"({"volume":7,"title":"Menu"})");
}

TEST_F(JSONSerializerTest, ConvertersReachCollectionElementsAndComponentsWriteThemselves) {
    // Lists, queues and map values hand each element to the converter; map keys stay plain.
    EXPECT_EQ(Text(serializer.Serialize(Converted{})),
              R"({"list":["tag:value","tag:value"],"map":{"@Keys":[1],"@Values":["tag:value"]},)"
              R"("queue":["tag:value"],"single":"tag:value"})");
    GameObject* o = GameObject::Create("Self");
    o->AddComponent<SelfWritingComponent>();
    // Two components are expected although one was added: the transform comes first, so the
    // self-writing one is at index 1. Its text replaces the whole component document.
    auto components = serializer.SerializeGameObject(o, false)->GetFieldValue<JSONElements>("@Components");
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(Text(components[1]), "\"component\"");

    LogCapture log;
    serializer.EndSerialization();
    // The log level is given when a session begins, so the running one has to be ended first.
    serializer.BeginSerialization({}, JSONSerializer::LogLevel::AllValues);
    serializer.Serialize("p", Point{1, 2});
    // Each line is looked up on its own, so neither the order of the entries nor extra ones
    // matter.
    for (const char* line : {"Field: p", "Value: SerializerTests.Point", "Get Fields via Reflection: SerializerTests.Point",
                             "Field: x(SerializerTests.Point)", "Value: 1"})
        EXPECT_TRUE(log.Contains(LogType::Log, line)) << line;
}

TEST_F(JSONSerializerTest, SessionsAndFailuresReport) {
    // No session is begun on this writer. The last case passes a null object and still expects the
    // message about the session, so that check must come before the object is used.
    JSONSerializer other;
    const std::pair<std::function<void()>, const char*> misuse[] = {
        {[&] { serializer.BeginSerialization(); },
         "JSON serialization session already started. Are you sure EndSerialization() was properly called after the "
         "last session?"},
        {[&] { other.EndSerialization(); },
         "JSON serialization session was never started. Are you sure EndSerialization() hasn't already been called "
         "and that a session was properly started?"},
        {[&] { other.Serialize(1); },
         "JSON serialization session not started! Make sure you call BeginSerialization() before you start "
         "serializing and EndSerialization() when you are finished."},
        {[&] { other.SerializeGameObject(nullptr, false); },
         "JSON serialization session not started! Make sure you call BeginSerialization() before you start "
         "serializing and EndSerialization() when you are finished."},
    };
    for (const auto& [call, message] : misuse) {
        try {
            call();
            ADD_FAILURE() << message;
        } catch (const JSONSerializationException& e) {
            // The whole text is compared, unlike a search for a part of it, so any change of
            // wording shows up here. Other exception types are not caught and fail the test.
            EXPECT_STREQ(e.what(), message);
        }
    }
    // A converter type that is no converter: logged at every level it passes, then passed on.
    LogCapture log;
    Misconverted bad;
    EXPECT_THROW(serializer.Serialize(bad), JSONSerializationException);
    // The failing field is logged first and the value that contains it second, which gives two
    // entries in this order.
    ASSERT_EQ(log.Count(LogType::Error), 2u);
    // Tests the beginning alone, since the message goes on after the value. The second entry is
    // compared as a whole.
    EXPECT_EQ(log.Entries()[0].message.rfind("Couldn't serialize field.\n\nField Name: value\nType: System.Int32\nValue: 1\n", 0), 0u);
    EXPECT_EQ(log.Entries()[1].message, "Couldn't serialize value.\n\nType: SerializerTests.Misconverted\nValue: SerializerTests.Misconverted");
    // NaN is replaced and logged, the rest is written.
    log.Clear();
    Everything e;
    // JSON has no form for NaN. The writer puts 0.0 in its place and logs an error instead of
    // throwing, so one bad number does not cost the whole document.
    e.ratio = std::nanf("");
    EXPECT_NE(Text(serializer.Serialize(e)).find("\"ratio\":0.0,"), std::string::npos);
    EXPECT_TRUE(log.Contains(LogType::Error, "Cannot convert NaN float to JSON"));
}

TEST_F(JSONSerializerTest, SceneObjectDocuments) {
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetLocalPosition({0, 1.5f, 0});
    Mover* mover = root->AddComponent<Mover>();
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform());
    mover->target = child;
    // A reference to itself. Engine references are written as bare ids, so this cannot recurse,
    // and no "@ID" numbering of shared objects is involved.
    mover->other = mover;
    Rigidbody* body = child->AddComponent<Rigidbody>();
    body->SetMass(3);
    child->AddComponent<Silent>();

    // Instance ids come from the running engine and are not fixed, so the expected text is put
    // together from the actual ones.
    const std::string id = std::to_string(root->GetInstanceID());
    const std::string transformId = std::to_string(root->transform()->GetInstanceID());
    const std::string moverId = std::to_string(mover->GetInstanceID());
    auto doc = serializer.SerializeGameObject(root, false);
    // The transform comes first and has no "@Enabled" entry, unlike the script. The child's id is
    // written as target although the child is not part of this document.
    EXPECT_EQ(Text(doc), R"({"@Name":"Root","@ID":)" + id + R"(,"@Enabled":true,"@Components":[)" +
                             R"({"@Type":"Transform","@ID":)" + transformId +
                             R"(,"localPosition":"0.0,1.5,0.0","localRotation":"0.0,0.0,0.0,1.0","localScale":"1.0,1.0,1.0"},)" +
                             R"({"@Type":"SerializerTests.Mover","@ID":)" + moverId + R"(,"@Enabled":true,"speed":2.0,)" +
                             R"("target":)" + std::to_string(child->GetInstanceID()) + R"(,"other":)" + moverId + "}]}");

    auto withChildren = serializer.SerializeGameObject(root, true);
    auto children = withChildren->GetFieldValue<JSONElements>("@Children");
    ASSERT_EQ(children.size(), 1u);
    auto childDoc = std::dynamic_pointer_cast<JSONObject>(children[0]);
    auto components = childDoc->GetFieldValue<JSONElements>("@Components");
    // The transform, the rigid body and the script, in the order in which they came to the object.
    // The indices used below depend on it.
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(Text(components[1]), R"({"@Type":"Rigidbody","@ID":)" + std::to_string(body->GetInstanceID()) +
                                       R"(,"mass":3.0,"isKinematic":false,"linearDamping":0.0,"angularDamping":0.05,)"
                                       R"("linearVelocity":"0.0,0.0,0.0","angularVelocity":"0.0,0.0,0.0"})");
    EXPECT_EQ(std::dynamic_pointer_cast<JSONObject>(components[2])->FieldCount(), 3) << "@Type, @ID, @Enabled";

    JSONSerializer::Config config;
    // With position, rotation and scale switched off the transform has nothing left to write.
    // Together with the ids and enabled states switched off below, Silent is empty as well, while
    // the rigid body keeps its values and loses just its id.
    config.SerializePosition = config.SerializeRotation = config.SerializeScale = false;
    config.SerializeObjectReferences = false;
    config.SerializeBehaviourEnabledState = false;
    config.SerializeTags = config.SerializeLayers = true;
    serializer.SetConfig(config);
    auto bare = serializer.SerializeGameObject(child, false);
    EXPECT_EQ(Text(bare), R"({"@Name":"Child","@Tag":"Untagged","@Layer":0,"@Enabled":true,"@Components":[)"
                          R"({"@Type":"Rigidbody","mass":3.0,"isKinematic":false,"linearDamping":0.0,)"
                          R"("angularDamping":0.05,"linearVelocity":"0.0,0.0,0.0","angularVelocity":"0.0,0.0,0.0"}]})")
        << "the transform and the field-less script are left out";

    LogCapture log;
    serializer.EndSerialization();
    // This level reports objects and components by name, which the two entries below confirm for
    // the child and its rigid body.
    serializer.BeginSerialization({}, JSONSerializer::LogLevel::Components);
    serializer.SerializeGameObject(child, false);
    EXPECT_TRUE(log.Contains(LogType::Log, "GameObject: Child"));
    EXPECT_TRUE(log.Contains(LogType::Log, "Component: Rigidbody"));
}

}  // namespace qm::serializertest

namespace qm {
// Registers the types of the writer tests, including those that appear in a document by name, such
// as Dog, and the converter that is referred to through its type.
void RegisterSerializerTestTypes() {
    using namespace serializertest;
    RegisterTypes<Animal, Dog, Point, TaggingConverter, SelfWriter, Everything, Zoo, Policies, Quiet, Settings,
                  Misconverted, Mover, Silent, Difficulty, SelfWritingBase, SelfWritingComponent, Converted>();
}
}  // namespace qm
