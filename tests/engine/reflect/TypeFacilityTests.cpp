/*
 * Describes a small set of types to the reflection system and then uses them only through their
 * descriptions: creating objects, building lists, finding types in modules, reading attributes,
 * calling methods and writing fields. The types come first, then their registration blocks, then
 * the tests; the module block at the end hands the non-generic types to the registry. Objects
 * travel as void pointers and values as std::any, so the tests give much of their attention to
 * mismatches of type, which must be refused and not converted. Descriptions are compared by
 * address, because each type has a single Type object.
 */
#include <gtest/gtest.h>

#include "engine/reflect/Module.h"

#include <algorithm>
#include <optional>

#include "engine/base/Exceptions.h"
#include "engine/reflect/DynamicList.h"
#include "engine/reflect/Type.h"

namespace qm::reflect_facility_test {

struct Label : Attribute {
    explicit Label(std::string t) : text(std::move(t)) {}
    std::string text;
};
// Carries no data; only its presence is tested.
struct Marker : Attribute {};

enum class Gait : uint8_t { Walk, Trot, Gallop };
QM_DECLARE_ENUM(Gait)

struct Span {
    QM_TYPE(Span, NoBase)
    float from = 0;
    // The defaulted comparison below is what lets the tests compare values taken out of std::any.
    float to = 0;
    bool operator==(const Span&) const = default;
};

class IDrawable {
    QM_TYPE(IDrawable, NoBase)
    virtual ~IDrawable() = default;
};
class ISized {
    QM_TYPE(ISized, NoBase)
    virtual ~ISized() = default;
};

// Base with an interface, a property over a private field and methods of several signatures.
// Circle inherits them all, so lookups can be tested through a derived type.
class Shape : public IDrawable {
    QM_TYPE_POLY(Shape, NoBase)
    virtual ~Shape() = default;
    float Area() const { return _area; }
    void SetArea(float a) { _area = a; }
    void Grow() { _area += 1; }
    int Sides() const { return 0; }
    std::string Describe(std::string prefix, int n) { return prefix + std::to_string(n); }

private:
    float _area = 2;
};

// Two bases, so a pointer to a Circle is not in general usable as a pointer to either base without
// Upcast.
class Circle : public Shape, public ISized {
    QM_TYPE_POLY(Circle, Shape)
    float radius = 1;
};

// Constructors of every access, registered by parameter types.
class Ticket {
    QM_TYPE(Ticket, NoBase)
    Ticket() = default;
    explicit Ticket(std::string label) : label(std::move(label)) {}
    int id = 0;
    std::string label;

private:
    // Leaves the label empty, so creating with 5 gives the pair {5, ""}.
    explicit Ticket(int id) : id(id) {}
    Ticket(int id, std::string label) : id(id), label(std::move(label)) {}
};

class Hidden {
    QM_TYPE(Hidden, NoBase)
};
class Script {
    QM_TYPE(Script, NoBase)
};

// A template describes itself, since each instance is a type of its own. The description is built
// at the first StaticType call for a given T.
template <class T>
class Bag {
public:
    using QmBase = NoBase;
    using QmSelf = Bag;
    static const Type& StaticType() {
        // The plus sign turns the lambda into a plain function pointer. The "template" words are
        // needed because the builder's type depends on T.
        static const Type& t = TypeBuilder<Bag>::Build(+[](TypeBuilder<Bag>& b) {
            b.Namespace("Stable").template GenericInstance<T>("Bag").template Field<&Bag::items>("items");
        });
        return t;
    }
    std::vector<T> items;
    bool operator==(const Bag&) const = default;
};

// Shows a generic with two arguments; it has no members to describe.
template <class K, class V>
class Pairing {
public:
    using QmBase = NoBase;
    using QmSelf = Pairing;
    static const Type& StaticType() {
        static const Type& t = TypeBuilder<Pairing>::Build(+[](TypeBuilder<Pairing>& b) { b.Namespace("Stable").template GenericInstance<K, V>("Pairing"); });
        return t;
    }
};

QM_REGISTER_ENUM(Gait) { e.Name("Gait").Namespace("Stable").Value("Walk", Gait::Walk).Value("Trot", Gait::Trot).Value("Gallop", Gait::Gallop); }
// ValueType is a declared property here; the generic Bag, registered without it, does not count as
// a value type even though it can be copied.
QM_REGISTER(Span) { t.Name("Span").Namespace("Stable").ValueType().Field<&Span::from>("from").Field<&Span::to>("to"); }
QM_REGISTER(IDrawable) { t.Name("IDrawable").Namespace("Stable").Interface(); }
QM_REGISTER(ISized) { t.Name("ISized").Namespace("Stable").Interface(); }
// The property goes through Area and SetArea, as the field itself is private and stays
// unregistered.
QM_REGISTER(Shape) {
    t.Name("Shape").Namespace("Stable").Implements<IDrawable>().Attributes(Label("shape"), Marker{})
        .Property<float>("area", [](const Shape& s) { return s.Area(); }, [](Shape& s, float a) { s.SetArea(a); }, Label("size"))
        .Method("Grow", &Shape::Grow, Marker{})
        .Method("Sides", &Shape::Sides)
        .Method("Describe", &Shape::Describe);
}
QM_REGISTER(Circle) {
    t.Name("Circle").Namespace("Stable").Implements<ISized>().Attributes(Label("circle")).Field<&Circle::radius>("radius");
}
QM_REGISTER(Ticket) {
    // The order of registration is the order of Constructors(): the public string one first, then
    // the two private ones.
    t.Name("Ticket").Namespace("Stable").InModule("Stable.Game").Constructor<std::string>().Constructor<int>()
        .Constructor<int, std::string>();
}
// NonPublic keeps the type out of PublicTypes, yet FindType still returns it by name.
QM_REGISTER(Hidden) { t.Name("Hidden").Namespace("Stable").InModule("Stable.Game").NonPublic(); }
QM_REGISTER(Script) { t.Name("Script").Namespace("Stable").InModule("Stable.Scripts"); }

TEST(TypeFacilities, ConstructorsChosenByAccessAndExactArgumentTypes) {
    struct Case {
        const char* what;
        std::vector<std::any> args;
        bool nonPublic;
        std::optional<std::pair<int, std::string>> made;  // empty: no constructor fits
    };
    // The access flag selects one group and does not widen the search: asking for non-public skips
    // the public constructor. Argument types must match exactly, so 5L (a long) does not fit int,
    // and std::any("x") holds a const char pointer, not a std::string.
    const Case cases[] = {
        {"private (int)", {std::any(5)}, true, std::pair<int, std::string>{5, ""}},
        {"private (int, string)", {std::any(7), std::any(std::string("x"))}, true, std::pair<int, std::string>{7, "x"}},
        {"public (string)", {std::any(std::string("pub"))}, false, std::pair<int, std::string>{0, "pub"}},
        {"public one asked as non-public", {std::any(std::string("pub"))}, true, std::nullopt},
        {"private one asked as public", {std::any(5)}, false, std::nullopt},
        {"long is not int", {std::any(5L)}, true, std::nullopt},
        {"text literal is not string", {std::any(7), std::any("x")}, true, std::nullopt},
        {"too many arguments", {std::any(7), std::any(std::string("x")), std::any(1)}, true, std::nullopt},
        {"none registered without arguments", {}, true, std::nullopt},
    };
    const Type& ticket = TypeOf<Ticket>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lookup and the creation below must agree on whether a constructor fits.
        EXPECT_EQ(ticket.FindConstructor(c.args, c.nonPublic) != nullptr, c.made.has_value());
        if (!c.made) {
            EXPECT_THROW(ticket.CreateRaw(c.args, c.nonPublic), ArgumentException);
            continue;
        }
        // The caller owns the raw object and has to give it back through DestroyRaw of the same
        // type.
        auto* t = static_cast<Ticket*>(ticket.CreateRaw(c.args, c.nonPublic));
        EXPECT_EQ(t->id, c.made->first);
        EXPECT_EQ(t->label, c.made->second);
        ticket.DestroyRaw(t);
    }
    std::vector<bool> access;
    for (const auto& c : ticket.Constructors()) access.push_back(c.isPublic);
    EXPECT_EQ(access, (std::vector<bool>{true, false, false}));
    EXPECT_THROW(ticket.CreateObject({std::any(5)}, true), NotSupportedException);  // not an engine object
    // An interface has no constructor to find, not even without arguments.
    EXPECT_EQ(TypeOf<IDrawable>().FindConstructor({}, false), nullptr);
}

// The casts throw if either side holds something other than T, so this checks the held type as
// well as the value.
template <class T>
bool Same(const std::any& a, const std::any& b) {
    return std::any_cast<T>(a) == std::any_cast<T>(b);
}

TEST(TypeFacilities, ListsAndArraysOfAnElementTypeKnownByDescription) {
    struct Case {
        const Type* element;
        std::vector<std::any> items;
        std::any wrong;  // an item of another type
        // The element type is known only as a description inside the loop, so each row brings a
        // comparison for its own type.
        bool (*same)(const std::any&, const std::any&);
    };
    // The wrong items are near misses: 1.0f for an int, int 1 for a double, a const char pointer
    // for a string, and the uint8_t 2 for an enum whose Gallop is also 2. None may be converted.
    const Case cases[] = {
        {&TypeOf<int32_t>(), {std::any(1), std::any(-2), std::any(3)}, std::any(1.0f), &Same<int32_t>},
        {&TypeOf<double>(), {std::any(0.5), std::any(-1.0)}, std::any(1), &Same<double>},
        {&TypeOf<std::string>(), {std::any(std::string("a")), std::any(std::string("b"))}, std::any("c"), &Same<std::string>},
        {&TypeOf<Vector3>(), {std::any(Vector3(1, 2, 3))}, std::any(Vector2(1, 2)), &Same<Vector3>},
        {&TypeOf<Gait>(), {std::any(Gait::Gallop), std::any(Gait::Walk)}, std::any(uint8_t{2}), &Same<Gait>},
        {&TypeOf<Span>(), {std::any(Span{1, 2}), std::any(Span{3, 4})}, std::any(std::string("x")), &Same<Span>},
        {&TypeOf<Bag<Gait>>(), {std::any(Bag<Gait>{{Gait::Trot}})}, std::any(Bag<Span>{}), &Same<Bag<Gait>>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element->FullName());
        ASSERT_NE(c.element->Collections(), nullptr);
        // Both forms share the element checks and differ in growth: an array refuses Add with any
        // item, a list only with a wrong one.
        for (bool array : {false, true}) {
            DynamicList l = array ? DynamicList::CreateArray(*c.element, c.items) : DynamicList::CreateList(*c.element, c.items);
            EXPECT_EQ(l.IsArray(), array);
            EXPECT_EQ(&l.ElementType(), c.element);
            ASSERT_EQ(l.Count(), c.items.size());
            EXPECT_EQ(l.Desc().kind, ValueKind::List);
            EXPECT_EQ(static_cast<const Type*>(l.Desc().element->type), c.element);
            for (size_t i = 0; i < c.items.size(); ++i) EXPECT_TRUE(c.same(l.Get(i), c.items[i])) << i;
            EXPECT_THROW(l.Set(0, c.wrong), ArgumentException);
            // The index equal to the count is the first one out of range.
            EXPECT_THROW(l.Get(c.items.size()), ArgumentOutOfRangeException);
            if (array) {
                EXPECT_THROW(l.Add(c.items[0]), NotSupportedException);
            } else {
                EXPECT_THROW(l.Add(c.wrong), ArgumentException);
                l.Add(c.items[0]);
                EXPECT_EQ(l.Count(), c.items.size() + 1);
            }
            // One wrong item refuses the whole list, although the first item is good.
            EXPECT_THROW(DynamicList::CreateList(*c.element, {c.items[0], c.wrong}), ArgumentException);
        }
    }
    // Values come back as they went in, and copies are independent.
    DynamicList spans = DynamicList::CreateList(TypeOf<Span>(), {std::any(Span{1, 2})});
    DynamicList copy = spans;
    // Writing to the copy must leave the original's {1, 2} in place.
    copy.Set(0, Span{5, 6});
    EXPECT_EQ(std::any_cast<Span>(spans.Get(0)), (Span{1, 2}));
    EXPECT_EQ(copy.As<Span>(), (std::vector<Span>{{5, 6}}));
    EXPECT_THROW(copy.As<float>(), ArgumentException);
    // A list made here can be copied into a field of that list type.
    Bag<Span> bag;
    const FieldInfo* items = TypeOf<Bag<Span>>().GetField("items");
    // The copy below works on untyped pointers, so both sides must be the same C++ type. Equal
    // keys establish that first.
    ASSERT_EQ(items->value->cppKey, copy.Desc().cppKey);
    copy.Desc().copy(copy.Data(), items->address(&bag));
    EXPECT_EQ(bag.items, (std::vector<Span>{{5, 6}}));
    // Arrays start with default elements.
    DynamicList zeros(TypeOf<int32_t>(), 3, true);
    EXPECT_EQ(zeros.As<int32_t>(), (std::vector<int32_t>{0, 0, 0}));

    // For these types even an empty list is refused, as they have no collection operations.
    for (const Type* none : {&TypeOf<bool>(), &TypeOf<Shape>(), &TypeOf<IDrawable>()}) {
        EXPECT_EQ(none->Collections(), nullptr) << none->FullName();
        EXPECT_THROW(DynamicList(*none, 0, false), NotSupportedException) << none->FullName();
    }
}

TEST(TypeFacilities, ModulesFindTheirOwnTypesAndListPublicOnes) {
    const Module* game = TypeRegistry::FindModule("Stable.Game");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(&TypeOf<Ticket>().GetModule(), game);
    // The module also holds Hidden, so a list of one shows that the filter works.
    EXPECT_EQ(game->PublicTypes(), (std::vector<const Type*>{&TypeOf<Ticket>()}));  // Hidden is not public
    EXPECT_FALSE(TypeOf<Hidden>().IsPublic());

    struct Lookup {
        const char* module;
        const char* fullName;
        const Type* found;
    };
    // The full name with its namespace is needed, and a module answers only for its own types.
    // Span names no module in its registration and is found under "Quennemarch".
    const Lookup lookups[] = {
        {"Stable.Game", "Stable.Ticket", &TypeOf<Ticket>()},
        {"Stable.Game", "Stable.Hidden", &TypeOf<Hidden>()},
        {"Stable.Game", "Stable.Script", nullptr},  // another module's type
        {"Stable.Game", "Ticket", nullptr},
        {"Stable.Scripts", "Stable.Script", &TypeOf<Script>()},
        {"Quennemarch", "Stable.Span", &TypeOf<Span>()},
        {"Quennemarch", "Stable.Ticket", nullptr},
        {"System", "System.Int32", &TypeOf<int32_t>()},
        {"System", "Stable.Span", nullptr},
    };
    for (const Lookup& l : lookups) {
        const Module* m = TypeRegistry::FindModule(l.module);
        ASSERT_NE(m, nullptr) << l.module;
        EXPECT_EQ(m->FindType(l.fullName), l.found) << l.module << " " << l.fullName;
    }
    EXPECT_EQ(TypeRegistry::FindModule("Stable.Nowhere"), nullptr);

    // The name is already taken by Script's registration, so the existing module comes back
    // instead of a second one.
    const Module& scripts = TypeRegistry::DefineModule("Stable.Scripts", true);
    EXPECT_EQ(&scripts, &TypeOf<Script>().GetModule());
    EXPECT_TRUE(scripts.IsDynamic());
    EXPECT_FALSE(game->IsDynamic());
    EXPECT_THROW(TypeRegistry::DefineModule("", false), ArgumentException);
    auto modules = TypeRegistry::Modules();
    // The order of the list is not relied on; only membership is checked.
    for (const Module* m : {game, &scripts, TypeRegistry::FindModule("System")})
        EXPECT_NE(std::find(modules.begin(), modules.end(), m), modules.end()) << m->Name();
}

TEST(TypeFacilities, GenericInstancesAndValueTypes) {
    const Type& bag = TypeOf<Bag<Gait>>();
    // Arguments appear by short name, so it is "Bag<Gait>" and not "Bag<Stable.Gait>"; the
    // namespace is put in front of the whole.
    EXPECT_EQ(bag.Name(), "Bag<Gait>");
    EXPECT_EQ(bag.FullName(), "Stable.Bag<Gait>");
    EXPECT_TRUE(bag.IsGeneric());
    EXPECT_EQ(bag.GenericArguments(), (std::vector<const Type*>{&TypeOf<Gait>()}));
    // Works because TypeOf above has already had the instance built.
    EXPECT_EQ(TypeRegistry::FindByFullName("Stable.Bag<Gait>"), &bag);
    const Type& pairing = TypeOf<Pairing<Gait, Span>>();
    EXPECT_EQ(pairing.Name(), "Pairing<Gait, Span>");
    EXPECT_EQ(pairing.GenericArguments(), (std::vector<const Type*>{&TypeOf<Gait>(), &TypeOf<Span>()}));
    EXPECT_FALSE(TypeOf<Span>().IsGeneric());

    struct Case {
        const Type* type;
        bool value;
    };
    // Numbers, enums, vectors and Span are value types. Strings, curves, classes, interfaces and
    // the Bag instance are not.
    const Case cases[] = {
        {&TypeOf<int32_t>(), true},      {&TypeOf<bool>(), true},           {&TypeOf<double>(), true},
        {&TypeOf<Vector3>(), true},      {&TypeOf<Quaternion>(), true},     {&TypeOf<Gait>(), true},
        {&TypeOf<Span>(), true},         {&TypeOf<std::string>(), false},   {&TypeOf<AnimationCurve>(), false},
        {&TypeOf<Shape>(), false},       {&TypeOf<IDrawable>(), false},     {&bag, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type->IsValueType(), c.value) << c.type->FullName();
}

TEST(TypeFacilities, InterfacesOfBasesAttributesAndRuntimeType) {
    const Type& circle = TypeOf<Circle>();
    // Interfaces gained from the base come first: IDrawable through Shape, then Circle's own
    // ISized.
    EXPECT_EQ(circle.Interfaces(), (std::vector<const Type*>{&TypeOf<IDrawable>(), &TypeOf<ISized>()}));
    EXPECT_TRUE(TypeOf<IDrawable>().IsAssignableFrom(circle));
    EXPECT_FALSE(TypeOf<ISized>().IsAssignableFrom(TypeOf<Shape>()));

    auto texts = [](const std::vector<const Label*>& labels) {
        std::vector<std::string> out;
        for (const Label* l : labels) out.push_back(l->text);
        return out;
    };
    EXPECT_EQ(texts(circle.GetAttributes<Label>(false)), (std::vector<std::string>{"circle"}));
    // With inheritance on, the type's own attributes precede those of its base.
    EXPECT_EQ(texts(circle.GetAttributes<Label>(true)), (std::vector<std::string>{"circle", "shape"}));
    EXPECT_EQ(circle.GetAttribute<Label>(false)->text, "circle");
    // Asking for a single attribute is an error when the search finds several: here "circle" and
    // "shape".
    EXPECT_THROW(circle.GetAttribute<Label>(true), InvalidOperationException);  // two of the kind
    EXPECT_EQ(circle.GetAttribute<Marker>(false), nullptr);
    EXPECT_NE(circle.GetAttribute<Marker>(true), nullptr);
    EXPECT_TRUE(circle.HasAttribute<Marker>(true));
    // Without an argument the search leaves out the bases.
    EXPECT_FALSE(circle.HasAttribute<Marker>());

    // Members found through the base, with their attributes.
    const PropertyInfo* area = circle.FindProperty("area");
    ASSERT_NE(area, nullptr);
    // The Get form looks only at members the type declares itself; the Find form above also walks
    // the bases.
    EXPECT_EQ(circle.GetProperty("area"), nullptr);
    EXPECT_EQ(FindAttribute<Label>(area->attributes)->text, "size");
    EXPECT_NE(circle.FindMethod("Grow")->GetAttribute<Marker>(), nullptr);

    Circle c;
    Shape& asShape = c;
    // The reference is to the base, yet the description is that of the actual object.
    EXPECT_EQ(&GetRuntimeType(asShape), &circle);
    EXPECT_EQ(&GetRuntimeType(Span{}), &TypeOf<Span>());

    // Members declared by Shape expect the address of the Shape part. A void pointer carries no
    // type, so the adjustment has to be made before it is handed over.
    void* self = circle.Upcast(&c, &TypeOf<Shape>());
    area->set(self, std::any(5.0f));
    EXPECT_EQ(c.Area(), 5.0f);
    const MethodInfo* grow = circle.FindMethod("Grow");
    EXPECT_TRUE(grow->Returns<void>());
    // BindAs returns a callable and the second pair of parentheses runs it, raising the area from
    // 5 to 6.
    grow->BindAs<void>(self)();
    EXPECT_EQ(std::any_cast<float>(area->get(self)), 6.0f);
    const MethodInfo* sides = circle.FindMethod("Sides");  // a const method
    EXPECT_TRUE(sides->Returns<int>());
    EXPECT_EQ(sides->BindAs<int>(self)(), 0);
    // A wrong return type is refused while binding, before any call.
    EXPECT_THROW(sides->BindAs<float>(self), ArgumentException);
    const MethodInfo* describe = circle.FindMethod("Describe");
    EXPECT_EQ(std::any_cast<std::string>(describe->invoke(self, {std::any(std::string("n=")), std::any(3)})), "n=3");
    // A bad argument surfaces from unpacking the std::any, hence another exception type than for
    // binding.
    EXPECT_THROW(describe->invoke(self, {std::any(3), std::any(3)}), std::bad_any_cast);
    // The return type is right, but Describe takes two parameters and this form supplies none.
    EXPECT_THROW(describe->BindAs<std::string>(self), ArgumentException);
}

TEST(TypeFacilities, FieldsReadAndWrittenByName) {
    Circle circle;
    Span span;
    Bag<Gait> bag;
    struct Case {
        const Type* type;
        const char* field;
        void* self;
        std::any value;
        std::any wrong;
        bool (*same)(const std::any&, const std::any&);
    };
    // The wrong values could be converted in plain C++ or look alike, such as double 2.5 for a
    // float or int -4 for a float; SetValue takes the exact type only.
    const Case cases[] = {
        {&TypeOf<Circle>(), "radius", &circle, std::any(2.5f), std::any(2.5), &Same<float>},
        {&TypeOf<Span>(), "to", &span, std::any(-4.0f), std::any(-4), &Same<float>},
        {&TypeOf<Bag<Gait>>(), "items", &bag, std::any(std::vector<Gait>{Gait::Trot, Gait::Walk}),
         std::any(std::vector<uint8_t>{1}), &Same<std::vector<Gait>>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldInfo* f = c.type->FindField(c.field);
        ASSERT_NE(f, nullptr);
        f->SetValue(c.self, c.value);
        EXPECT_TRUE(c.same(f->GetValue(c.self), c.value));
        EXPECT_THROW(f->SetValue(c.self, c.wrong), ArgumentException);
        EXPECT_TRUE(c.same(f->GetValue(c.self), c.value));  // unchanged by the refused write
    }
    // Reads the objects directly, which shows that the writes reached them and not some copy.
    EXPECT_EQ(circle.radius, 2.5f);
    EXPECT_EQ(bag.items, (std::vector<Gait>{Gait::Trot, Gait::Walk}));
}

}  // namespace qm::reflect_facility_test

// Bag and Pairing are absent because their StaticType functions build them on demand.
QM_MODULE(engine_reflect_tests) {
    using namespace reflect_facility_test;
    RegisterTypes<Gait, Span, IDrawable, ISized, Shape, Circle, Ticket, Hidden, Script>();
}
