/*
 * Registers a small family of animals, interfaces and enums, then checks what the registry reports
 * about them: names, bases, interfaces, enum values, fields, properties, methods and creation. The
 * registration blocks decide the names, orders and flags that the tests expect, so a change there
 * has to be matched in the tests. Where a member is used on a live object, the object's address is
 * first converted to the type that declares the member. List names for enums are also checked at
 * compile time by static assertions.
 */
#include <gtest/gtest.h>

#include "engine/base/Exceptions.h"
#include "engine/reflect/Type.h"

namespace qm::reflect_test {

struct Tooltip : Attribute {
    explicit Tooltip(std::string t) : text(std::move(t)) {}
    std::string text;
};

class IDamageable {
    QM_TYPE(IDamageable, NoBase)
    virtual ~IDamageable() = default;
};

// An interface with a base interface: a type that implements this one counts as implementing
// IDamageable too.
class IHealable : public IDamageable {
    QM_TYPE(IHealable, IDamageable)
};

// Two names share the value 3 and one value is negative, to test aliases and sign handling in the
// 16-bit type.
enum class Mood : int16_t { Calm = 0, Angry = 3, Furious = 3, Sad = -2 };
QM_DECLARE_ENUM(Mood)

// Registered with both forms, out of declaration order, an alias included.
enum class Keys : uint8_t { None = 0, Tab = 9, Return = 13, Escape = 27, Space = 32, Cancel = 27 };
QM_DECLARE_ENUM(Keys)

struct Range {
    QM_TYPE(Range, NoBase)
    float min = 0;
    float max = 1;
};

// Mixes public and private state, so that access and serialization can be told apart.
class Animal {
    QM_TYPE(Animal, NoBase)
    virtual ~Animal() = default;
    int legs = 4;
    std::string call() const { return _sound; }
    void SetSound(std::string s) { _sound = std::move(s); }
    int Twice(int x) { return 2 * x; }

private:
    std::string _sound = "...";
    float _hidden = 0;
};

// Brings together a class base, an interface, a growing list, a fixed array and an enum field.
class Dog : public Animal, public IHealable {
    QM_TYPE(Dog, Animal)
    Mood mood = Mood::Calm;
    std::vector<Range> ranges;
    std::array<int, 2> pair{};
    Vector3 offset;
    void Bark() { ++barks; }
    int barks = 0;
};

QM_REGISTER_ENUM(Mood) {
    e.Name("Mood").Namespace("Zoo").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry).Value("Furious", Mood::Furious).Value("Sad", Mood::Sad);
}
// Return is registered as "Enter" because Value takes the name as given, while the list form uses
// the enumerators' own names.
QM_REGISTER_ENUM(Keys) {
    e.Name("Keys").Namespace("Zoo").Values(QM_ENUMERATORS(Keys, Tab, None)).Value("Enter", Keys::Return)
        .Values(QM_ENUMERATORS(Keys, Escape, Cancel, Space));
}
QM_REGISTER(IDamageable) { t.Name("IDamageable").Namespace("Zoo").Interface(); }
QM_REGISTER(IHealable) { t.Name("IHealable").Namespace("Zoo").Interface(); }
QM_REGISTER(Range) { t.Name("Range").Namespace("Zoo").ValueType().Field<&Range::min>("min").Field<&Range::max>("max"); }
// A private field is serialized only if marked: _sound carries SerializeField, _hidden does not.
QM_REGISTER(Animal) {
    t.Name("Animal").Namespace("Zoo")
        .Field<&Animal::legs>("legs", Tooltip("how many"))
        .PrivateField<&Animal::_sound>("_sound", SerializeField{})
        .PrivateField<&Animal::_hidden>("_hidden")
        .Property<std::string>("call", [](const Animal& a) { return a.call(); }, [](Animal& a, std::string s) { a.SetSound(s); })
        .Method("Twice", &Animal::Twice);
}
// IHealable alone is named here; IDamageable follows from it. The offset field is public but opts
// out of serialization.
QM_REGISTER(Dog) {
    t.Name("Dog").Namespace("Zoo").Implements<IHealable>().ExecutionOrder(-1000).PresentationOnly()
        .Field<&Dog::mood>("mood")
        .Field<&Dog::ranges>("ranges")
        .Field<&Dog::pair>("pair")
        .Field<&Dog::offset>("offset", NonSerialized{})
        .Method("Bark", &Dog::Bark);
}

TEST(TypeRegistry, NamesBasesAndLookupOfRegisteredTypesOnly) {
    const Type& dog = TypeOf<Dog>();
    EXPECT_EQ(dog.Name(), "Dog");
    EXPECT_EQ(dog.Namespace(), "Zoo");
    EXPECT_EQ(dog.FullName(), "Zoo.Dog");
    EXPECT_EQ(dog.BaseType(), &TypeOf<Animal>());
    EXPECT_EQ(TypeRegistry::FindByFullName("Zoo.Dog"), &dog);
    EXPECT_EQ(TypeRegistry::FindByFullName("Zoo.Mood"), &TypeOf<Mood>());
    // Names must match exactly: no missing namespace, no C++ spelling, no trailing space.
    for (const char* unknown : {"Dog", "Zoo.Cat", "std::string", "", "Zoo.Dog "})
        EXPECT_EQ(TypeRegistry::FindByFullName(unknown), nullptr) << unknown;
    EXPECT_EQ(dog.ExecutionOrder(), -1000);
    EXPECT_TRUE(dog.IsPresentationOnly());
    EXPECT_FALSE(TypeOf<Animal>().IsPresentationOnly());
    // An interface reports itself as abstract without saying so in its registration.
    EXPECT_TRUE(TypeOf<IDamageable>().IsAbstract());
    EXPECT_FALSE(dog.IsAbstract());
    EXPECT_TRUE(TypeOf<Range>().IsValueType());
}

TEST(TypeRegistry, AssignabilityThroughBasesAndInterfaces) {
    struct Case {
        const Type* target;
        const Type* from;
        bool assignable;
        bool subclass;
    };
    const Type* dog = &TypeOf<Dog>();
    const Type* animal = &TypeOf<Animal>();
    const Type* dmg = &TypeOf<IDamageable>();
    const Type* heal = &TypeOf<IHealable>();
    // Reads as "target can hold from". A null source is accepted and simply gives false.
    const Case cases[] = {
        {animal, dog, true, false},  // interfaces aside, subclass is about classes
        {dog, dog, true, false},   {dog, animal, false, false}, {dmg, dog, true, false},
        {heal, dog, true, false},  {dmg, heal, true, false},    {heal, dmg, false, false},
        {dmg, animal, false, false}, {animal, nullptr, false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.target->IsAssignableFrom(c.from), c.assignable) << c.target->Name();
    EXPECT_TRUE(dog->IsSubclassOf(animal));
    // The relation is strict: a type is not its own subclass, though it is assignable to itself.
    EXPECT_FALSE(dog->IsSubclassOf(dog));
    ASSERT_EQ(dog->Interfaces().size(), 2u);
    // The interface named in the registration comes before the one it inherits.
    EXPECT_EQ(dog->Interfaces()[0], heal);
    EXPECT_EQ(dog->Interfaces()[1], dmg);
}

TEST(TypeRegistry, EnumValuesInDeclarationOrderWithAliases) {
    const Type& mood = TypeOf<Mood>();
    ASSERT_TRUE(mood.IsEnum());
    EXPECT_EQ(mood.EnumUnderlying(), ValueKind::Int16);
    std::vector<std::pair<std::string, int64_t>> got;
    for (const auto& v : mood.EnumValues()) got.emplace_back(v.name, v.value);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int64_t>>{{"Calm", 0}, {"Angry", 3}, {"Furious", 3}, {"Sad", -2}}));
    // For a shared value the name registered first wins, so 3 gives "Angry" and not "Furious".
    EXPECT_EQ(mood.EnumName(3), "Angry");
    // A value without a name gives an empty string, not an error.
    EXPECT_EQ(mood.EnumName(7), "");
    int64_t v = 0;
    EXPECT_TRUE(mood.TryParseEnum("Furious", v));
    EXPECT_EQ(v, 3);
    // Parsing is sensitive to case.
    EXPECT_FALSE(mood.TryParseEnum("furious", v));
}

TEST(TypeRegistry, EnumeratorsRegisterUnderTheirOwnNamesInTheOrderWritten) {
    const Type& keys = TypeOf<Keys>();
    std::vector<std::pair<std::string, int64_t>> got;
    for (const auto& v : keys.EnumValues()) got.emplace_back(v.name, v.value);
    // The order is that of the registration calls, neither by value nor by the enum's own
    // declaration. Cancel follows Escape with the same 27.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int64_t>>{
                       {"Tab", 9}, {"None", 0}, {"Enter", 13}, {"Escape", 27}, {"Cancel", 27}, {"Space", 32}}));
    EXPECT_EQ(keys.EnumName(27), "Escape");
    EXPECT_EQ(keys.EnumUnderlying(), ValueKind::UInt8);
}

// Only plain names make a list; anything else fails to compile.
constexpr bool IsEnumeratorList(std::string_view list) {
    // The callback ignores the names; only the verdict on the whole list matters.
    return reflect_detail::ForEachEnumeratorName(list, [](std::string_view) {});
}
// Digits and underscores are allowed inside a name, and an underscore may begin one.
static_assert(reflect_detail::EnumeratorCount("A, B_2, _c") == 3);
static_assert(reflect_detail::EnumeratorCount("Single") == 1);
// Operators, qualified names, gaps, an empty list, a leading digit and a trailing comma are all
// refused.
static_assert(!IsEnumeratorList("A | B") && !IsEnumeratorList("Keys::Tab") && !IsEnumeratorList("A, , B") &&
              !IsEnumeratorList("") && !IsEnumeratorList("A, 1B") && !IsEnumeratorList("A,"));

TEST(TypeRegistry, FieldsInDeclarationOrderWithKindsAndAccess) {
    const Type& dog = TypeOf<Dog>();
    std::vector<std::string> names;
    for (const FieldInfo* f : dog.AllFields()) names.push_back(f->name);
    // The type's own fields come first and the base's after them, each group in the order
    // registered.
    EXPECT_EQ(names, (std::vector<std::string>{"mood", "ranges", "pair", "offset", "legs", "_sound", "_hidden"}));

    struct Expect {
        const char* name;
        ValueKind kind;
        bool serialized;
    };
    // A vector and a std::array both report the kind List; they differ in whether they can be
    // resized.
    for (const Expect& e : {Expect{"mood", ValueKind::Enum, true}, Expect{"ranges", ValueKind::List, true},
                            Expect{"pair", ValueKind::List, true}, Expect{"offset", ValueKind::Vector3, false},
                            Expect{"legs", ValueKind::Int32, true}, Expect{"_sound", ValueKind::String, true},
                            Expect{"_hidden", ValueKind::Float, false}}) {
        const FieldInfo* f = dog.FindField(e.name);
        ASSERT_NE(f, nullptr) << e.name;
        EXPECT_EQ(f->value->kind, e.kind) << e.name;
        EXPECT_EQ(f->IsSerialized(), e.serialized) << e.name;
    }
    EXPECT_EQ(dog.GetField("legs"), nullptr);  // declared by the base only
    EXPECT_EQ(dog.FindField("legs")->declaringType, &TypeOf<Animal>());
    EXPECT_EQ(dog.FindField("legs")->GetAttribute<Tooltip>()->text, "how many");

    Dog d;
    const FieldInfo* legs = dog.FindField("legs");
    // The field belongs to Animal, so the Dog's address is converted to that type before Ref
    // reaches into it.
    legs->Ref<int>(dog.Upcast(&d, legs->declaringType)) = 3;
    EXPECT_EQ(d.legs, 3);
    // Ref checks the requested type against the field's and throws instead of reinterpreting the
    // int.
    EXPECT_THROW(legs->Ref<float>(&d), ArgumentException);

    // Lists grow through their operations; fixed arrays refuse to.
    const FieldInfo* ranges = dog.GetField("ranges");
    void* list = ranges->address(&d);
    // The list operations work on the address of the vector itself; after growing to 2, index 1 is
    // the last element.
    ranges->value->list->resize(list, 2);
    static_cast<Range*>(ranges->value->list->at(list, 1))->max = 9;
    EXPECT_EQ(d.ranges.at(1).max, 9);
    EXPECT_EQ(ranges->value->element->type, &TypeOf<Range>());
    const FieldInfo* pair = dog.GetField("pair");
    EXPECT_EQ(pair->value->list->fixedSize, 2u);
    // A fixed array keeps its 2 elements, so asking for 3 is out of range.
    EXPECT_THROW(pair->value->list->resize(pair->address(&d), 3), ArgumentOutOfRangeException);
}

TEST(TypeRegistry, PropertiesMethodsAndFactories) {
    const Type& animal = TypeOf<Animal>();
    Dog d;
    // Members taken from Animal's description need the address of the Animal part of the dog.
    void* self = TypeOf<Dog>().Upcast(&d, &animal);
    const PropertyInfo* call = animal.GetProperty("call");
    ASSERT_NE(call, nullptr);
    call->set(self, std::string("woof"));
    EXPECT_EQ(std::any_cast<std::string>(call->get(self)), "woof");
    EXPECT_EQ(std::any_cast<int>(animal.GetMethod("Twice")->invoke(self, {std::any(21)})), 42);
    // The number of arguments is checked before the call: Twice takes one.
    EXPECT_THROW(animal.GetMethod("Twice")->invoke(self, {}), ArgumentException);
    // The callable works on d itself, so two calls leave barks at 2, and d has to outlive it.
    auto bark = TypeOf<Dog>().FindMethod("Bark")->Bind(&d);
    bark();
    bark();
    EXPECT_EQ(d.barks, 2);
    // An inherited method is the base's own entry, not a copy made for Dog.
    EXPECT_EQ(TypeOf<Dog>().FindMethod("Twice"), animal.GetMethod("Twice"));

    ASSERT_TRUE(TypeOf<Dog>().CanCreate());
    void* made = TypeOf<Dog>().CreateRaw();
    // The value 4 comes from the member initializer, which shows that a real constructor ran on
    // the raw memory.
    EXPECT_EQ(static_cast<Dog*>(made)->legs, 4);
    // Raw objects belong to the caller and must be released through the type that made them.
    TypeOf<Dog>().DestroyRaw(made);
    EXPECT_FALSE(TypeOf<IDamageable>().CanCreate());
}

}  // namespace qm::reflect_test
