/*
 * Checks the wrappers that replicate a reference to a behaviour as a single value, a list and an
 * anticipated value. Net runs a host in the test, and Make builds objects whose Holder carries all
 * three wrappers, so holders can point at one another. A reference is resolved when it is read and
 * not when it is stored, so the tests spawn, despawn or change the expected type and then look at
 * what the same stored reference gives.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/netcode/NetworkManager.h"
#include "ReferenceTestTypes.h"

namespace qm {

QM_REGISTER(Holder) { t.Name("Holder"); }

QM_REGISTER(Stranger) { t.Name("Stranger"); }

namespace {

struct Net {
    EngineTestHost engine;
    NetworkManager nm;
    Net() {
        nm.Transport()->SetConnectionData("127.0.0.1", 0);
        EXPECT_TRUE(nm.StartHost());
    }
    // The destructor body runs before the members are destroyed, so the manager shuts down while
    // the engine still exists.
    ~Net() { nm.Shutdown(); }
    // With spawn false the object has its components but is not spawned, a state in which its own
    // references read as none.
    template <class B>
    B* Make(bool spawn = true) {
        GameObject* g = GameObject::Create("Holder");
        g->AddComponent<NetworkObject>();
        B* b = g->AddComponent<B>();
        if (spawn) g->GetComponent<NetworkObject>()->Spawn();
        return b;
    }
};

TEST(NetworkReferenceTest, ReadsResolveOnlyWhileSpawnedAndAsTheRightType) {
    Net n;
    Holder* unspawned = n.Make<Holder>(false);
    Holder* other = n.Make<Holder>();
    unspawned->target.SetValue(other);
    // The target is spawned here; it is the holder of the variable that is not, and that alone
    // makes the read give null.
    EXPECT_EQ(unspawned->target.Value(), nullptr);
    EXPECT_FALSE(unspawned->target.HasValue());

    Holder* h = n.Make<Holder>();
    int changes = 0;
    h->target.AddChangeListener([&] { ++changes; });
    std::pair<Holder*, Holder*> seen{};
    h->target.OnValueChanged.Subscribe([&](Holder* a, Holder* b) { seen = {a, b}; });
    h->target.SetValue(other);
    EXPECT_EQ(h->target.Value(), other);
    // The subscriber gets the old value first and the new one second, both already resolved to
    // pointers.
    EXPECT_EQ(seen, std::make_pair(static_cast<Holder*>(nullptr), other));
    h->target.SetValue(nullptr);
    EXPECT_EQ(h->target.Value(), nullptr);
    EXPECT_EQ(changes, 2);

    // The bytes are the inner reference's: another variable reads them back.
    h->target.SetValue(other);
    BufferWriter w;
    h->target.WriteDelta(w);
    // The delta is exactly as long as a bare reference, so the wrapper adds no bytes of its own.
    EXPECT_EQ(w.Length(), NetworkBehaviourReference::NETWORK_MIN_SIZE);
    Holder* reader = n.Make<Holder>();
    BufferReader r(w.Bytes());
    reader->target.ReadDelta(r, false);
    EXPECT_EQ(reader->target.Value(), other);

    // A reference to a behaviour of another type reads as none.
    BufferWriter sw;
    sw.WriteValue(NetworkBehaviourReference(other));
    BufferReader sr(sw.Bytes());
    NetworkVariable<NetworkBehaviourReference> raw;
    raw.ReadField(sr);
    // The type is checked when the reference is resolved, not when it is read: the same raw value
    // gives null as Stranger and the object as Holder.
    EXPECT_EQ(NetworkExtensions::Get<Stranger>(raw.Value()), nullptr);
    EXPECT_EQ(NetworkExtensions::Get<Holder>(raw.Value()), other);
}

TEST(NetworkReferenceTest, ListsKeepDespawnedEntriesAsNone) {
    Net n;
    Holder* h = n.Make<Holder>();
    Holder* a = n.Make<Holder>();
    Holder* b = n.Make<Holder>();
    Holder* c = n.Make<Holder>();
    int changes = 0;
    h->team.AddChangeListener([&] { ++changes; });
    std::vector<NetworkListEventType> kinds;
    h->team.OnListChanged.Subscribe([&](const NetworkReferenceList<Holder>::Event& e) { kinds.push_back(e.Type); });
    h->team.Add(a);
    h->team.Add(b);
    h->team.Insert(0, c);
    // The list is {c, a, b} after the insert at 0, so a sits at index 1. Removing c and adding it
    // again leaves {a, b, c}.
    EXPECT_EQ(h->team.IndexOf(a), 1);
    EXPECT_TRUE(h->team.Remove(c));
    h->team.Add(c);
    b->GetNetworkObject()->Despawn();
    // Despawning b leaves the list itself untouched: the count stays 3, the entry reads as null,
    // and no event is raised, so the five changes below are the five edits above.
    EXPECT_EQ(h->team.Count(), 3);
    EXPECT_EQ(h->team[1], nullptr);
    EXPECT_EQ(h->team.Items(), (std::vector<Holder*>{a, nullptr, c}));
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(kinds, (std::vector<NetworkListEventType>{NetworkListEventType::Add, NetworkListEventType::Add,
                                                         NetworkListEventType::Insert, NetworkListEventType::Remove,
                                                         NetworkListEventType::Add}));
    auto e = h->team.GetEnumerator();
    EXPECT_THROW(e.Reset(), NotSupportedException);
    std::vector<Holder*> out(5, nullptr);
    // Three entries copied from index 2 exactly fill the five places. From index 3 they would need
    // six, which throws.
    h->team.CopyTo(out, 2);
    EXPECT_EQ(out, (std::vector<Holder*>{nullptr, nullptr, a, nullptr, c}));
    EXPECT_THROW(h->team.CopyTo(out, 3), ArgumentException);
}

TEST(NetworkReferenceTest, AnticipationShowsAtOnceWhileTheServerValueStays) {
    Net n;
    Holder* h = n.Make<Holder>();
    Holder* a = n.Make<Holder>();
    Holder* b = n.Make<Holder>();
    int changes = 0;
    h->guess.AddChangeListener([&] { ++changes; });
    h->guess.SetAuthoritativeValue(a);
    EXPECT_EQ(changes, 1);
    h->guess.Anticipate(b);
    EXPECT_EQ(h->guess.Value(), b);
    // Anticipating b changes what Value returns at once and keeps a as the previous guess, while
    // the authoritative value stays a.
    EXPECT_EQ(h->guess.PreviousAnticipatedValue(), a);
    EXPECT_EQ(h->guess.AuthoritativeValue(), a);
    // The server's update replaces the anticipation.
    BufferWriter w;
    w.WriteValue(NetworkBehaviourReference(a));
    n.nm.clock = [] { return 1e9; };  // an update sent after the anticipation
    BufferReader r(w.Bytes());
    h->guess.ReadDelta(r, false);
    EXPECT_EQ(changes, 1);  // the same authoritative value: no change notice
}

// The operation is looked up by a text name, so a renamed one would still compile. An unknown name
// gives null and does not throw, which is why the name is checked for each of the three inner
// variable types.
TEST(NetworkReferenceTest, AfterReadStepIsFoundByName) {
    NetworkVariable<NetworkBehaviourReference> v;
    NetworkList<NetworkBehaviourReference> l;
    AnticipatedNetworkVariable<NetworkBehaviourReference> a;
    for (NetworkVariableBase* inner : std::initializer_list<NetworkVariableBase*>{&v, &l, &a}) {
        EXPECT_NE(inner->FindOperation("PostDeltaRead"), nullptr);
        EXPECT_EQ(inner->FindOperation("Missing"), nullptr);
    }
}

}  // namespace
}  // namespace qm
