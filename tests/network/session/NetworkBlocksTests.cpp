/*
 * Checks the session building blocks against a host started inside the test: interpolation, send
 * targets, owner lookups, serialization of references and enumeration assets, the singleton and
 * the change listeners. Tests that need the network build a Host, spawn behaviours through it and
 * shut its manager down themselves at the end. Time comes from a field of Host, so a test decides
 * when a tick has passed. Serialization tests write into a BufferWriter and read the same bytes
 * back, often twice or as a different type.
 */
#include <gtest/gtest.h>

#include "ReferenceTestTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/netcode/NetworkManager.h"
#include "engine/netcode/NetworkObject.h"
#include "engine/reflect/Module.h"
#include "network/session/InterpolatedNetworkVariable.h"
#include "network/session/NetworkExtensions.h"
#include "network/session/NetworkSerialization.h"
#include "network/session/NetworkSingletonBehaviour.h"
#include "network/session/SendTarget.h"
#include "engine/assets/AssetPaths.h"
#include "framework/runtime/ScriptableEnum.h"

namespace qm {

class Mover : public NetworkBehaviour {
    QM_OBJECT(Mover, NetworkBehaviour)
public:
    InterpolatedNetworkFloat height;
    void InitializeVariables() override {
        NetworkBehaviour::InitializeVariables();
        RegisterVariable("height", &height);
    }
};
QM_REGISTER(Mover) { t.Name("Mover"); }

class Other : public NetworkBehaviour {
    QM_OBJECT(Other, NetworkBehaviour)
};
QM_REGISTER(Other) { t.Name("Other"); }

class Referee : public NetworkSingletonBehaviour<Referee> {
    QM_OBJECT(Referee, NetworkSingletonBehaviour<Referee>)
};
QM_REGISTER(Referee) { t.Name("Referee"); }

}  // namespace qm

// Holder and Stranger come from ReferenceTestTypes.h and have their QM_REGISTER blocks in
// NetworkReferenceTests.cpp, so this one list serves the behaviours of both test files.
QM_MODULE(network_session_tests) { RegisterTypes<Mover, Other, Referee, Holder, Stranger>(); }


namespace qm {
namespace {

TEST(NetworkBlocksTest, Vector2InterpolatorClampsOnlyWhenAsked) {
    BufferedLinearInterpolatorVector2 i;
    struct Case {
        float t;
        Vector2 clamped, unclamped;
    };
    // At t = 1.5 the unclamped result runs past the end to (15, 30) while the clamped one stops at
    // (10, 20); at -0.5 the same happens below the start. At 0.5 both must agree.
    for (Case c : {Case{1.5f, {10, 20}, {15, 30}}, Case{-0.5f, {0, 0}, {-5, -10}}, Case{0.5f, {5, 10}, {5, 10}}}) {
        EXPECT_EQ(i.Interpolate({0, 0}, {10, 20}, c.t), c.clamped) << c.t;
        EXPECT_EQ(i.InterpolateUnclamped({0, 0}, {10, 20}, c.t), c.unclamped) << c.t;
    }
}

// Near 50,000,000 neighbouring floats are 4 apart, so a tick count plus 0.25 held in a float would
// round back to the whole tick and the progress would read 0.
TEST(NetworkBlocksTest, TickProgressKeepsItsFractionAtLargeTicks) {
    EXPECT_FLOAT_EQ(NetworkExtensions::GetTickProgress(NetworkTime(30, 120, 0.25)), 0.25f);
    // In float the tick count would swallow the fraction.
    EXPECT_NEAR(NetworkExtensions::GetTickProgress(NetworkTime(60, 50'000'000, 0.25)), 0.25f, 1e-4f);
}

// A quaternion of four zeros is not a rotation, so w has to be 1 before any value has been set or
// received.
TEST(NetworkBlocksTest, InterpolatedQuaternionStartsAtIdentity) {
    InterpolatedNetworkQuaternion q;
    EXPECT_EQ(q.Value(), Quaternion::identity);
    EXPECT_EQ(q.Value().w, 1.0f);
}

// A running host with a settable clock. It has no destructor of its own, so each test that uses it
// ends with nm.Shutdown().
struct Host {
    EngineTestHost engine;
    NetworkManager nm;
    double now = 100;
    Host() {
        // The clock captures this, so a Host must stay where it was built and not be copied or
        // moved.
        nm.clock = [this] { return now; };
        // Port 0 asks the system for a free port, so tests running side by side do not collide.
        nm.Transport()->SetConnectionData("127.0.0.1", 0);
        EXPECT_TRUE(nm.StartHost());
    }
    // Spawning comes last, when the behaviour is already on the object. The owner is just a client
    // id and need not be connected: the tests pass 1 and 2 while only the host, client 0, is
    // there.
    template <class B>
    B* Spawn(uint64_t owner) {
        GameObject* g = GameObject::Create("Player");
        g->AddComponent<NetworkObject>();
        B* b = g->AddComponent<B>();
        g->GetComponent<NetworkObject>()->SpawnWithOwnership(owner);
        return b;
    }
};

TEST(NetworkBlocksTest, OwnersTargetsAndBehaviourArrays) {
    Host h;
    Mover* a = h.Spawn<Mover>(1);
    Mover* b = h.Spawn<Mover>(1);
    Mover* c = h.Spawn<Mover>(2);
    Mover* mine = h.Spawn<Mover>(0);
    std::vector<NetworkBehaviour*> players = {a, b, c};
    // The target gets one id per behaviour, in order and with repeats kept: a and b both belong to
    // client 1, hence {1, 1, 2}.
    auto params = SendTarget::Players(players);
    EXPECT_EQ(params.Send.Target->Kind(), SendTo::Group);
    EXPECT_EQ(params.Send.Target->Ids(), (std::vector<uint64_t>{1, 1, 2}));
    EXPECT_EQ(params.Send.Target->Use(), RpcTargetUse::Temp);
    EXPECT_EQ(SendTarget::EveryoneExcept(players).Send.Target->Kind(), SendTo::Not);
    EXPECT_EQ(SendTarget::Player(*c).Send.Target->Ids(), (std::vector<uint64_t>{2}));
    // These two are compared by pointer: the helpers hand out the manager's own ready-made targets
    // and build nothing new.
    EXPECT_EQ(SendTarget::LocalPlayer().Send.Target, h.nm.rpcTarget.Me);
    EXPECT_EQ(SendTarget::NotAuthority().Send.Target, h.nm.rpcTarget.NotAuthority);
    EXPECT_TRUE(NetworkExtensions::OwnerIsHost(*mine));
    EXPECT_FALSE(NetworkExtensions::OwnerIsHost(*a->GetNetworkObject()));
    EXPECT_TRUE(NetworkExtensions::IsLocalClient(NetworkExtensions::GetOwnerClient(*mine->GetNetworkObject())));
    // Client 1 owns a but never connected, so there is no client record to return. The host's own
    // id is found in the line before.
    EXPECT_THROW(NetworkExtensions::GetOwnerClient(*a->GetNetworkObject()), KeyNotFoundException);

    BufferWriter w;
    std::vector<Mover*> three = {a, b, c};
    NetworkSerialization::WriteNetworkBehaviourArray(w, &three);
    // The despawn comes after the write, so the bytes still hold three references and the middle
    // one no longer resolves. The array reader keeps its place as null and the list reader drops
    // it; each gets a fresh BufferReader to start from the first byte.
    b->GetNetworkObject()->Despawn();
    BufferReader r1(w.Bytes());
    EXPECT_EQ(NetworkSerialization::ReadNetworkBehaviourArray<Mover>(r1), (std::vector<Mover*>{a, nullptr, c}));
    BufferReader r2(w.Bytes());
    EXPECT_EQ(NetworkSerialization::ReadNetworkBehaviourList<Mover>(r2), (std::vector<Mover*>{a, c}));
    // A behaviour of another type does not resolve as T; none is the empty reference.
    BufferWriter w2;
    NetworkSerialization::WriteNetworkBehaviour(w2, a);
    NetworkSerialization::WriteNetworkBehaviour(w2, nullptr);
    BufferReader r3(w2.Bytes());
    EXPECT_EQ(NetworkSerialization::ReadNetworkBehaviour<Other>(r3), nullptr);
    // This null also shows that the failed read before it consumed its reference: had the reader
    // stayed in place, reading as Mover would have returned a.
    EXPECT_EQ(NetworkSerialization::ReadNetworkBehaviour<Mover>(r3), nullptr);
    h.nm.Shutdown();
}

TEST(NetworkBlocksTest, InterpolatedVariableFollowsTheServerOneTickBehind) {
    Host h;
    Mover* m = h.Spawn<Mover>(0);
    EXPECT_EQ(m->height.MaximumInterpolationTime(), 0.1f);
    EXPECT_EQ(m->height.UpdateInterpolation(), 0.0f);  // nothing received: the value, interpolator untouched
    EXPECT_EQ(m->height.Interpolator().MeasurementCount(), 0u);
    // Each value is stamped one tick (1/30 s) before the server time it arrives at.
    m->height.SetValue(10);
    EXPECT_EQ(m->height.TotalMeasurements(), 1);
    EXPECT_EQ(m->height.UpdateInterpolation(), 10.0f);  // one measurement: the value itself
    h.now += 1.0 / 30;
    m->height.SetValue(20);
    // Render time (a tick behind) reaches the second stamp; a 0.05 s frame
    // moves half of the 0.1 s interpolation time toward it.
    h.engine.Step(1, 0.05f);
    // The move starts from 10 and covers 0.05 / 0.1 of the way to 20, which gives 15.
    EXPECT_NEAR(m->height.UpdateInterpolation(), 15.0f, 1e-4f);
    EXPECT_EQ(m->height.Value(), 20.0f);
    // No frame has passed since the last call, yet the value moves again: half of the remaining 5
    // brings 15 to 17.5. Each call advances the interpolation, so calling it twice in a frame
    // moves it twice.
    EXPECT_NEAR(m->height.UpdateInterpolation(), 17.5f, 1e-4f);
    h.nm.Shutdown();
}

TEST(NetworkBlocksTest, EnumerationAssetsAndDictionaries) {
    BufferWriter w;
    std::vector<ScriptableEnum*> none;
    NetworkSerialization::WriteScriptableEnumArray(w, &none);
    // An empty array is written as its four-byte count and nothing more. A null array is a
    // different case and throws.
    EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_THROW(NetworkSerialization::WriteScriptableEnum(w, nullptr), ArgumentNullException);
    // The element type is spelled out because it cannot be deduced from nullptr.
    EXPECT_THROW(NetworkSerialization::WriteScriptableEnumArray<ScriptableEnum>(w, nullptr), ArgumentNullException);

    Dictionary<std::string, int32_t> d;
    d.Add("b", 2);
    d.Add("a", 1);
    BufferWriter dw;
    // What the serializer is built on sets the direction: over a writer SerializeValue stores the
    // dictionary, over a reader the same call fills it.
    BufferSerializer ds(dw);
    NetworkSerialization::SerializeValue(ds, d);
    BufferReader r(dw.Bytes());
    BufferSerializer rs(r);
    Dictionary<std::string, int32_t> back;
    NetworkSerialization::SerializeValue(rs, back);
    EXPECT_EQ(back, d);
    // Fewer values than keys.
    BufferWriter bad;
    // Keys and values travel as two arrays, each with its own count, so the counts can disagree.
    // Here key "b" at index 1 has no value to go with it.
    bad.WriteArray(std::vector<std::string>{"a", "b"});
    bad.WriteArray(std::vector<int32_t>{1});
    BufferReader br(bad.Bytes());
    BufferSerializer bs(br);
    EXPECT_THROW(NetworkSerialization::SerializeValue(bs, back), IndexOutOfRangeException);
}

TEST(NetworkBlocksTest, SingletonKeepsTheFirstAndFindsAnotherAfterItGoes) {
    EngineTestHost engine;
    GameObject* first = GameObject::Create("First");
    Referee* r1 = first->AddComponent<Referee>();
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<Referee>();
    // After this step the second Referee is no longer found, and the instance is still the one
    // added first.
    engine.Step();
    EXPECT_EQ(Referee::Instance(), r1);
    EXPECT_FALSE(Object::FindObjectsByType<Referee>().size() > 1);
    // The object is made now but gets its Referee only later, so nothing can take the place of the
    // first one when that is destroyed.
    GameObject* third = GameObject::Create("Third");
    Object::Destroy(first);
    engine.Step();
    EXPECT_FALSE(Referee::HasInstance());
    // Added while the first was gone, its Awake registered it already.
    Referee* r3 = third->AddComponent<Referee>();
    EXPECT_EQ(Referee::FindInstance(), r3);
}

}  // namespace
}  // namespace qm

namespace qm {

class Stage : public ScriptableEnum {
    QM_OBJECT(Stage, ScriptableEnum)
};
class Mood : public ScriptableEnum {
    QM_OBJECT(Mood, ScriptableEnum)
};
QM_REGISTER(Stage) { t.Name("Stage").Namespace("SessionTests"); }
QM_REGISTER(Mood) { t.Name("Mood").Namespace("SessionTests"); }

namespace {

TEST(NetworkBlocksTest, EnumerationAssetsTravelAsTheirGuidText) {
    EngineTestHost engine;
    TypeOf<Stage>(), TypeOf<Mood>();
    SetAssetRoot(std::string(QM_SOURCE_DIR) + "/tests/network/session/data");
    ScriptableEnum::Init();
    Stage* sewer = ScriptableEnum::GetValue<Stage>("Sewer");
    Mood* gloomy = ScriptableEnum::GetValue<Mood>("Gloomy");
    BufferWriter w;
    NetworkSerialization::WriteScriptableEnum(w, sewer);
    // The text has a four-byte length and 32 characters of two bytes each, 68 bytes in all.
    EXPECT_EQ(w.Length(), 4u + 32 * 2);
    std::vector<Stage*> stages = ScriptableEnum::GetValues<Stage>();
    NetworkSerialization::WriteScriptableEnumList(w, &stages);
    NetworkSerialization::WriteScriptableEnum(w, gloomy);
    BufferReader r(w.Bytes());
    EXPECT_EQ(NetworkSerialization::ReadScriptableEnum<Stage>(r), sewer);
    EXPECT_EQ(NetworkSerialization::ReadScriptableEnumList<Stage>(r), stages);
    // The next entry is the Mood written last. Its GUID does resolve, so the failure is one of
    // type, unlike the unknown GUID below, which fails at the lookup.
    EXPECT_THROW(NetworkSerialization::ReadScriptableEnum<Stage>(r), ScriptableEnum::InvalidCastException);

    BufferWriter unknown;
    unknown.WriteString("ffffffffffffffffffffffffffffffff");
    BufferReader ur(unknown.Bytes());
    EXPECT_THROW(NetworkSerialization::ReadScriptableEnum<Stage>(ur), KeyNotFoundException);

    // Through a serializer, in both directions.
    Stage* value = sewer;
    BufferWriter sw;
    BufferSerializer ws(sw);
    NetworkSerialization::SerializeValue(ws, value);
    Stage* back = nullptr;
    BufferReader sr(sw.Bytes());
    BufferSerializer rs(sr);
    NetworkSerialization::SerializeValue(rs, back);
    EXPECT_EQ(back, sewer);
    // The asset root and the loaded enumeration assets are shared by the whole process, so tests
    // that run later would otherwise still see the ones loaded here.
    SetAssetRoot("");
    ScriptableEnum::MarkAssetsForReload();
}

TEST(NetworkBlocksTest, PlainChangeListenersRunOncePerChange) {
    NetworkVariable<int32_t> plain;
    AnticipatedNetworkVariable<int32_t> anticipated;
    int plainRuns = 0, authoritativeRuns = 0;
    NetworkExtensions::AddChangeListener(plain, [&] { ++plainRuns; });
    NetworkExtensions::AddChangeListener(anticipated, [&] { ++authoritativeRuns; });
    plain.SetValue(1);
    plain.SetValue(1);  // no change
    plain.SetValue(2);
    anticipated.Anticipate(5);  // no authoritative change
    // A listener on an anticipated variable follows the authoritative value alone: the guess of 5
    // does not count, the 6 set here does.
    anticipated.SetAuthoritativeValue(6);
    EXPECT_EQ(plainRuns, 2);
    EXPECT_EQ(authoritativeRuns, 1);
}

}  // namespace
}  // namespace qm
