/*
 * Checks field lookup over base types, the annotations attached to fields, and the assertion and
 * logging helpers. Two script types are registered with known fields and attributes; the
 * Diagnostics fixture creates one AnnotatedDerived, and its tests read that object through the
 * registration data. Field names, default values and registration order all show up in expected
 * lists and log texts, so a change to the types must be carried into the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/physics/Rigidbody.h"
#include "framework/extensions/DebugUtils.h"
#include "framework/extensions/EditorAnnotations.h"
#include "framework/extensions/ExtensionsTestScene.h"
#include "framework/extensions/MiscExtensions.h"

namespace qm {

// Registered test types: a component pair and a plain value type with annotations.
class AnnotatedBase : public ScriptBehaviour {
    QM_OBJECT(AnnotatedBase, ScriptBehaviour)
public:
    bool showDetails = true;
    // The default 2 is one of the values that keep body hidden in the derived type.
    int mode = 2;

protected:
    float _basePrivate = 1.5f;
};

// Its attributes name members by string, and title depends on showDetails from the base class, so
// conditions have to be resolved across the whole type chain.
class AnnotatedDerived final : public AnnotatedBase {
    QM_OBJECT(AnnotatedDerived, AnnotatedBase)
public:
    std::string title = "coffin";
    // Starts out empty, which is the state the condition on _volume expects.
    Ref<Rigidbody> body;

private:
    // The default lies outside the registered clamp of 2.5 to 3.5, and LogFields still prints 80:
    // the attribute describes a limit and does not change the stored value.
    float _weight = 80.0f;
    float _volume = 0.5f;
};

QM_REGISTER(AnnotatedBase) {
    t.Name("AnnotatedBase")
        .Field<&AnnotatedBase::showDetails>("showDetails")
        .Field<&AnnotatedBase::mode>("mode")
        .PrivateField<&AnnotatedBase::_basePrivate>("_basePrivate", SerializeField{});
}

// Field lists come back in this order, followed by the base type's fields. body is exposed only
// while mode is neither 1 nor 2, and _volume only while body is missing.
QM_REGISTER(AnnotatedDerived) {
    t.Name("AnnotatedDerived")
        .Field<&AnnotatedDerived::title>("title", ExposeIfAttribute("showDetails"))
        .Field<&AnnotatedDerived::body>("body", ExposeIfNotAttribute("mode", std::vector<int>{1, 2}))
        .PrivateField<&AnnotatedDerived::_weight>("_weight", SerializeField{}, ClampAttribute(2.5f, 3.5f))
        .PrivateField<&AnnotatedDerived::_volume>("_volume", SerializeField{}, MinValueAttribute(1),
                                                  ExposeIfAttribute("body", nullptr));
}

namespace {

// The two flag sets differ only in NonPublic, so comparing their results shows whether private
// fields are filtered.
constexpr BindingFlags INSTANCE_ALL = BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic;
constexpr BindingFlags INSTANCE_PUBLIC = BindingFlags::Instance | BindingFlags::Public;

// Keeps the order of the input, so comparing against a list also checks the order of the walk.
std::vector<std::string> Names(const std::vector<const FieldInfo*>& fields) {
    std::vector<std::string> out;
    for (const FieldInfo* f : fields) out.push_back(f->name);
    return out;
}

struct Diagnostics : ::testing::Test {
    EngineTestHost host{test::Headless()};
    AnnotatedDerived* obj = nullptr;
    void SetUp() override { obj = GameObject::Create("annotated")->AddComponent<AnnotatedDerived>(); }
    // Searches base types too and includes private fields. The name must be a registered one,
    // because the lookup gives null when nothing matches and the result is dereferenced here.
    const FieldInfo& Field(const char* name) const {
        return *MiscExtensions::GetFieldIncludingParentTypes(&TypeOf<AnnotatedDerived>(), name, INSTANCE_ALL);
    }
};

TEST_F(Diagnostics, FieldWalksOverBaseTypes) {
    const Type* t = &TypeOf<AnnotatedDerived>();
    EXPECT_NE(MiscExtensions::GetFieldIncludingParentTypes(t, "_basePrivate", INSTANCE_ALL), nullptr);
    EXPECT_EQ(MiscExtensions::GetFieldIncludingParentTypes(t, "_basePrivate", INSTANCE_PUBLIC), nullptr);
    EXPECT_EQ(Names(MiscExtensions::GetFieldsIncludingParentTypes(t, INSTANCE_ALL, true)),
              (std::vector<std::string>{"title", "body", "_weight", "_volume", "showDetails", "mode", "_basePrivate",
                                        "enabled"}));
    // Behaviour's "enabled" is not the engine-object base's, so only Object's own fields are left out.
    const auto withObject = MiscExtensions::GetFieldsIncludingParentTypes(t, INSTANCE_ALL, false);
    EXPECT_GE(withObject.size(), 8u);
    // body carries an ExposeIfNotAttribute yet is listed, so a search for ExposeIfAttribute also
    // finds the negated kind.
    EXPECT_EQ(Names(MiscExtensions::GetFieldsWithAttribute<ExposeIfAttribute>(t, INSTANCE_ALL, false)),
              (std::vector<std::string>{"title", "body", "_volume"}));
    EXPECT_TRUE(MiscExtensions::IsTypeOf<ScriptBehaviour>(t));
    EXPECT_TRUE(MiscExtensions::IsTypeOf<AnnotatedBase>(*obj));
    // The relation runs one way: a derived type counts as its base, but the base does not count as
    // the derived type.
    EXPECT_FALSE(MiscExtensions::IsTypeOf(&TypeOf<AnnotatedBase>(), t));
    EXPECT_FALSE(MiscExtensions::IsDelegate(t));
}

TEST_F(Diagnostics, ClampLimitsRoundToEven) {
    const ClampAttribute* clamp = MiscExtensions::GetAttribute<ClampAttribute>(&Field("_weight"), false);
    ASSERT_NE(clamp, nullptr);
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(clamp->MinInt(), 2);
    EXPECT_EQ(clamp->MaxInt(), 4);
    // The field was registered with MinValueAttribute, and asking for ClampAttribute still finds
    // it. Its upper limit reads as the largest int.
    const ClampAttribute* min = Field("_volume").GetAttribute<ClampAttribute>();
    ASSERT_NE(min, nullptr);
    EXPECT_EQ(min->MaxInt(), 2147483647);
    // Negative infinity stops at the smallest int, written as a subtraction because 2147483648
    // does not fit an int literal. NaN has no order to clamp by and gives 0.
    EXPECT_EQ(ClampAttribute::GetInt(-INFINITY), -2147483647 - 1);
    EXPECT_EQ(ClampAttribute::GetInt(NAN), 0);
    EXPECT_EQ(ClampAttribute::GetInt(-2.5f), -2);
}

TEST_F(Diagnostics, ExposeConditionsReadTheObjectsMembers) {
    const auto* byFlag = Field("title").GetAttribute<ExposeIfAttribute>();
    EXPECT_TRUE(byFlag->EvaluateCondition(*obj));
    // The attribute stays the same while the object changes, so the condition must read the member
    // anew on each call.
    obj->showDetails = false;
    EXPECT_FALSE(byFlag->EvaluateCondition(*obj));

    const auto* notIn = Field("body").GetAttribute<ExposeIfAttribute>();
    // The negated condition fails when the value is in the list {1, 2} and holds for 3.
    obj->mode = 2;
    EXPECT_FALSE(notIn->EvaluateCondition(*obj));
    obj->mode = 3;
    EXPECT_TRUE(notIn->EvaluateCondition(*obj));

    // A missing reference equals only a missing expected value.
    const auto* unset = Field("_volume").GetAttribute<ExposeIfAttribute>();
    EXPECT_TRUE(unset->EvaluateCondition(*obj));
    obj->body = obj->gameObject()->AddComponent<Rigidbody>();
    EXPECT_FALSE(unset->EvaluateCondition(*obj));
    // Cleared again so that the next two checks compare a missing reference with 5: the plain
    // condition fails and the negated one holds.
    obj->body = nullptr;
    EXPECT_FALSE(ExposeIfAttribute("body", 5).EvaluateCondition(*obj));
    EXPECT_TRUE(ExposeIfNotAttribute("body", 5).EvaluateCondition(*obj));
    // A condition on a member that does not exist counts as met, so the field stays exposed.
    EXPECT_TRUE(ExposeIfAttribute("noSuchMember", 5).EvaluateCondition(*obj));
}

TEST_F(Diagnostics, PrefabDropdownChecksItsType) {
    const PrefabDropdownAttribute plain;
    ASSERT_TRUE(plain.Paths().has_value());
    EXPECT_EQ(*plain.Paths(), std::vector<std::string>{"Assets/Prefabs"});
    EXPECT_TRUE(plain.AllowNull());
    const PrefabDropdownAttribute levels(&TypeOf<Rigidbody>(), std::string("Assets/Levels"));
    EXPECT_EQ(*levels.Paths(), std::vector<std::string>{"Assets/Levels"});
    try {
        // The constructor itself must throw, since LayerMask is not a component type; the line
        // after it runs only if it does not. The message is searched for as a part of the text,
        // with the type name taken from reflection.
        PrefabDropdownAttribute bad(&TypeOf<LayerMask>(), std::string("x"));
        ADD_FAILURE();
    } catch (const ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("Type is not a component type: " + TypeOf<LayerMask>().FullName()),
                  std::string::npos);
    }
    EXPECT_FALSE(PrefabDropdownAttribute(std::string()).Paths().has_value());
}

TEST(AssertionsTest, MessagesTable) {
    const std::vector<int> list{1, 2, 3};
    const std::vector<int> empty;
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;  // null: passes
    };
    // The limits are inclusive, so 1 passes in 0 to 1, while index 3 of a three-element list is
    // one past the end. NaN fails every ordered comparison and so is not normalised. Lambdas using
    // the lists capture them by reference, so the lists are declared before the table.
    const Case cases[] = {
        {"range float", [] { DebugUtils::AssertInRange(1.5f, 0.0f, 1.0f); }, "Assert failed, value not in range: 1.5"},
        {"range message", [] { DebugUtils::AssertInRange(1.5f, 0.0f, 1.0f, std::string("oops")); }, "Assert failed: oops"},
        {"range empty message", [] { DebugUtils::AssertInRange(5, 0, 1, std::string()); }, "Assert failed: "},
        {"range int ok", [] { DebugUtils::AssertInRange(1, 0, 1); }, nullptr},
        {"NaN not normalised", [] { DebugUtils::AssertNormalized(NAN); }, "Assert failed, value not normalized: NaN"},
        {"normalised", [] { DebugUtils::AssertNormalized(1.0f); }, nullptr},
        {"index 3 of 3", [&] { DebugUtils::AssertValidIndex(3, list); }, "Assert failed, index is invalid: 3"},
        {"index 2 of 3", [&] { DebugUtils::AssertValidIndex(2, list); }, nullptr},
        {"empty", [&] { DebugUtils::AssertNotEmpty(empty); }, "Assert failed, list is empty."},
        {"not an enum", [] { DebugUtils::AssertIsEnumType<int>(); }, "Assert failed, Type is not an enum!"},
        {"an enum", [] { DebugUtils::AssertIsEnumType(&TypeOf<ForceMode>()); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps one case's output from reaching the next. It is
        // created before the call so that anything logged is seen.
        LogCapture log;
        if (!c.message) {
            EXPECT_NO_THROW(c.call());
            // Passing cases leave here, so the check for an empty log covers the failing ones.
            continue;
        }
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(log.Entries().empty());  // assertions log nothing
    }
}

TEST_F(Diagnostics, CollectionAndFieldLogging) {
    LogCapture log;
    DebugUtils::LogCollection(std::vector<int>{1, 2, 3});
    DebugUtils::LogCollection(std::vector<int>{});
    DebugUtils::LogCollection(std::vector<std::string>{"a", "b"}, false);
    // The integers are joined into one entry, the empty list gives one, and passing false gives
    // one entry per string: 1 + 1 + 2 = 4.
    ASSERT_EQ(log.Entries().size(), 4u);
    EXPECT_EQ(log.Entries()[0].message, "1, 2, 3");
    EXPECT_EQ(log.Entries()[1].message, "Empty collection.");
    EXPECT_EQ(log.Entries()[3].message, "b");
    log.Clear();
    DebugUtils::LogFields(nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Null");
    log.Clear();
    // The object's name comes first, then one line per field, derived type before base.
    DebugUtils::LogFields(obj);  // non-public fields only
    EXPECT_EQ(log.Entries()[0].message, "annotated\n_weight: 80\n_volume: 0.5\n_basePrivate: 1.5\nenabled: True\n");
    log.Clear();
    // The output follows the non-public fields only: title is public and nothing does not exist,
    // so both are left out without an error.
    DebugUtils::LogFields(obj, std::vector<std::string>{"_volume", "title", "nothing"});
    EXPECT_EQ(log.Entries()[0].message, "annotated\n_volume: 0.5\n");
}

}  // namespace
}  // namespace qm
