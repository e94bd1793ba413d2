// The joiner's mirror of "Demo Level" follows the host for a scripted minute:
// the host's level runs with objects moved by a script, every capture crosses
// a loopback LAN channel, and the joiner, on a fresh load of the same level,
// applies what arrives and renders between packets.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "mobile/lan/LanWire.h"
#include "mobile/world/LanWorld.h"
#include "../mobile/lan/LanTestSupport.h"

namespace qm {
namespace {

using namespace qm::test;

constexpr double CAPTURE = 1.0 / 30;

struct Arrival {
    LanPacket packet;
    double at;
};
// Host poses per id at each capture's host clock.
using Poses = std::map<int32_t, Vector3>;

// A scripted path: smooth, and now and then a jump of more than 4 units.
Vector3 PathAt(int32_t id, double t) {
    const double phase = id * 0.37;
    Vector3 p(static_cast<float>(std::sin(t * 0.7 + phase) * 2), static_cast<float>(std::cos(t * 0.5 + phase)), 0);
    if (static_cast<int>(t / 7.0 + phase) % 2 == 1) p.x += 6;
    return p;
}

TEST(DemoLevelMirror, TheJoinerFollowsTheHostWithinACentimetre) {
    auto engine = std::make_unique<EngineTestHost>(EngineOptions{.runLoadPhases = true});
    LanAssets* assets = ScriptableObject::CreateInstance<LanAssets>();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Demo Level"));

    LanWire::Options options = FastOptions();
    LanWire hostWire("build", "123456", options);
    hostWire.Host();
    options.port = hostWire.LocalPort();
    LanWire joinWire("build", "123456", options);
    joinWire.Join("127.0.0.1");
    ASSERT_TRUE(WaitEvent(joinWire, "CONNECTED"));
    ASSERT_TRUE(Eventually([&] { return hostWire.Connected(); }));

    double hostClock = 5.0;
    LanWorld host(assets);
    host.SetClock([&] { return hostClock; });
    host.Begin(SceneManager::GetActiveScene(), false, 3);
    std::vector<Transform*> moving;
    for (int32_t id = 1; id <= host.SceneCount(); ++id)
        if (Transform* t = host.Find(id)->t.Get(); t && t->parent() == nullptr) moving.push_back(t);
    ASSERT_GT(moving.size(), 3u);

    // A minute of the host's game at 30 captures a second.
    std::vector<Arrival> arrivals;
    std::vector<std::pair<double, Poses>> truth;
    for (int frame = 0; frame < 1800; ++frame) {
        for (Transform* t : moving) t->SetPosition(PathAt(host.IdOf(t), hostClock));
        engine->Step(2, 1.0f / 60);
        Poses poses;
        for (Transform* t : moving) {
            t->SetPosition(PathAt(host.IdOf(t), hostClock));  // the level's own scripts may not move them
            poses[host.IdOf(t)] = t->position();
        }
        truth.emplace_back(hostClock, poses);
        hostWire.Send(host.Capture(true, false, false, 0));
        auto got = WaitRead(joinWire);
        ASSERT_TRUE(got) << "frame " << frame;
        arrivals.push_back({*got, hostClock + 0.01});
        hostClock += CAPTURE;
    }

    // The joiner: the same level, loaded afresh and frozen.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Demo Level"));
    LanWorld join(assets);
    join.Begin(SceneManager::GetActiveScene(), true, 3);
    float worst = 0;
    int compared = 0;
    for (size_t i = 0; i < arrivals.size(); ++i) {
        join.Apply(arrivals[i].packet, nullptr, arrivals[i].at);
        // Half-way to the next packet the render clock sits 0.04 s behind the host.
        const double now = arrivals[i].at + CAPTURE / 2;
        join.Render(now);
        const double shown = truth[i].first + CAPTURE / 2 - 0.04;
        if (i < 3) continue;
        for (const auto& [id, _] : truth[i].second) {
            Vector3 expected = PathAt(id, shown);
            const Vector3 before = PathAt(id, shown - CAPTURE), after = PathAt(id, shown + CAPTURE);
            if ((before - after).magnitude() > 4) continue;  // a jump snaps at its packet
            const Vector3 at = join.Find(id)->t->position();
            // Linear steps of a smooth path: within a centimetre of where the host was.
            worst = std::max(worst, (at - expected).magnitude());
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_LT(worst, 0.01f);
    hostWire.Dispose();
    joinWire.Dispose();
}

}  // namespace
}  // namespace qm
