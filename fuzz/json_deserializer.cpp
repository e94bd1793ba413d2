// Feeds arbitrary text to the JSON deserializer against a fixture object that
// holds every value kind, shared objects (with a derived type), collections of
// every layout and engine-object references. A text may only be refused with
// an exception; reading must never crash, loop or allocate without bound, and
// every session must end closed, whatever the document held.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/EngineValues.h"
#include "framework/collections/Array2D.h"
#include "framework/math/ValuePairs.h"
#include "framework/serialization/JSONDeserializer.h"

namespace qm::fuzzing {

// The values start at 1, so 0 names no enumerator; the fields of this type start at Tone::Low
// explicitly instead of at a zeroed value.
enum class Tone : int32_t { Low = 1, High = 2 };
QM_DECLARE_ENUM(Tone)

class Leaf {
    QM_TYPE_POLY(Leaf, NoBase)
public:
    virtual ~Leaf() = default;
    std::string label;
    float weight = 0;
    int32_t count = 0;
};

// Fixture declares no field of this type, so a Branch can only sit behind one of its
// shared_ptr<Leaf> fields.
class Branch : public Leaf {
    QM_TYPE_POLY(Branch, Leaf)
public:
    Vector3 heading;
    std::vector<int32_t> marks;
    Ref<GameObject> anchor;
};

struct Cell {
    QM_TYPE(Cell, NoBase)
public:
    int32_t a = 0;
    Tone tone = Tone::Low;
    // In cells and cube these references lie in a collection that is itself inside a collection's
    // element.
    std::vector<Ref<GameObject>> links;
};

class Fixture {
    QM_TYPE(Fixture, NoBase)
public:
    bool flag = false;
    int32_t count = 0;
    // Holds 0 to 255, so a number such as 256 or -1 in the text does not fit.
    uint8_t byteValue = 0;
    uint32_t big = 0;
    // A double cannot hold every value of this field or of hugeUnsigned: 9007199254740993 would
    // round to 9007199254740992.
    int64_t huge = 0;
    uint64_t hugeUnsigned = 0;
    double precise = 0;
    std::string text;
    Tone tone = Tone::Low;
    Vector3 position;
    Quaternion rotation;
    Matrix4x4 matrix;
    DateTime when;
    Color color;
    Bounds bounds;
    Cell cell;
    // Has the same type as two, so both fields can end up pointing to a single object.
    std::shared_ptr<Leaf> one;
    std::shared_ptr<Leaf> two;
    std::vector<std::shared_ptr<Leaf>> leaves;
    std::vector<std::shared_ptr<Leaf>> sparseLeaves;
    // There are four slots however many elements the text lists; targetSlots is bound to three in
    // the same way.
    std::array<std::shared_ptr<Leaf>, 4> fixed{};
    Array2D<int32_t> grid;
    Array3D<Cell> cube;
    std::map<std::string, int32_t> byName;
    std::map<int32_t, std::shared_ptr<Leaf>> byNumber;
    std::map<std::string, Ref<GameObject>> named;
    std::deque<std::string> line;
    std::deque<Ref<GameObject>> targetLine;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> targets;
    std::array<Ref<GameObject>, 3> targetSlots{};
    std::vector<Cell> cells;
};

QM_REGISTER_ENUM(Tone) { e.Name("Tone").Namespace("Fuzzing").Values(QM_ENUMERATORS(Tone, Low, High)); }
QM_REGISTER(Leaf) {
    t.Name("Leaf").Namespace("Fuzzing").Field<&Leaf::label>("label").Field<&Leaf::weight>("weight")
        .Field<&Leaf::count>("count");
}
QM_REGISTER(Branch) {
    t.Name("Branch").Namespace("Fuzzing").Field<&Branch::heading>("heading").Field<&Branch::marks>("marks")
        .Field<&Branch::anchor>("anchor");
}
QM_REGISTER(Cell) {
    t.Name("Cell").Namespace("Fuzzing").Field<&Cell::a>("a").Field<&Cell::tone>("tone").Field<&Cell::links>("links");
}
QM_REGISTER(Fixture) {
    // Goes to sparseLeaves, fixed and cube. The fields leaves and grid are registered without it,
    // so vectors of shared objects are read in both modes.
    const JSONFieldAttribute sparse(JSONFieldMode::SparseArray);
    t.Name("Fixture").Namespace("Fuzzing")
        .Field<&Fixture::flag>("flag").Field<&Fixture::count>("count").Field<&Fixture::byteValue>("byteValue")
        .Field<&Fixture::big>("big").Field<&Fixture::huge>("huge").Field<&Fixture::hugeUnsigned>("hugeUnsigned")
        .Field<&Fixture::precise>("precise").Field<&Fixture::text>("text").Field<&Fixture::tone>("tone")
        .Field<&Fixture::position>("position").Field<&Fixture::rotation>("rotation").Field<&Fixture::matrix>("matrix")
        .Field<&Fixture::when>("when").Field<&Fixture::color>("color").Field<&Fixture::bounds>("bounds")
        .Field<&Fixture::cell>("cell").Field<&Fixture::one>("one").Field<&Fixture::two>("two")
        .Field<&Fixture::leaves>("leaves").Field<&Fixture::sparseLeaves>("sparseLeaves", sparse)
        .Field<&Fixture::fixed>("fixed", sparse).Field<&Fixture::grid>("grid").Field<&Fixture::cube>("cube", sparse)
        .Field<&Fixture::byName>("byName").Field<&Fixture::byNumber>("byNumber").Field<&Fixture::named>("named")
        .Field<&Fixture::line>("line").Field<&Fixture::targetLine>("targetLine").Field<&Fixture::target>("target")
        .Field<&Fixture::targets>("targets").Field<&Fixture::targetSlots>("targetSlots").Field<&Fixture::cells>("cells");
}

}  // namespace qm::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qm;
    // The static initializer runs once per process, on the first input, so the types are
    // registered before ValueOf<Fixture>() is reached and are not registered again. The empty
    // handler drops log entries, which bad texts could otherwise produce on every run.
    static const bool ready = [] {
        Debug::SetHandler([](const LogEntry&) {});
        RegisterTypes<fuzzing::Tone, fuzzing::Leaf, fuzzing::Branch, fuzzing::Cell, fuzzing::Fixture>();
        return true;
    }();
    (void)ready;
    JSONValuePtr json;
    try {
        json = JSONValue::FromString(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const JSONParseException&) {
        return 0;
    }
    // The reader lives across inputs, so anything a session leaves behind would meet the next
    // document. The fixture is new each time, and it is destroyed only on return, after the
    // session has been ended.
    static JSONDeserializer reader;
    fuzzing::Fixture fixture;
    reader.BeginDeserialization();
    // A refusal may come halfway, so the fixture can be partly filled here; its contents are not
    // checked.
    try {
        reader.Deserialize(ValueOf<fuzzing::Fixture>(), json, &fixture);
    } catch (const std::exception&) {
    }
    // Ending has its own try block so that it also runs after Deserialize has thrown. It may throw
    // as well, and the check below still follows.
    try {
        reader.EndDeserialization();
    } catch (const std::exception&) {
    }
    // Both exceptions above are swallowed, so the session state is what decides failure; abort
    // makes the fuzzer keep the input as a crash.
    if (reader.SessionStarted()) {
        std::fprintf(stderr, "the session stayed open\n");
        std::abort();
    }
    return 0;
}
