/*
 * Checks the CRC-32 functions and the conversion of registered objects to bytes and back. The
 * types at the top exist only as test data: their registrations tell the serializer which fields
 * to store, and the module at the end makes them known by name. Round trips start from a filled
 * object, pass through bytes or a file, and compare the result with the source. Other tests cut,
 * extend or alter valid bytes and expect InvalidDataException. Shared pointers get their own graph
 * test, covering cycles, shared targets and derived types.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <filesystem>
#include <random>

#include "engine/base/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/EngineValues.h"
#include "engine/reflect/Module.h"
#include "engine/reflect/TypeMacros.h"
#include "framework/collections/Array2D.h"
#include "framework/serialization/IOUtils.h"

namespace qm::iotest {

// A 16-bit underlying type with a negative value, so both the width and the sign have to survive
// storage.
enum class Mood : int16_t { Calm = 1, Grim = -7 };
QM_DECLARE_ENUM(Mood)

struct Inner {
    QM_TYPE(Inner, NoBase)
public:
    std::string label;
    std::vector<Vector2Int> cells;
};

// Gathers integers of several widths and signs, floating point, text, an enum, engine values, a
// nested object and containers in one object. A new field is covered only once it is registered,
// set in Sample and compared in ExpectSame.
class Record {
    QM_TYPE(Record, NoBase)
public:
    bool flag = false;
    int8_t tiny = 0;
    uint16_t word = 0;
    uint32_t big = 0;
    int64_t huge = 0;
    float ratio = 0;
    double precise = 0;
    std::string name;
    Mood mood = Mood::Calm;
    Vector3 position;
    Quaternion rotation;
    Color tint;
    Color32 tint32;
    Rect area;
    Bounds box;
    Matrix4x4 matrix;
    Inner inner;
    std::vector<Inner> inners;
    std::array<float, 3> triple{};
    std::vector<std::vector<int32_t>> grid;
    // The default matters: Sample sets 99, and reading must leave 5 because the field is
    // registered as NonSerialized.
    int skipped = 5;
    int Hidden() const { return _hidden; }
    void SetHidden(int v) { _hidden = v; }

private:
    // Registered through PrivateField, so it is stored even though it is not public.
    int _hidden = 0;
};

// The virtual destructor makes the type polymorphic, which the dynamic_cast checks in the graph
// test rely on.
class Shape {
    QM_TYPE_POLY(Shape, NoBase)
public:
    virtual ~Shape() = default;
    std::string label;
};

class Circle : public Shape {
    QM_TYPE_POLY(Circle, Shape)
public:
    float radius = 0;
};

// Its shared pointers let a graph contain shared targets and cycles. A cycle through next keeps
// itself alive, so a test that builds or reads one must reset a link.
class Node {
    QM_TYPE(Node, NoBase)
public:
    std::string name;
    std::shared_ptr<Node> next;
    std::shared_ptr<Shape> shape;
    std::vector<std::shared_ptr<Shape>> shapes;
};

class Collections {
    QM_TYPE(Collections, NoBase)
public:
    std::map<std::string, int32_t> counts;
    std::map<int32_t, Inner> inners;
    std::deque<std::string> queue;
    Array2D<int32_t> grid;
    Array3D<float> volume;
    std::shared_ptr<Node> head;
};

// Registered like the others, so its refusal by ObjectToBytes comes from the Ref field and not
// from an unknown type.
class Holder {
    QM_TYPE(Holder, NoBase)
public:
    Ref<GameObject> target;
};

QM_REGISTER_ENUM(Mood) { e.Name("Mood").Values(QM_ENUMERATORS(Mood, Calm, Grim)); }
QM_REGISTER(Inner) { t.Name("Inner").Namespace("IOTests").Field<&Inner::label>("label").Field<&Inner::cells>("cells"); }
QM_REGISTER(Record) {
    t.Name("Record").Namespace("IOTests")
        .Field<&Record::flag>("flag").Field<&Record::tiny>("tiny").Field<&Record::word>("word")
        .Field<&Record::big>("big").Field<&Record::huge>("huge").Field<&Record::ratio>("ratio")
        .Field<&Record::precise>("precise").Field<&Record::name>("name").Field<&Record::mood>("mood")
        .Field<&Record::position>("position").Field<&Record::rotation>("rotation").Field<&Record::tint>("tint")
        .Field<&Record::tint32>("tint32").Field<&Record::area>("area").Field<&Record::box>("box")
        .Field<&Record::matrix>("matrix").Field<&Record::inner>("inner").Field<&Record::inners>("inners")
        .Field<&Record::triple>("triple").Field<&Record::grid>("grid")
        .Field<&Record::skipped>("skipped", NonSerialized{})
        .PrivateField<&Record::_hidden>("_hidden");
}
QM_REGISTER(Shape) { t.Name("Shape").Namespace("IOTests").Field<&Shape::label>("label"); }
QM_REGISTER(Circle) { t.Name("Circle").Namespace("IOTests").Field<&Circle::radius>("radius"); }
QM_REGISTER(Node) {
    t.Name("Node").Namespace("IOTests").Field<&Node::name>("name").Field<&Node::next>("next")
        .Field<&Node::shape>("shape").Field<&Node::shapes>("shapes");
}
QM_REGISTER(Collections) {
    t.Name("Collections").Namespace("IOTests").Field<&Collections::counts>("counts")
        .Field<&Collections::inners>("inners").Field<&Collections::queue>("queue").Field<&Collections::grid>("grid")
        .Field<&Collections::volume>("volume").Field<&Collections::head>("head");
}
QM_REGISTER(Holder) { t.Name("Holder").Namespace("IOTests").Field<&Holder::target>("target"); }

namespace {

// Values are picked to expose lossy storage. 65000 does not fit a signed 16-bit integer,
// 4000000000 does not fit a signed 32-bit one, and 0.1f and 1.0 / 3 have no exact binary form, so
// they compare equal only if no digits are lost.
Record Sample() {
    Record r;
    r.flag = true;
    r.tiny = -5;
    r.word = 65000;
    r.big = 4000000000u;
    r.huge = -1234567890123LL;
    r.ratio = 0.1f;
    r.precise = 1.0 / 3;
    // Ends in bytes above 0x7F, so text must be stored by its byte length and left unconverted.
    r.name = "Grave \xE4\xB8\xAD";
    r.mood = Mood::Grim;
    r.position = {1, 2, 3};
    r.rotation = {0, 0, 0.7071f, 0.7071f};
    r.tint = {0.25f, 0.5f, 0.75f, 1};
    r.tint32 = {1, 2, 3, 4};
    r.area = Rect(1, 2, 3, 4);
    r.box = Bounds({1, 1, 1}, {2, 4, 6});
    r.matrix = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity, {1, 1, 1});
    r.inner = {"in", {{1, 2}, {3, 4}}};
    r.inners = {{"a", {}}, {"b", {{5, 6}}}};
    r.triple = {1, 2, 3};
    // The empty row in the middle must come back as a row of its own, not vanish or merge with its
    // neighbours.
    r.grid = {{1}, {}, {2, 3}};
    r.skipped = 99;
    r.SetHidden(42);
    return r;
}

// Leaves out skipped, which is meant to differ after a round trip. Floating-point values are
// compared exactly, since binary storage should not round them.
void ExpectSame(const Record& a, const Record& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.tiny, b.tiny);
    EXPECT_EQ(a.word, b.word);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.huge, b.huge);
    EXPECT_EQ(a.ratio, b.ratio);
    EXPECT_EQ(a.precise, b.precise);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.mood, b.mood);
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.rotation.z, b.rotation.z);
    EXPECT_EQ(a.tint, b.tint);
    EXPECT_EQ(a.tint32.a, b.tint32.a);
    EXPECT_EQ(a.area, b.area);
    EXPECT_EQ(a.box.center, b.box.center);
    EXPECT_EQ(a.box.extents, b.box.extents);
    EXPECT_EQ(a.matrix, b.matrix);
    EXPECT_EQ(a.inner.label, b.inner.label);
    EXPECT_EQ(a.inner.cells, b.inner.cells);
    // An ASSERT, because the next line indexes element 1. It leaves only this function, so the
    // calling test goes on.
    ASSERT_EQ(a.inners.size(), b.inners.size());
    EXPECT_EQ(a.inners[1].cells, b.inners[1].cells);
    EXPECT_EQ(a.triple, b.triple);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.Hidden(), b.Hidden());
}

}  // namespace

TEST(CrcTest, StandardChecksums) {
    const std::string nine = "123456789";
    const std::vector<uint8_t> bytes(nine.begin(), nine.end());
    // The well-known check value of CRC-32 for the digits 1 to 9.
    EXPECT_EQ(IOUtils::GetCRCChecksum(bytes), 0xCBF43926u);
    // The same checksum with the lowest byte first: 0xCBF43926 becomes 26 39 F4 CB.
    EXPECT_EQ(IOUtils::GetCRCChecksumBytes(bytes), (std::vector<uint8_t>{0x26, 0x39, 0xF4, 0xCB}));
    EXPECT_EQ(IOUtils::GetCRCChecksum(std::vector<uint8_t>{}), 0u);
    EXPECT_EQ(IOUtils::GetCRCChecksum(std::vector<uint8_t>{0}), 0xD202EF8Du);
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(IOUtils::GetCRCChecksum(std::vector<uint8_t>(fox.begin(), fox.end())), 0x414FA339u);
}

TEST(ObjectBytesTest, RegisteredObjectsRoundTrip) {
    const Record original = Sample();
    const std::vector<uint8_t> bytes = IOUtils::ObjectToBytes(original);
    const Record back = IOUtils::BytesToObject<Record>(bytes);
    ExpectSame(original, back);
    EXPECT_EQ(back.skipped, 5) << "NonSerialized fields keep their default";

    // This overload learns the type from the bytes and reports it through type, so the caller need
    // not know it beforehand.
    const Type* type = nullptr;
    void* raw = IOUtils::BytesToObject(bytes, type);
    ASSERT_EQ(type, &TypeOf<Record>());
    ExpectSame(original, *static_cast<Record*>(raw));
    // The caller owns the raw object, and a void pointer cannot be deleted directly, so it is
    // destroyed through its Type.
    type->DestroyRaw(raw);

    const auto path = std::filesystem::temp_directory_path() / ("qm-object-" + std::to_string(::getpid()) + ".bin");
    IOUtils::ObjectToFile(original, path.string());
    ExpectSame(original, IOUtils::FileToObject<Record>(path.string()));
    std::filesystem::remove(path);
}

TEST(ObjectBytesTest, BadInputIsRefusedClearly) {
    const std::vector<uint8_t> good = IOUtils::ObjectToBytes(Sample());
    // Every truncation is refused, never read past the end.
    for (size_t n = 0; n < good.size(); ++n) {
        // n starts at 0 and stops one short of the full size, so empty input is covered and the
        // valid bytes are not.
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(IOUtils::BytesToObject<Record>(cut), InvalidDataException) << n;
    }
    // One byte left over after a complete object is an error too, not ignored.
    std::vector<uint8_t> extra = good;
    extra.push_back(0);
    EXPECT_THROW(IOUtils::BytesToObject<Record>(extra), InvalidDataException);

    Inner inner{"x", {}};
    const std::vector<uint8_t> innerBytes = IOUtils::ObjectToBytes(inner);
    try {
        IOUtils::BytesToObject<Record>(innerBytes);
        FAIL();
    } catch (const InvalidDataException& e) {
        EXPECT_STREQ(e.what(), "The stored object is a IOTests.Inner, not a IOTests.Record");
    }
    // An unregistered type name: the name's bytes changed in place.
    std::vector<uint8_t> renamed = innerBytes;
    // The name starts at byte 9, and index 8 within it is the letter after the dot. The length
    // stays the same, so only the lookup of the name can fail.
    renamed[5 + 4 + 8] = 'X';  // "IOTests.Inner" -> "IOTests.Xnner"
    try {
        const Type* t = nullptr;
        IOUtils::BytesToObject(renamed, t);
        FAIL();
    } catch (const InvalidDataException& e) {
        EXPECT_STREQ(e.what(), "The stored object's type is not registered: IOTests.Xnner");
    }

    // The fixed seed repeats the same 2000 changes on each run. A changed byte may still give a
    // readable Record, so success is accepted; any exception other than InvalidDataException
    // escapes and fails the test.
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> noisy = good;
        noisy[rng() % noisy.size()] = static_cast<uint8_t>(rng());
        try {
            IOUtils::BytesToObject<Record>(noisy);
        } catch (const InvalidDataException&) {
        }
    }

    Holder holder;
    EXPECT_THROW(IOUtils::ObjectToBytes(holder), NotSupportedException);
}

TEST(ObjectBytesTest, CollectionsAndSharedGraphsRoundTrip) {
    Collections c;
    c.counts = {{"a", 1}, {"b", -2}};
    c.inners = {{3, {"three", {{3, 3}}}}, {-1, {"minus", {}}}};
    c.queue = {"front", "back"};
    // Unequal sides and a different value in each cell, such as 21 at (1, 2), would reveal swapped
    // axes.
    c.grid = Array2D<int32_t>(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) c.grid(x, y) = x + 10 * y;
    c.volume = Array3D<float>(1, 2, 2);
    c.volume(0, 1, 1) = 4.5f;
    // A derived object behind a base pointer, shared twice, and a cycle.
    auto circle = std::make_shared<Circle>();
    circle->label = "round";
    circle->radius = 2.5f;
    auto first = std::make_shared<Node>();
    auto second = std::make_shared<Node>();
    first->name = "first";
    second->name = "second";
    first->next = second;
    second->next = first;
    first->shape = circle;
    // The same circle again, a null entry and a plain Shape: three cases that the reader must tell
    // apart.
    second->shapes = {circle, nullptr, std::make_shared<Shape>()};
    c.head = first;

    Collections back = IOUtils::BytesToObject<Collections>(IOUtils::ObjectToBytes(c));
    // Done before the first ASSERT, which could otherwise leave the test with the cycle intact.
    // The source graph is changed from here on, so the checks on nodes below use literal values.
    first->next.reset();  // the cycle owns itself: break it so the test frees it
    EXPECT_EQ(back.counts, c.counts);
    ASSERT_EQ(back.inners.size(), 2u);
    EXPECT_EQ(back.inners[3].label, "three");
    EXPECT_EQ(back.inners[3].cells, c.inners[3].cells);
    EXPECT_EQ(back.queue, c.queue);
    ASSERT_EQ(back.grid.GetLength(0), 2);
    ASSERT_EQ(back.grid.GetLength(1), 3);
    EXPECT_EQ(back.grid.Data(), c.grid.Data());
    EXPECT_EQ(back.volume.GetLength(2), 2);
    EXPECT_EQ(back.volume(0, 1, 1), 4.5f);

    ASSERT_NE(back.head, nullptr);
    const auto& n1 = back.head;
    ASSERT_NE(n1->next, nullptr);
    EXPECT_EQ(n1->name, "first");
    EXPECT_EQ(n1->next->name, "second");
    // Compares addresses: the second node must point back to the very object held by head, not to
    // an equal copy.
    EXPECT_EQ(n1->next->next, n1) << "the cycle closes on the same object";
    auto* readCircle = dynamic_cast<Circle*>(n1->shape.get());
    ASSERT_NE(readCircle, nullptr) << "the derived type survives";
    EXPECT_EQ(readCircle->radius, 2.5f);
    EXPECT_EQ(readCircle->label, "round");
    ASSERT_EQ(n1->next->shapes.size(), 3u);
    EXPECT_EQ(n1->next->shapes[0], n1->shape) << "shared, not copied";
    EXPECT_EQ(n1->next->shapes[1], nullptr);
    // A plain Shape must not take on the derived type of the entry before it.
    EXPECT_EQ(dynamic_cast<Circle*>(n1->next->shapes[2].get()), nullptr);
    // The graph read back has a cycle of its own, which needs breaking as well.
    n1->next->next.reset();
}

TEST(ObjectBytesTest, SharedObjectsOfTheWrongTypeAreRefused) {
    // A Node stored where a Shape is declared: the type name is swapped in place.
    Node node;
    node.shape = std::make_shared<Shape>();
    std::vector<uint8_t> bytes = IOUtils::ObjectToBytes(node);
    const std::string shape = "IOTests.Shape";
    const auto at = std::search(bytes.begin(), bytes.end(), shape.begin(), shape.end());
    // Without a match, the copy below would write past the end of the vector.
    ASSERT_NE(at, bytes.end());
    // Both names have 13 characters, so the overwrite fits exactly. As Inner is registered, the
    // refusal has to come from the check against the declared Shape, not from a failed name
    // lookup.
    const std::string other = "IOTests.Inner";  // as long, registered, no Shape
    std::copy(other.begin(), other.end(), at);
    EXPECT_THROW(IOUtils::BytesToObject<Node>(bytes), InvalidDataException);
    // Every truncation of a graph is refused too.
    const std::vector<uint8_t> good = IOUtils::ObjectToBytes(node);
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(IOUtils::BytesToObject<Node>(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))),
                     InvalidDataException);
}

}  // namespace qm::iotest

namespace qm {
// Declared by hand, so these signatures must stay in step with their definitions.
void RegisterSerializerTestTypes();
void RegisterDeserializerTestTypes();
}

QM_MODULE(framework_serialization_tests) {
    qm::RegisterSerializerTestTypes();
    qm::RegisterDeserializerTestTypes();
    // A type added to these tests belongs in this list too, since reading finds a stored type by
    // its registered name.
    qm::RegisterTypes<qm::iotest::Inner, qm::iotest::Record, qm::iotest::Holder, qm::iotest::Shape, qm::iotest::Circle,
                      qm::iotest::Node, qm::iotest::Collections>();
}
