/*
 * Registers a small family of types and checks three things built around them and the random
 * generator: collections that file objects by run-time type, lookups that find types by name or
 * ancestry, and scopes that put state back. Tests that need the family call RegisterFamily first,
 * so each can also run alone. Types are compared by address, because there is one Type object per
 * type. The collections hold plain pointers to objects on the test's stack.
 */
#include "RuntimeTestSupport.h"
#include "engine/base/Exceptions.h"
#include "engine/core/Object.h"
#include "engine/math/Random.h"
#include "framework/runtime/ScopedState.h"
#include "framework/runtime/TypeInstanceCollection.h"
#include "framework/runtime/TypeUtils.h"

namespace qm::runtime_test {

// A small family: Sound <- Effect <- Impact, Sound <- Blend.
class Sound {
    QM_TYPE_POLY(Sound, NoBase)
public:
    virtual ~Sound() = default;
    int id = 0;
};
class Effect : public Sound {
    QM_TYPE_POLY(Effect, Sound)
};
class Impact : public Effect {
    QM_TYPE_POLY(Impact, Effect)
};
class Blend : public Sound {
    QM_TYPE_POLY(Blend, Sound)
};

// Interfaces: IPlayable <- ILoopable, implemented by Loop.
class IPlayable {
    QM_TYPE_POLY(IPlayable, NoBase)
public:
    virtual ~IPlayable() = default;
};
class ILoopable : public IPlayable {
    QM_TYPE_POLY(ILoopable, IPlayable)
};
// The macro names no base although the class derives from ILoopable; the link to the interface is
// made by Implements in the registration.
class Loop : public ILoopable {
    QM_TYPE_POLY(Loop, NoBase)
};

// All three members are public in C++. What counts as private is decided by the registration, so
// reflection can be tested without access tricks.
class Fields {
    QM_TYPE(Fields, NoBase)
public:
    int visible = 1;
    int hidden = 2;
    int marked = 3;
};

// Supplies by hand the members that describe a type, and builds its Type separately for each T.
template <class T>
class Box {
public:
    using QmBase = NoBase;
    using QmSelf = Box;
    static const Type& StaticType() {
        // The local static runs the builder once per T, on first use. The unary plus turns the
        // lambda into a plain function pointer, and the word "template" is needed because b has a
        // type that depends on T. Recording T is what lets the display name read "Box<Effect>".
        static const Type& t = TypeBuilder<Box>::Build(+[](TypeBuilder<Box>& b) { b.template GenericInstance<T>("Box").Namespace("RuntimeTests"); });
        return t;
    }
};

QM_REGISTER(Sound) { t.Name("Sound").Namespace("RuntimeTests").Field<&Sound::id>("id"); }
QM_REGISTER(Effect) { t.Name("Effect").Namespace("RuntimeTests"); }
QM_REGISTER(Impact) { t.Name("Impact").Namespace("RuntimeTests"); }
QM_REGISTER(Blend) { t.Name("Blend").Namespace("RuntimeTests"); }
QM_REGISTER(IPlayable) { t.Name("IPlayable").Namespace("RuntimeTests").Interface(); }
QM_REGISTER(ILoopable) { t.Name("ILoopable").Namespace("RuntimeTests").Interface().Implements<IPlayable>(); }
QM_REGISTER(Loop) { t.Name("Loop").Namespace("RuntimeTests").Implements<ILoopable>(); }
// Gives one field of each kind: public, private, and private with SerializeField. Only the first
// and the last count as serialized.
QM_REGISTER(Fields) {
    t.Name("Fields").Namespace("RuntimeTests")
        .Field<&Fields::visible>("visible")
        .PrivateField<&Fields::hidden>("hidden")
        .PrivateField<&Fields::marked>("marked", SerializeField{});
}

// Asking for each type makes it known before any search by name or ancestry; the returned
// references are not needed.
void RegisterFamily() {
    TypeOf<Sound>(), TypeOf<Effect>(), TypeOf<Impact>(), TypeOf<Blend>();
    TypeOf<IPlayable>(), TypeOf<ILoopable>(), TypeOf<Loop>(), TypeOf<Fields>(), TypeOf<Box<Effect>>(), TypeOf<Box<Sound>>();
}

TEST(TypeInstanceCollectionTest, ExactTypesOnlyWithoutBaseLists) {
    RegisterFamily();
    // With the flag off, an object is listed under its exact type alone. The count for Sound
    // therefore stays 0, though all three objects derive from it.
    TypeInstanceCollection<Sound> pool(false);
    Effect e1, e2;
    Impact i1;
    pool.Add(&e1);
    pool.Add(&i1);
    pool.Add(&e2);
    EXPECT_EQ(pool.GetCount<Effect>(), 2);
    EXPECT_EQ(pool.GetCount<Impact>(), 1);
    EXPECT_EQ(pool.GetCount<Sound>(), 0);
    EXPECT_EQ(pool.GetFirstInstance<Effect>(), &e1);
    EXPECT_TRUE(pool.Remove(&e1));
    EXPECT_EQ(pool.GetFirstInstance<Effect>(), &e2) << "the earliest still present";
    EXPECT_TRUE(pool.Remove(&e2));
    EXPECT_FALSE(pool.HasAnyInstances<Effect>());
    EXPECT_EQ(pool.GetFirstInstance<Effect>(), nullptr);
    // No Blend was ever added, so removal has to report false even when the type has no entries at
    // all.
    Blend never;
    EXPECT_FALSE(pool.Remove(&never));
    EXPECT_EQ(pool.GetAll().size(), 1u);
}

TEST(TypeInstanceCollectionTest, BaseListsAndInterfaceFamilies) {
    RegisterFamily();
    // With the flag on, an Impact is listed under Impact, Effect and Sound. GetAll joins the
    // lists, so one object shows up three times, and a single Remove has to clear every list.
    TypeInstanceCollection<Sound> withBases(true);
    Impact impact;
    withBases.Add(&impact);
    EXPECT_EQ(withBases.GetCount<Impact>(), 1);
    EXPECT_EQ(withBases.GetCount<Effect>(), 1);
    EXPECT_EQ(withBases.GetCount<Sound>(), 1);
    EXPECT_EQ(withBases.GetAll().size(), 3u) << "once per list";
    EXPECT_EQ(withBases.GetInstances<Effect>(), std::vector<Effect*>{&impact});
    EXPECT_TRUE(withBases.Remove(&impact));
    EXPECT_EQ(withBases.GetAll().size(), 0u);

    // A collection rooted at an interface lists the object under its interfaces as well, even with
    // the flag off. That differs from the class family above, where the root's count was 0.
    TypeInstanceCollection<IPlayable> playables(false);
    Loop loop;
    playables.Add(&loop);
    EXPECT_EQ(playables.GetCount<IPlayable>(), 1);
    EXPECT_EQ(playables.GetCount<ILoopable>(), 1);
    EXPECT_EQ(playables.GetCount<Loop>(), 1);
    playables.Add(&loop);
    EXPECT_EQ(playables.GetCount<Loop>(), 2) << "added twice, listed twice";
}

TEST(TypeUtilsTest, LookupsByName) {
    RegisterFamily();
    EXPECT_EQ(&TypeUtils::GetTypeFromName("int"), &TypeOf<int32_t>());
    EXPECT_EQ(&TypeUtils::GetTypeFromName("string"), &TypeOf<std::string>());
    EXPECT_EQ(&TypeUtils::GetTypeFromName("RuntimeTests.Impact"), &TypeOf<Impact>());
    EXPECT_EQ(&TypeUtils::GetTypeFromName("Blend"), &TypeOf<Blend>()) << "by short name";
    // A leading dollar sign is ignored in the lookup.
    EXPECT_EQ(&TypeUtils::GetTypeFromName("$Blend"), &TypeOf<Blend>());
    try {
        TypeUtils::GetTypeFromName("NoSuchType");
        ADD_FAILURE();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Type not found: NoSuchType");
    }
    // The keywords of the character and the root object type; no decimal or
    // callback base type exists.
    EXPECT_EQ(&TypeUtils::GetTypeFromName("char"), &TypeOf<char16_t>());
    EXPECT_EQ(TypeOf<char16_t>().FullName(), "System.Char");
    EXPECT_EQ(static_cast<const Type*>(ValueOf<char16_t>().type), &TypeOf<char16_t>()) << "not a 16-bit number";
    EXPECT_EQ(&TypeUtils::GetTypeFromName("object"), &TypeOf<Object>());
    EXPECT_EQ(&TypeUtils::GetTypeFromName("dynamic"), &TypeOf<Object>());
    for (const char* missing : {"decimal", "delegate"})
        EXPECT_THROW(TypeUtils::GetTypeFromName(missing), ArgumentException) << missing;
    // The full form is the module name, a space and the type's name with its namespace. The module
    // name is read from a known type so that the test does not depend on how the binary is called.
    // A miss here returns null, while GetTypeFromName throws.
    const std::string moduleName = TypeOf<Impact>().GetModule().Name();
    EXPECT_EQ(TypeUtils::GetTypeFromFullName(moduleName + " RuntimeTests.Impact"), &TypeOf<Impact>());
    EXPECT_EQ(TypeUtils::GetTypeFromFullName(moduleName + " RuntimeTests.Nothing"), nullptr);
    EXPECT_EQ(TypeUtils::GetDisplayName(TypeOf<Box<Effect>>()), "Box<Effect>");
    EXPECT_EQ(TypeUtils::GetDisplayName(TypeOf<Impact>()), "Impact");
}

TEST(TypeUtilsTest, FamiliesFieldsAndFactories) {
    RegisterFamily();
    const auto implementers = TypeUtils::GetTypesThatImplementInterface<IPlayable>(false, true);
    EXPECT_EQ(implementers, std::vector<const Type*>{&TypeOf<Loop>()}) << "no interfaces, no abstract types";
    // Letting interfaces in raises the count from 1 to 3: Loop, ILoopable and IPlayable itself.
    const auto all = TypeUtils::GetTypesThatImplementInterface<IPlayable>(true, true);
    EXPECT_EQ(all.size(), 3u);
    // Indirect children such as Impact are included, but Sound is not listed among its own
    // children.
    const auto children = TypeUtils::GetChildTypes<Sound>(true, true);
    EXPECT_EQ(children, (std::vector<const Type*>{&TypeOf<Effect>(), &TypeOf<Impact>(), &TypeOf<Blend>()}));
    const auto fields = TypeUtils::GetSerializedFields<Fields>();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->name, "visible");
    EXPECT_EQ(fields[1]->name, "marked");
    EXPECT_EQ(TypeUtils::CreateArray<int>({std::any(1), std::any(2)}), (std::vector<int>{1, 2}));
    // Values are unpacked by exact type with no conversion, so a string offered as an int fails in
    // the cast.
    EXPECT_THROW(TypeUtils::CreateList<int>({std::any(std::string("x"))}), std::bad_any_cast);
    DynamicList list = TypeUtils::CreateList(TypeOf<float>(), {std::any(1.5f)});
    EXPECT_EQ(list.Count(), 1u);
}

TEST(ScopedStateTest, RandomScopesRestoreTheGenerator) {
    // A fixed seed gives a known starting state, which every later comparison in this test goes
    // back to.
    Random::InitState(7);
    const Random::State before = Random::state();
    std::vector<float> first, second;
    {
        TemporaryRandomSeed scope(42);
        for (int i = 0; i < 3; ++i) first.push_back(Random::value());
        scope.Dispose();
    }
    EXPECT_EQ(Random::state(), before);
    {
        TemporaryRandomSeed outer(42);
        for (int i = 0; i < 3; ++i) second.push_back(Random::value());
        TemporaryRandomState inner(Random::State::FromSeed(9));
        // The extra draw moves the inner state on, so the restore has something to undo. Inner
        // must be disposed before outer: the other way round, inner would put back the state that
        // outer had already advanced.
        Random::value();
        inner.Dispose();
        outer.Dispose();
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(Random::state(), before) << "nested scopes undone in reverse order";
    {
        // Without an argument the seed is not known to the test, so only the restore is checked
        // and no drawn values.
        TemporaryRandomSeed clockSeeded;
        clockSeeded.Dispose();
    }
    EXPECT_EQ(Random::state(), before);

    // Null settings count as off, and so do new ones until Enabled is set.
    struct Audio : OptionalSettings {};
    Audio audio;
    EXPECT_FALSE(OptionalSettings::IsOn(nullptr));
    EXPECT_FALSE(OptionalSettings::IsOn(&audio));
    audio.Enabled = true;
    EXPECT_TRUE(OptionalSettings::IsOn(&audio));
    EXPECT_TRUE(static_cast<bool>(audio));
}

}  // namespace qm::runtime_test
