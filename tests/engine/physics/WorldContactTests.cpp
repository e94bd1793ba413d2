/*
 * Checks contacts directly on PhysicsWorld, without game objects or components: which pairs
 * collide, which events they raise and in what order. The fixture puts a static ground with its
 * top at y 0 into the world, makes 1 m boxes and writes the events of a chosen pair as letters, so
 * most tests compare a short string with the expected course. Tests that need no ground or other
 * gravity build a world of their own. Colliders and bodies are set up through plain fields, so a
 * change to one already in the world needs a refresh call to take effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

using namespace qm;

namespace {

constexpr float DT = 0.02f;

struct PhysicsContacts : ::testing::Test {
    PhysicsWorld w;
    PhysCollider* ground = nullptr;
    // Grows over several Run calls, so a test clears it before the part it wants to look at.
    std::string log;  // one letter per event of the pair under test

    // Live but not yet part of anything: the caller still has to attach it to a body, or to null
    // for a static collider.
    PhysCollider* Collider(btVector3 size, int layer) {
        PhysCollider* c = w.CreateCollider(nullptr);
        c->size = size;
        c->layer = layer;
        c->live = true;
        return c;
    }
    void SetUp() override {
        ground = Collider({20, 1, 20}, 1);
        ground->pose.setOrigin({0, -0.5f, 0});
        w.AttachCollider(ground, nullptr);
    }
    // Resting on the ground, the centre of such a box is at y 0.5. The body is made live last,
    // once its collider is in place.
    PhysBody* Box(btVector3 p, int layer = 0) {
        PhysBody* b = w.CreateBody(nullptr);
        b->pose.setOrigin(p);
        w.AttachCollider(Collider({1, 1, 1}, layer), b);
        w.SetBodyLive(b, true);
        return b;
    }
    // Without a pair, all events are logged. With one, both orders are accepted, since the caller
    // cannot know which of the two the world reports as a.
    void Run(int steps, const PhysCollider* a = nullptr, const PhysCollider* b = nullptr) {
        for (int i = 0; i < steps; ++i) {
            w.Step(DT);
            for (const auto& e : w.Events()) {
                if (a && !((e.a == a && e.b == b) || (e.a == b && e.b == a))) continue;
                log += e.kind == PhysEventKind::Enter ? 'E' : e.kind == PhysEventKind::Stay ? 's' : 'X';
            }
        }
    }
    float Y(PhysBody* b) const { return b->pose.getOrigin().y(); }
};

}  // namespace

TEST_F(PhysicsContacts, EnterStayExitOrderAndRelativeVelocity) {
    PhysBody* b = Box({0, 2, 0});
    PhysCollider* c = b->colliders[0];
    btVector3 relative(0, 0, 0);
    float impulse = 0;
    for (int i = 0; i < 60; ++i) {
        w.Step(DT);
        for (const auto& e : w.Events())
            if (e.kind == PhysEventKind::Enter) {
                // The value is given from the side of e.a. When the box is e.b the sign is turned,
                // so the check reads the same whichever way the pair is stored; the normal below
                // is treated alike.
                relative = e.a == c ? e.relativeVelocity : -e.relativeVelocity;
                impulse = e.impulse.length();
                ASSERT_FALSE(e.contacts.empty());
                btVector3 n = e.a == c ? e.contacts[0].normal : -e.contacts[0].normal;
                EXPECT_GT(n.y(), 0.99f);  // from the ground towards the box
                log += 'E';
            } else if (e.kind == PhysEventKind::Stay) {
                log += 's';
            }
    }
    // Fell 1.5 m: about 5.4 m/s at impact; the ground moves up relative to the box.
    EXPECT_NEAR(relative.y(), std::sqrt(2 * 9.81f * 1.5f), 0.3f);
    EXPECT_GT(impulse, 1.0f);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], 'E');
    // A second E would mean that the contact was lost and found again while the box settled.
    EXPECT_EQ(log.find('E', 1), std::string::npos);
    // Lift it away: one exit.
    log.clear();
    w.SetBodyPose(b, btTransform(btQuaternion::getIdentity(), {0, 5, 0}));
    Run(1, c, ground);
    EXPECT_EQ(log, "X");
}

TEST_F(PhysicsContacts, LayerMatrixAndMasks) {
    struct Case {
        const char* name;
        bool ignoreLayers;
        // Bit masks with one bit for each layer: 1u << 1 names layer 1, the layer of the ground.
        uint32_t include, exclude;
        bool lands;
    };
    const Case cases[] = {
        {"collides", false, 0, 0, true},
        {"matrix off", true, 0, 0, false},
        {"include wins over matrix", true, 1u << 1, 0, true},
        {"exclude wins", false, 0, 1u << 1, false},
        {"exclude wins over include", true, 1u << 1, 1u << 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.SetIgnoreLayerCollision(3, 1, c.ignoreLayers);
        // Set as (3, 1) and read as (1, 3): the matrix has to be symmetric.
        EXPECT_EQ(w.GetIgnoreLayerCollision(1, 3), c.ignoreLayers);
        PhysBody* b = Box({0, 1, 0}, 3);
        b->includeLayers = c.include;
        b->excludeLayers = c.exclude;
        // The masks are plain fields, so the world learns of the change only through this call.
        w.RefreshBody(b);
        Run(40);
        // A box that lands rests at y 0.5. In 40 steps, 0.8 s, a free fall covers about 3 m, so
        // 0.3 separates the two outcomes clearly.
        EXPECT_EQ(Y(b) > 0.3f, c.lands);
        // The collider goes first because it is reached through the body.
        w.DestroyCollider(b->colliders[0]);
        w.DestroyBody(b);
    }
}

TEST_F(PhysicsContacts, PairIgnoreActsOnTouchingPairsAndCompoundChildren) {
    // A body of two children side by side, resting on the ground.
    PhysBody* b = w.CreateBody(nullptr);
    b->pose.setOrigin({0, 0.5f, 0});
    // The children are centred at x -1 and 1 with a gap of 1 m between them, so losing the support
    // of one side makes the body tip.
    PhysCollider* left = Collider({1, 1, 1}, 0);
    left->pose.setOrigin({-1, 0, 0});
    PhysCollider* right = Collider({1, 1, 1}, 0);
    right->pose.setOrigin({1, 0, 0});
    w.AttachCollider(left, b);
    w.AttachCollider(right, b);
    w.SetBodyLive(b, true);
    Run(30, left, ground);
    EXPECT_EQ(log.substr(0, 1), "E");
    EXPECT_NEAR(Y(b), 0.5f, 0.02f);
    // Ignoring one child tilts the body down on that side; the other still holds.
    w.IgnoreCollision(left, ground, true);
    EXPECT_TRUE(w.GetIgnoreCollision(ground, left));
    log.clear();
    Run(40, left, ground);
    EXPECT_EQ(log, "");  // suppressed, no exit either
    // The child's pose is relative to its body; the product gives its place in the world. The
    // body's own height would show only part of the tilt.
    EXPECT_LT((b->pose * left->pose).getOrigin().y(), 0.3f);
    // Both ignored: falls through.
    w.IgnoreCollision(right, ground, true);
    Run(30);
    EXPECT_LT(Y(b), -1.0f);
    // Un-ignore while overlapping: the pair is refreshed and pushes again.
    w.SetBodyPose(b, btTransform(btQuaternion::getIdentity(), {0, 0.45f, 0}));
    // The body was falling and turning. Without clearing both velocities it would go on through
    // the ground instead of being pushed out from 0.05 m deep.
    w.SetVelocity(b, {0, 0, 0});
    w.SetAngularVelocity(b, {0, 0, 0});
    w.IgnoreCollision(left, ground, false);
    w.IgnoreCollision(right, ground, false);
    log.clear();
    Run(30, right, ground);
    EXPECT_EQ(log.substr(0, 1), "E");
    EXPECT_NEAR(Y(b), 0.5f, 0.03f);
    // Destroying a collider drops its ignore entries.
    w.IgnoreCollision(left, ground, true);
    EXPECT_EQ(w.IgnoredPairCount(), 1u);
    // Destroyed while its entry still exists. An entry left behind would refer to a collider that
    // is gone.
    w.DestroyCollider(left);
    EXPECT_EQ(w.IgnoredPairCount(), 0u);
}

TEST_F(PhysicsContacts, ContactsNeedADynamicBody) {
    // Two solid boxes overlapping by 0.2 m, without gravity; kinematic ones
    // are also driven into each other.
    enum class Kind { Static, Kinematic, Dynamic };
    struct Case {
        const char* name;
        Kind a, b;
        bool contacts;
    };
    const Case cases[] = {
        {"static and static", Kind::Static, Kind::Static, false},
        {"kinematic and static", Kind::Kinematic, Kind::Static, false},
        {"kinematic and kinematic", Kind::Kinematic, Kind::Kinematic, false},
        {"dynamic and static", Kind::Dynamic, Kind::Static, true},
        {"dynamic and kinematic", Kind::Dynamic, Kind::Kinematic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world for each case, without the fixture's ground, so any event comes from the pair
        // itself.
        PhysicsWorld pw;
        pw.SetGravity({0, 0, 0});
        std::vector<PhysBody*> kinematic;
        auto make = [&](Kind kind, float x) {
            PhysCollider* col = pw.CreateCollider(nullptr);
            col->live = true;
            if (kind == Kind::Static) {
                // A static collider carries the world position itself; for a body the position
                // goes on the body and the collider stays at its centre.
                col->pose.setOrigin({x, 0, 0});
                pw.AttachCollider(col, nullptr);
                return;
            }
            PhysBody* body = pw.CreateBody(nullptr);
            body->pose.setOrigin({x, 0, 0});
            body->isKinematic = kind == Kind::Kinematic;
            pw.AttachCollider(col, body);
            pw.SetBodyLive(body, true);
            if (body->isKinematic) kinematic.push_back(body);
        };
        make(c.a, 0);
        make(c.b, 0.8f);
        int events = 0;
        for (int i = 0; i < 10; ++i) {
            for (PhysBody* k : kinematic) {
                btTransform t = k->pose;
                // With two kinematic bodies the first moves right and the second left. They close
                // by 0.02 m a step, so ten steps deepen the overlap from 0.2 to 0.4 m, still
                // without an event.
                t.setOrigin(t.getOrigin() + btVector3(k == kinematic.front() ? 0.01f : -0.01f, 0, 0));
                pw.MoveKinematic(k, t);
            }
            pw.Step(DT);
            events += static_cast<int>(pw.Events().size());
        }
        EXPECT_EQ(events > 0, c.contacts);
    }
}

TEST_F(PhysicsContacts, TriggersAgainstKinematicAndStatic) {
    // Static trigger, kinematic trigger; kinematic movers pass through both.
    struct Case {
        const char* name;
        bool triggerOnKinematicBody;
        bool moverKinematic;
    };
    const Case cases[] = {
        {"static trigger, kinematic mover", false, true},
        {"kinematic trigger, kinematic mover", true, true},
        {"static trigger, dynamic mover", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld pw;
        PhysCollider* trig = pw.CreateCollider(nullptr);
        trig->isTrigger = true;
        trig->size = {2, 2, 2};
        trig->live = true;
        trig->pose.setOrigin({5, 0, 0});
        PhysBody* holder = nullptr;
        if (c.triggerOnKinematicBody) {
            holder = pw.CreateBody(nullptr);
            holder->isKinematic = true;
            holder->pose.setOrigin({5, 0, 0});
            // On a body the collider's pose counts from the body. Keeping the 5 m here as well
            // would put the trigger at x 10.
            trig->pose.setIdentity();
            pw.AttachCollider(trig, holder);
            pw.SetBodyLive(holder, true);
        } else {
            pw.AttachCollider(trig, nullptr);
        }
        PhysBody* mover = pw.CreateBody(nullptr);
        mover->isKinematic = c.moverKinematic;
        mover->useGravity = false;
        PhysCollider* mc = pw.CreateCollider(nullptr);
        mc->live = true;
        mc->size = {0.5f, 0.5f, 0.5f};
        pw.AttachCollider(mc, mover);
        pw.SetBodyLive(mover, true);
        // At 0.02 s a step, 5 m/s is 0.1 m, the same pace as the kinematic mover, so both go about
        // 15 m in 150 steps. The trigger reaches from x 4 to 6, so they enter and leave it.
        if (!c.moverKinematic) pw.SetVelocity(mover, {5, 0, 0});
        std::string seen;
        for (int i = 0; i < 150; ++i) {
            if (c.moverKinematic) {
                btTransform t = mover->pose;
                t.setOrigin(t.getOrigin() + btVector3(0.1f, 0, 0));
                pw.MoveKinematic(mover, t);
            }
            pw.Step(DT);
            for (const auto& e : pw.Events()) {
                EXPECT_TRUE(e.trigger);
                EXPECT_TRUE(e.contacts.empty());
                seen += e.kind == PhysEventKind::Enter ? 'E' : e.kind == PhysEventKind::Stay ? 's' : 'X';
            }
        }
        EXPECT_GT(mover->pose.getOrigin().x(), 9.0f);  // no contact response
        ASSERT_GE(seen.size(), 3u);
        EXPECT_EQ(seen.front(), 'E');
        EXPECT_EQ(seen.back(), 'X');
        // Everything between the first and the last letter has to be a stay: no gaps filled by a
        // second enter and no early exit.
        EXPECT_EQ(seen.substr(1, seen.size() - 2), std::string(seen.size() - 2, 's'));
    }
}

TEST_F(PhysicsContacts, EventOrderIsDeterministic) {
    // Three boxes landing in the same step report in collider order.
    for (float x : {-3.0f, 0.0f, 3.0f}) Box({x, 0.52f, 0});
    // Stops at the step that reports all three, because the next step would replace its events.
    for (int i = 0; i < 10 && w.Events().size() < 3; ++i) w.Step(DT);
    uint64_t last = 0;
    for (const auto& e : w.Events()) {
        // Puts the id of a above that of b, so one comparison orders by a first and then by b: ids
        // 1 and 2 give 1048578. The strict check also rules out the same pair twice.
        uint64_t key = (e.a->id << 20) | e.b->id;
        EXPECT_GT(key, last);
        EXPECT_LT(e.a->id, e.b->id);
        last = key;
    }
    EXPECT_EQ(w.Events().size(), 3u);
}

TEST_F(PhysicsContacts, FilterChangesActOnPairsAlreadyTouching) {
    // One box rests on another; a change of the filter parts them at the next step.
    struct Case {
        const char* name;
        // A plain function pointer, so the changes cannot capture anything and get the world and
        // both bodies as arguments.
        void (*change)(PhysicsWorld& w, PhysBody* lower, PhysBody* upper);
    };
    const Case cases[] = {
        {"layers ignored", [](PhysicsWorld& w, PhysBody*, PhysBody*) { w.SetIgnoreLayerCollision(2, 3, true); }},
        {"pair ignored",
         [](PhysicsWorld& w, PhysBody* lower, PhysBody* upper) {
             w.IgnoreCollision(lower->colliders[0], upper->colliders[0], true);
         }},
        {"joined without collision",
         [](PhysicsWorld& w, PhysBody* lower, PhysBody* upper) {
             w.CreateJoint(nullptr, upper, lower, PhysJointSettings{}, true, false);
         }},
        {"detection off",
         [](PhysicsWorld& w, PhysBody*, PhysBody* upper) {
             upper->detectCollisions = false;
             // Without the refresh, the cleared flag would be a field the world has not yet taken
             // up.
             w.RefreshBody(upper);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysBody* lower = Box({0, 0.5f, 0}, 2);
        PhysBody* upper = Box({0, 1.5f, 0}, 3);
        PhysCollider* a = lower->colliders[0];
        PhysCollider* b = upper->colliders[0];
        log.clear();
        Run(30, a, b);
        // The touch has to be established first, with an enter and at least one stay; otherwise
        // the change would act on a pair that never met.
        EXPECT_EQ(log.substr(0, 2), "Es");
        log.clear();
        c.change(w, lower, upper);
        Run(10, a, b);
        // Ignoring drops the touch without an exit.
        EXPECT_EQ(log.find_first_not_of('X'), std::string::npos) << log;
        // From y 1.5, ten steps of free fall lead to about 1.28, so a box that is still held up
        // cannot pass.
        EXPECT_LT(Y(upper), 1.4f);
        while (!upper->joints.empty()) w.DestroyJoint(upper->joints.back());
        for (PhysBody* x : {lower, upper}) {
            w.DestroyCollider(x->colliders[0]);
            w.DestroyBody(x);
        }
        // The world is shared by all cases here, so the layer pair has to collide again before the
        // next one.
        w.SetIgnoreLayerCollision(2, 3, false);
    }
}
