/*
 * Exercises the static touch-control state, both directly and through components that read it
 * during engine frames. A press sets a held flag and raises a per-slot counter; the next frame
 * start turns a changed counter into a jump edge that lasts for that frame, while the hold reading
 * stays on for a short time window. Remote messages feed slot 1 through the same counter. Because
 * the state is static, the fixture resets it around each test, and tests that use the reader
 * component rely on the frame start running before it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Time.h"
#include "engine/reflect/Module.h"
#include "game/mobile/MobileInput.h"

namespace qm {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Stands in for the phone runtime's per-frame step, which runs before every game component.
struct FrameStarter : ScriptBehaviour {
    QM_OBJECT(FrameStarter, ScriptBehaviour)
public:
    void Update() override { MobileInput::BeginFrame(); }
};

// A game component reading slot 0 each frame and each fixed step.
struct JumpReader : ScriptBehaviour {
    QM_OBJECT(JumpReader, ScriptBehaviour)
public:
    struct Sample {
        // Compared with the frame numbers that fixed steps record, to show that both saw the edge
        // in the same frame.
        int frame;
        // Unscaled, because the hold window is measured on that clock.
        float time;
        bool held;
        bool down;
    };
    std::vector<Sample> frames;
    std::vector<int> fixedDowns;  // frames in which a fixed step read the edge
    void Update() override {
        frames.push_back({Time::frameCount(), Time::unscaledTime(), MobileInput::JumpHeld(0), MobileInput::JumpDown(0)});
    }
    void FixedUpdate() override {
        if (MobileInput::JumpDown(0)) fixedDowns.push_back(Time::frameCount());
    }
    // Number of frames that read the edge, not number of presses; several presses can share one
    // edge.
    int Downs() const {
        int n = 0;
        for (const Sample& s : frames) n += s.down ? 1 : 0;
        return n;
    }
};

// The static state back to its start for each test.
class MobileInputTest : public ::testing::Test {
protected:
    // The host is a member of the fixture, so it is built before this call and destroyed after
    // TearDown; both resets run while the engine exists.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        // Clear leaves this switch as it is, so it has to be put back by hand.
        MobileInput::Enabled = false;
        MobileInput::Blocked = false;
        // Must come before Clear, which does not change the counters but takes their present
        // values as already seen. Zeroing them afterwards could look like a new press at the next
        // frame start.
        MobileInput::Serial = {0, 0};
        MobileInput::Clear();
    }
    // Enables the controls and records slot 0 from a game component.
    JumpReader* Play() {
        MobileInput::Enabled = true;
        // Calls BeginFrame once per frame. Tests that don't use Play must call it themselves to
        // get an edge.
        GameObject::Create("phone runtime")->AddComponent<FrameStarter>();
        return GameObject::Create("pallbearer")->AddComponent<JumpReader>();
    }
    EngineTestHost host;
};

// Values up to 0.18 read as zero, the rest is stretched to fill 0 to 1, and larger finite values
// are clamped. For 0.59 that is (0.59 - 0.18) / (1 - 0.18) = 0.41 / 0.82 = 0.5. Infinity is not
// clamped to 1 but reads as zero, like NaN.
TEST_F(MobileInputTest, StickRuleShapesEachAxis) {
    struct Case {
        float raw;
        float read;
    } cases[] = {
        {0.0f, 0.0f}, {0.1f, 0.0f},  {0.18f, 0.0f},  {-0.18f, 0.0f}, {0.59f, 0.5f}, {-0.59f, -0.5f},
        {1.0f, 1.0f}, {-1.0f, -1.0f}, {2.5f, 1.0f},  {-7.0f, -1.0f}, {NaN, 0.0f},   {Inf, 0.0f},
        {-Inf, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_NEAR(MobileInput::Axis(c.raw), c.read, 1e-6f);
    }
    // Just past the dead zone reads just above zero, not a jump to a sizeable value.
    float edge = MobileInput::Axis(0.181f);
    // Here 0.001 / 0.82 is about 0.0012, which lies between the two bounds.
    EXPECT_GT(edge, 0.0f);
    EXPECT_LT(edge, 0.002f);
}

TEST_F(MobileInputTest, ReadsAreNeutralUnlessEnabledAndUnblocked) {
    struct Case {
        bool enabled;
        bool blocked;
        bool reads;
    } cases[] = {{false, false, false}, {false, true, false}, {true, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " blocked " << c.blocked);
        Reset();
        // Each case first gets a real stick position, press and edge with the controls on. The
        // flags under test are set only afterwards, so a neutral reading comes from the flags and
        // not from missing input.
        MobileInput::Enabled = true;
        MobileInput::Move[0] = {0.59f, -1.0f};
        MobileInput::Press(0);
        MobileInput::BeginFrame();
        MobileInput::Enabled = c.enabled;
        MobileInput::Blocked = c.blocked;
        Vector2 raw = MobileInput::RawMove(0);
        Vector2 read = MobileInput::ReadMove(0);
        if (c.reads) {
            EXPECT_EQ(raw.x, 0.59f);
            EXPECT_EQ(raw.y, -1.0f);
            // The raw reading keeps 0.59, while this one has gone through the dead zone rule.
            EXPECT_NEAR(read.x, 0.5f, 1e-6f);
            EXPECT_EQ(read.y, -1.0f);
        } else {
            EXPECT_EQ(raw.x, 0.0f);
            EXPECT_EQ(raw.y, 0.0f);
            EXPECT_EQ(read.x, 0.0f);
            EXPECT_EQ(read.y, 0.0f);
        }
        EXPECT_EQ(MobileInput::JumpHeld(0), c.reads);
        EXPECT_EQ(MobileInput::JumpDown(0), c.reads);
    }
}

// Indices are clamped, not wrapped: anything below 0 uses slot 0 and anything above 1 uses slot 1,
// out to the limits of int.
TEST_F(MobileInputTest, PlayerIndicesMapToTwoSlots) {
    MobileInput::Enabled = true;
    MobileInput::Move[0] = {-0.5f, 0.0f};
    MobileInput::Move[1] = {0.5f, 0.0f};
    struct Case {
        int player;
        int slot;
    } cases[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {1, 1}, {7, 1}, {INT_MAX, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        EXPECT_EQ(MobileInput::RawMove(c.player).x, c.slot == 0 ? -0.5f : 0.5f);
        uint16_t before = MobileInput::Serial[c.slot];
        MobileInput::Press(c.player);
        EXPECT_TRUE(MobileInput::Held[c.slot]);
        // The sum is an int and does not wrap at 65535. That does not matter here, as the counters
        // start at 0 and see only a few presses.
        EXPECT_EQ(MobileInput::Serial[c.slot], before + 1);
        MobileInput::Release(c.player);
        EXPECT_FALSE(MobileInput::Held[c.slot]);
    }
}

// The step is the larger of rate and 8, times delta. With rate 2 and delta 0.1 it is 0.8, so 5
// becomes 4.2; with rate 20 it is 2, so -5 becomes -3. A boost no larger than the step ends at
// zero and does not change sign.
TEST_F(MobileInputTest, ReturnToCruiseStepsTowardZeroAtLeastEightPerSecond) {
    struct Case {
        float boost, rate, delta, result;
    } cases[] = {
        {5.0f, 2.0f, 0.1f, 4.2f},   // rate below 8: 8 per second
        {0.5f, 2.0f, 0.1f, 0.0f},   // within the step
        {0.8f, 2.0f, 0.1f, 0.0f},   // exactly one step
        {-5.0f, 20.0f, 0.1f, -3.0f},
        {-0.5f, 8.0f, 0.1f, 0.0f},
        {0.0f, 2.0f, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boost << " " << c.rate << " " << c.delta);
        EXPECT_NEAR(MobileInput::ReturnToCruise(c.boost, c.rate, c.delta), c.result, 1e-6f);
    }
    EXPECT_EQ(MobileInput::ReturnToCruise(0.5f, 2.0f, 0.1f), 0.0f);  // exactly zero, not a remainder
}

// The finger is up after 0.05 s, yet the jump must read held until the window has passed since the
// press, so that a quick tap counts as a full one.
TEST_F(MobileInputTest, AShortTapHoldsForTheWindowAndGivesOneEdgeToEveryReader) {
    JumpReader* reader = Play();
    host.Step(3, 0.01f);
    float pressedAt = Time::unscaledTime();
    MobileInput::Press(0);  // a touch between two frames
    host.Step(5, 0.01f);    // 0.05 s
    MobileInput::Release(0);
    host.Step(20, 0.01f);
    int downs = 0;
    for (const JumpReader::Sample& s : reader->frames) {
        SCOPED_TRACE(s.frame);
        bool inWindow = s.time < pressedAt + MobileInput::JUMP_HOLD_SECONDS;
        // The press falls after the third frame, at that frame's time, so frames up to and
        // including that time must read not held.
        EXPECT_EQ(s.held, s.time > pressedAt && inWindow);
        downs += s.down ? 1 : 0;
    }
    EXPECT_EQ(downs, 1);
    // The edge belongs to the first frame after the press, for fixed steps of that frame too.
    ASSERT_EQ(reader->frames.size(), 28u);
    // Indices 0 to 2 are the frames stepped before the press, which makes 3 the first one after
    // it. The size check above (3 + 5 + 20 = 28) guards this index.
    EXPECT_TRUE(reader->frames[3].down);
    for (int frame : reader->fixedDowns) EXPECT_EQ(frame, reader->frames[3].frame);
}

TEST_F(MobileInputTest, TheHoldWindowRunsOnUnscaledTimeWhilePaused) {
    JumpReader* reader = Play();
    host.Step(1, 0.02f);
    Time::SetTimeScale(0.0f);
    host.Step(10, 0.02f);  // paused a while: game time now lags the real time
    // Drops the samples from before the tap, so the counts below cover just the ten frames after
    // it.
    reader->frames.clear();
    MobileInput::Press(0);
    MobileInput::Release(0);
    host.Step(10, 0.02f);
    Time::SetTimeScale(1.0f);
    // Frames at 0.02 s: the window of 0.13 s covers the first six frames after the tap.
    int held = 0;
    for (const JumpReader::Sample& s : reader->frames) held += s.held ? 1 : 0;
    // The samples lie 0.02, 0.04 and so on up to 0.12 s after the tap, and the seventh at 0.14 s
    // is outside. On the stopped game clock the window would not run out, and all ten would read
    // held.
    EXPECT_EQ(held, 6);
    EXPECT_FALSE(reader->frames.back().held);
    EXPECT_EQ(reader->Downs(), 1);
}

TEST_F(MobileInputTest, PressesBetweenTwoFrameStartsMakeOneEdge) {
    JumpReader* reader = Play();
    host.Step(1);
    uint16_t before = MobileInput::Serial[0];
    MobileInput::Press(0);
    MobileInput::Release(0);
    MobileInput::Press(0);
    host.Step(3);
    // Both presses are counted, but a frame start only looks at whether the counter has changed,
    // so they merge into one edge.
    EXPECT_EQ(MobileInput::Serial[0], before + 2);
    EXPECT_EQ(reader->Downs(), 1);
    // A later press makes a new edge.
    MobileInput::Release(0);
    MobileInput::Press(0);
    host.Step(2);
    EXPECT_EQ(reader->Downs(), 2);
}

TEST_F(MobileInputTest, TheCounterWrapsAndStillMakesAnEdge) {
    JumpReader* reader = Play();
    // The highest value of the 16-bit counter; the press below takes it to 0. An edge must
    // therefore come from the counter being different, not from it being greater.
    MobileInput::Serial[0] = 65535;
    // Marks 65535 as already seen, so the single edge counted at the end belongs to the press.
    MobileInput::Clear();
    host.Step(1);
    MobileInput::Press(0);
    host.Step(2);
    EXPECT_EQ(MobileInput::Serial[0], 0);
    EXPECT_EQ(reader->Downs(), 1);
}

TEST_F(MobileInputTest, ClearReturnsSlotsToIdleAndSwallowsPendingPresses) {
    JumpReader* reader = Play();
    // The presses arrive while reading is blocked, and Clear runs before the block is lifted. No
    // edge may turn up once reading is allowed again.
    MobileInput::Blocked = true;
    MobileInput::Move = {Vector2{0.4f, 0.3f}, Vector2{-1.0f, 0.0f}};
    MobileInput::Press(0);
    MobileInput::Press(1);
    uint16_t serial0 = MobileInput::Serial[0];
    MobileInput::Clear();
    MobileInput::Blocked = false;
    host.Step(3);
    EXPECT_EQ(reader->Downs(), 0);
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(MobileInput::RawMove(slot).x, 0.0f);
        EXPECT_EQ(MobileInput::RawMove(slot).y, 0.0f);
        EXPECT_FALSE(MobileInput::JumpHeld(slot));
        EXPECT_FALSE(MobileInput::Held[slot]);
    }
    EXPECT_EQ(MobileInput::Serial[0], serial0);
    EXPECT_TRUE(MobileInput::Enabled);
}

// A vector longer than 1 is scaled to length 1, so (3, 4) with length 5 becomes (0.6, 0.8).
// Shorter ones are kept. One component that is not finite turns the whole vector to zero.
TEST_F(MobileInputTest, RemoteInputIsCheckedAndGivesOneEdgePerNewSequence) {
    MobileInput::Enabled = true;
    struct Case {
        Vector2 move;
        Vector2 stored;
    } moves[] = {
        {{3, 4}, {0.6f, 0.8f}},     {{NaN, 1}, {0, 0}},        {{1, Inf}, {0, 0}},
        {{0.3f, -0.4f}, {0.3f, -0.4f}}, {{1, 0}, {1, 0}}, {{-0.9f, -0.9f}, {-0.70710677f, -0.70710677f}},
    };
    for (const Case& c : moves) {
        SCOPED_TRACE(testing::Message() << c.move.x << ", " << c.move.y);
        // Sends the current counter back as the sequence, so these messages carry movement without
        // a jump.
        MobileInput::Remote(c.move, false, MobileInput::Serial[1]);
        EXPECT_NEAR(MobileInput::Move[1].x, c.stored.x, 1e-6f);
        EXPECT_NEAR(MobileInput::Move[1].y, c.stored.y, 1e-6f);
        EXPECT_LE(MobileInput::Move[1].sqrMagnitude(), 1.0f + 1e-6f);
    }
    // Slot 0 is never touched by the remote path.
    EXPECT_EQ(MobileInput::Move[0].x, 0.0f);

    // An unchanged sequence opens no window and makes no edge.
    host.Step(1);
    // Takes 41 as the starting point, so the message with 41 that follows is nothing new.
    MobileInput::RemoteBaseline(41);
    MobileInput::Remote({}, false, 41);
    MobileInput::BeginFrame();
    EXPECT_FALSE(MobileInput::JumpHeld(1));
    EXPECT_FALSE(MobileInput::JumpDown(1));
    // A changed one, however far it moved, does: one edge at the next frame start.
    MobileInput::Remote({}, false, 45);
    EXPECT_EQ(MobileInput::Serial[1], 45);
    // The hold window opens when the message arrives, before any frame start; the edge needs
    // BeginFrame.
    EXPECT_TRUE(MobileInput::JumpHeld(1));
    // No FrameStarter exists in this test, so each frame is stepped first and then begun by hand.
    host.Step(1);
    MobileInput::BeginFrame();
    EXPECT_TRUE(MobileInput::JumpDown(1));
    EXPECT_FALSE(MobileInput::JumpDown(0));
    host.Step(1);
    MobileInput::BeginFrame();
    EXPECT_FALSE(MobileInput::JumpDown(1));
    // The held flag comes straight from the message.
    MobileInput::Remote({}, true, 45);
    EXPECT_TRUE(MobileInput::Held[1]);
    host.Step(20);
    EXPECT_TRUE(MobileInput::JumpHeld(1));
}

TEST_F(MobileInputTest, ARemoteBaselineAdoptsTheCounterWithoutAJump) {
    JumpReader* reader = Play();
    MobileInput::Press(1);  // a press pending from before the connection
    // Cancels both effects of the press above, the waiting edge and the open hold window. The
    // number also lies beyond the range of a signed 16-bit value.
    MobileInput::RemoteBaseline(60000);
    MobileInput::Remote({0.0f, 0.0f}, false, 60000);
    host.Step(3);
    // The reader watches slot 0 only, so slot 1 is checked directly after one more frame start.
    MobileInput::BeginFrame();
    EXPECT_FALSE(MobileInput::JumpDown(1));
    EXPECT_FALSE(MobileInput::JumpHeld(1));
    EXPECT_EQ(MobileInput::Serial[1], 60000);
    EXPECT_EQ(reader->Downs(), 0);
}

}  // namespace
}  // namespace qm

// The two types sit in an unnamed namespace and can't be named from another source file. This
// function has external linkage, so the test module can register them through it.
void RegisterMobileInputTestTypes() { qm::RegisterTypes<qm::FrameStarter, qm::JumpReader>(); }

namespace qm {
// The low order puts BeginFrame ahead of JumpReader's Update, so the reader sees the state of the
// frame that has just begun.
QM_REGISTER(FrameStarter) { t.Name("MobileTestFrameStarter").ExecutionOrder(-1000); }
QM_REGISTER(JumpReader) { t.Name("MobileTestJumpReader"); }
}  // namespace qm
