// Sound instances played from banks: fades, delays, the volume pipeline,
// handles across pool lendings, the pool's bookkeeping and scene unloads.
#include <cmath>

#include "SoundTestSupport.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "framework/math/MathUtils.h"

namespace qm {
namespace {

using soundtest::Clip;
using soundtest::EffectBank;

class SoundInstances : public soundtest::SoundWorld {};

TEST_F(SoundInstances, FadeOutAndDestroyOverOneSecondThenBackToThePool) {
    auto sound = EffectSoundBankExtenstions::Play(EffectBank("Loop", {Clip("long", 10.0f)}));
    ASSERT_TRUE(sound);
    sound->FadeOutAndDestroy(1.0f, true);
    // Ten steps of 0.05 s take the level from 1 to about 0.5. The tolerance of 0.06 allows for one
    // step more or less.
    Run(0.5f);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->FadeVolumeMultiplier(), 0.5f, 0.06f);
    // Eleven more steps make 1.05 s in all: twenty to bring the level to 0 and one for the return
    // to the pool.
    Run(0.55f);
    EXPECT_FALSE(sound) << "level 0 reached, returned in the following step";
}

TEST_F(SoundInstances, ZeroAndNegativeFadeDurationsAct_AtOnce) {
    struct Case {
        const char* what;
        float duration;
        bool destroy;
        bool fadeIn;
        // Read only for the plain fades; the destroying cases leave the loop body before the level
        // is compared.
        float level;
    };
    const Case cases[] = {{"fade out 0", 0.0f, false, false, 0.0f},    {"fade out -1", -1.0f, false, false, 0.0f},
                          {"fade in 0", 0.0f, false, true, 1.0f},      {"fade out and destroy 0", 0.0f, true, false, 0.0f},
                          {"fade in and destroy -2", -2.0f, true, true, 1.0f}};
    auto* bank = EffectBank("Hum", {Clip("long", 10.0f)});
    for (const Case& c : cases) {
        auto sound = EffectSoundBankExtenstions::Play(bank);
        ASSERT_TRUE(sound) << c.what;
        // A fade in progress in the other direction must not bring the level back.
        if (c.fadeIn) sound->FadeOut(2.0f, true);
        else sound->FadeIn(2.0f, true);
        Run(0.1f);
        // The handle turns empty once the instance is returned, so the raw pointer is kept to ask
        // the object itself whether it is pooled.
        EffectSoundInstance* raw = sound.Get();
        if (c.destroy) {
            if (c.fadeIn) sound->FadeInAndDestroy(c.duration, true);
            else sound->FadeOutAndDestroy(c.duration, true);
            // No step runs between the call and this check, so the return has to happen inside the
            // call.
            EXPECT_FALSE(sound) << c.what << ": returned at once";
            EXPECT_TRUE(raw->IsPooled()) << c.what;
            continue;
        }
        if (c.fadeIn) sound->FadeIn(c.duration, true);
        else sound->FadeOut(c.duration, true);
        // Time for a leftover fade to show: the opposite 2 s fade would move the level by about
        // 0.25 in this half second, and the exact comparison below would fail.
        Run(0.5f);
        ASSERT_TRUE(sound) << c.what << ": a plain fade never destroys";
        EXPECT_EQ(sound->FadeVolumeMultiplier(), c.level) << c.what;
        EXPECT_EQ(sound->FadeSpeed(), 0.0f) << c.what;
        sound = sound.StopAndDestroy();
    }
}

TEST_F(SoundInstances, StaleHandlesDoNotReachTheNextLending) {
    auto* bank = EffectBank("Step", {Clip("step", 5.0f)});
    auto first = EffectSoundBankExtenstions::Play(bank);
    ASSERT_TRUE(first);
    EffectSoundInstance* object = first.Get();
    // Copied while the first lending is still alive, so it refers to that lending and not just to
    // the object.
    auto stale = first;
    first = first.StopAndDestroy();
    EXPECT_FALSE(first);
    // The pool lends the same object again (it was idle longest among the
    // returned ones only if it is first in line: drain until we get it).
    SoundHandle<EffectSoundInstance> again;
    std::vector<SoundHandle<EffectSoundInstance>> others;
    for (int i = 0; i < 200 && !again; ++i) {
        // No frame is stepped in this loop, so no clip runs out and each instance stays lent. The
        // pool therefore has to work through its idle ones until it reaches the wanted object; 200
        // tries bound the search.
        auto h = EffectSoundBankExtenstions::Play(bank);
        if (h.Get() == object) again = h;
        else others.push_back(h);
    }
    ASSERT_TRUE(again) << "the object is reused";
    EXPECT_FALSE(stale) << "the old handle does not see the new lending";
    // Using a stale handle throws, while stopping through it below is accepted and has no effect.
    // Neither may touch the sound that now owns the object.
    EXPECT_THROW(stale->SetVolumeMultiplier(0.0f), MissingReferenceException);
    stale.StopAndDestroy();
    EXPECT_TRUE(again) << "stopping through a stale handle does nothing";
    EXPECT_TRUE(again->IsPlaying());
}

TEST_F(SoundInstances, ReturningTwiceFilesTheInstanceOnce) {
    auto sound = EffectSoundBankExtenstions::Play(EffectBank("Thud", {Clip("thud", 5.0f)}));
    EffectSoundInstance* raw = sound.Get();
    // Counted while the sound is lent, so it leaves this instance out. The three returns below
    // must raise the count by exactly one.
    const int idle = pool->InactiveCount<EffectSoundInstance>();
    pool->ReturnToPool(raw);
    pool->ReturnToPool(raw);
    raw->StopAndDestroy();
    EXPECT_EQ(pool->InactiveCount<EffectSoundInstance>(), idle + 1);
}

TEST_F(SoundInstances, PoolGrowsByOneAndLendsInReturnOrder) {
    auto* bank = EffectBank("Crowd", {Clip("gasp", 0.2f)});
    const int idle = pool->InactiveCount<EffectSoundInstance>();
    std::vector<SoundHandle<EffectSoundInstance>> playing;
    // One more than the pool has idle, which forces it to make a new instance for the last
    // request.
    for (int i = 0; i < idle + 1; ++i) playing.push_back(EffectSoundBankExtenstions::Play(bank));
    EXPECT_EQ(pool->InactiveCount<EffectSoundInstance>(), 0);
    EXPECT_EQ(pool->InactiveCount<ImpactSoundInstance>(), SoundManagerSettings::Current()->ImpactBank().BuildPoolSize)
        << "an effect fetch never takes an impact instance";
    // Longer than the 0.2 s clip, so all the sounds finish by themselves and the extra instance
    // joins the idle ones.
    Run(0.5f);
    EXPECT_EQ(pool->InactiveCount<EffectSoundInstance>(), idle + 1) << "one more, and all came back";

    auto a = EffectSoundBankExtenstions::Play(bank).Get();
    auto b = EffectSoundBankExtenstions::Play(bank).Get();
    // Returned in the opposite order to the one they were lent in, so that return order and
    // lending order give different results.
    b->StopAndDestroy();
    a->StopAndDestroy();
    // Idle longest first: everything returned earlier comes before b and a.
    std::vector<EffectSoundInstance*> order;
    // With idle = 3 the pool now holds 4. Taking a and b left 2, then b and a were filed behind
    // them, so the requests yield two older instances, b at index 2 and a at index 3. Nothing is
    // stepped, so none comes back meanwhile.
    for (int i = 0; i < idle + 1; ++i) order.push_back(EffectSoundBankExtenstions::Play(bank).Get());
    EXPECT_EQ(order[static_cast<size_t>(idle - 1)], b);
    EXPECT_EQ(order[static_cast<size_t>(idle)], a);
}

TEST_F(SoundInstances, VolumePipelineReachesTheSourceAtOnce) {
    auto* bank = EffectBank("Bell", {Clip("bell", 5.0f)});
    // Equal ends leave no spread in the volume, so the expected result can be computed exactly.
    bank->SetVolumeRange({0.8f, 0.8f});
    auto sound = EffectSoundBankExtenstions::Play(bank);
    Run(0.05f);
    sound->SetVolumeMultiplier(0.5f);
    // 0.8 * 0.5 = 0.4, which the logarithmic curve turns into about 0.158 at the source. No step
    // runs after the change, so the setter itself must push the value through.
    const float linear = 0.8f * 0.5f;
    EXPECT_NEAR(sound->audioSource()->volume(), std::pow(linear, 2.0170333f), 1e-6f)
        << "heard in the same frame as the change";
    EXPECT_FLOAT_EQ(MathUtils::GetLogarithmicVolume(linear), sound->audioSource()->volume());
    // Out-of-range values are clamped, not refused: a base volume of 3 becomes 1, a multiplier of
    // -2 becomes 0 and a delay of -1 becomes 0.
    sound->SetBaseVolume(3.0f);
    EXPECT_EQ(sound->BaseVolume(), 1.0f);
    sound->SetVolumeMultiplier(-2.0f);
    EXPECT_EQ(sound->VolumeMultiplier(), 0.0f);
    sound->SetDelay(-1.0f);
    EXPECT_EQ(sound->CurrentDelay(), 0.0f);
}

TEST_F(SoundInstances, DelayWaitsInUnscaledTimeAndStandsStillWhileTheListenerPauses) {
    auto* bank = EffectBank("Caw", {Clip("caw", 2.0f)});
    bank->SetDefaultDelay(0.5f);
    Time::SetTimeScale(0.0f);  // the game is paused: the sound still plays
    auto sound = EffectSoundBankExtenstions::Play(bank);
    // 0.4 s is short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 s and passes it.
    Run(0.4f);
    EXPECT_FALSE(sound->HasStartedPlaying());
    Run(0.2f);
    EXPECT_TRUE(sound->HasStartedPlaying());

    auto held = EffectSoundBankExtenstions::Play(bank);
    AudioListener::SetPause(true);
    // Twice the delay goes by while the listener is paused. If it counted, the sound would have
    // started here.
    Run(1.0f);
    EXPECT_FALSE(held->HasStartedPlaying()) << "the delay stands still";
    AudioListener::SetPause(false);
    // The whole delay is still to be waited after the pause, so this run has to exceed 0.5 s
    // again.
    Run(0.6f);
    EXPECT_TRUE(held->HasStartedPlaying());
    // The fixture resets the listener's pause but not the time scale, so the test puts it back.
    Time::SetTimeScale(1.0f);
}

TEST_F(SoundInstances, FinishCallbacksRunOnceInOrderAndTheSoundGoesBack) {
    auto sound = EffectSoundBankExtenstions::Play(EffectBank("Click", {Clip("click", 0.1f)}));
    std::vector<int> calls;
    sound->OnFinish([&] { calls.push_back(1); });
    sound->OnFinish([&] { calls.push_back(2); });
    // Repeats the value 1 to show that callbacks are kept in the order they were added, with no
    // sorting or merging.
    sound->OnFinish([&] { calls.push_back(1); });
    // Runs well past the 0.1 s clip, so a callback that fired again in a later step would add to
    // the list.
    Run(0.5f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
    EXPECT_FALSE(sound);
}

TEST_F(SoundInstances, MissingClipFinishesInTheFirstPlayingStep) {
    // A null clip still gives a valid handle; the sound ends only when it is stepped.
    auto sound = EffectSoundBankExtenstions::Play(EffectBank("Empty", {nullptr}));
    ASSERT_TRUE(sound);
    host.Step();
    EXPECT_FALSE(sound);
}

TEST_F(SoundInstances, SceneUnloadStopsWhatIsNotPersistent) {
    auto* bank = EffectBank("Engine", {Clip("engine", 1.0f)});
    auto plain = EffectSoundBankExtenstions::Play(bank);
    auto kept = EffectSoundBankExtenstions::Play(bank);
    // Both loop, so the 1 s clip cannot end either sound by itself and only the unload can explain
    // a difference.
    plain->SetLooping(true);
    kept->SetLooping(true);
    kept->SetPersistant(true);
    // Calls the pool's handler directly; the active scene itself stays loaded.
    RuntimeSoundPool::OnSceneUnloaded(SceneManager::GetActiveScene());
    EXPECT_FALSE(plain);
    ASSERT_TRUE(kept);
    Run(2.0f);
    EXPECT_TRUE(kept) << "a persistent loop keeps playing";
}

TEST_F(SoundInstances, ToStringNamesPositionClipVolumeAndPitch) {
    auto* bank = EffectBank("Dog", {Clip("bark", 1.0f)});
    bank->SetVolumeRange({0.25f, 0.25f});
    auto sound = EffectSoundBankExtenstions::Play(bank);
    // The volume shown is the linear 0.25, not the source's value after the logarithmic curve,
    // which would be about 0.06. The position reads 2D because the bank was played without one.
    EXPECT_EQ(sound->ToString(), "Position: 2D\nClip: bark\nVolume: 0.25\nPitch: 1.00");
    EXPECT_EQ(sound->GetEditorStatusString(), "bark (Volume: 0.25, Pitch: 1.00)");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

class SoundSight : public soundtest::SoundWorld {
protected:
    // A listener 10 m along x and a 1 m box half way.
    void Build(bool trigger) {
        GameObject* ear = GameObject::Create("Ear");
        ear->transform()->SetPosition(Vector3(10, 0, 0));
        ear->AddComponent<AudioListener>();
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->SetPosition(Vector3(5, 0, 0));
        wall->AddComponent<BoxCollider>()->SetIsTrigger(trigger);
        // Stepped before any sound is played, so that the listener and the box are in place for
        // the sound's first update.
        host.Step();
    }
};

TEST_F(SoundSight, WallsLowerTheVolumeAndTriggersDoNot) {
    for (const bool trigger : {false, true}) {
        Build(trigger);
        auto* bank = soundtest::EffectBank("Bark", {soundtest::Clip("bark", 10.0f)});
        bank->SetOutOfSightVolumeMultiplier(0.25f);
        // The listener at 10 m is well inside the maximum of 50 m, so distance does not lower the
        // level and only the box can.
        bank->SetRolloffDistance({1.0f, 50.0f});
        auto sound = EffectSoundBankExtenstions::Play(bank, Vector3::zero);
        host.Step();
        EXPECT_FLOAT_EQ(sound->CurrentLOSVolume(), trigger ? 1.0f : 0.25f) << (trigger ? "trigger" : "wall");
        sound.StopAndDestroy();
        // Each pass builds its own objects. Left in place, the solid wall of the first pass would
        // still block the line in the trigger pass.
        Object::DestroyImmediate(GameObject::Find("Wall"));
        Object::DestroyImmediate(GameObject::Find("Ear"));
    }
}

TEST_F(SoundSight, BeyondTheMaximumDistanceTheLevelDropsAtOnce) {
    Build(false);
    auto* bank = soundtest::EffectBank("Bark", {soundtest::Clip("bark", 10.0f)});
    bank->SetOutOfSightVolumeMultiplier(0.4f);
    // A maximum of 5 m puts the listener, 10 m away, out of range.
    bank->SetRolloffDistance({1.0f, 5.0f});
    auto sound = EffectSoundBankExtenstions::Play(bank, Vector3::zero);
    host.Step();
    EXPECT_FLOAT_EQ(sound->CurrentLOSVolume(), 0.4f);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

class SoundOffscreen : public soundtest::SoundWorld {
protected:
    // An orthographic camera 10 m behind the origin, 5 m half-height, 16:9.
    void SetUp() override {
        // The base set-up comes first because it resets the shared sound state and fetches the
        // pool.
        soundtest::SoundWorld::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition(Vector3(0, 0, -10));
        camera = go->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        // The half-width is 5 * 16 / 9, about 8.9 m, so of the cases below x = 8.5 is on screen
        // and x = 9.5 is not.
        camera->SetAspect(16.0f / 9.0f);
    }
    Camera* camera = nullptr;
};

TEST_F(SoundOffscreen, OrthographicViewBoxDecidesWhatIsOnScreen) {
    auto* bank = soundtest::EffectBank("Raven", {soundtest::Clip("caw", 10.0f)});
    bank->SetOffscreenVolumeMultiplier(0.3f);
    struct Case {
        Vector3 at;
        float level;
    };
    // A perspective frustum of the default 60 degrees would take in y = 5.5
    // at 10 m and not y = 3 at 1 m; the orthographic box is 5 m high throughout.
    const Case cases[] = {{Vector3(0, 0, 0), 1.0f},      {Vector3(0, 4.5f, 0), 1.0f}, {Vector3(0, 5.5f, 0), 0.3f},
                          {Vector3(0, 3.0f, -9.0f), 1.0f}, {Vector3(9.5f, 0, 0), 0.3f}, {Vector3(8.5f, 0, 0), 1.0f}};
    for (const Case& c : cases) {
        // A new sound for each case, because only the first update jumps to the level; a sound
        // already playing would move towards it gradually.
        auto sound = EffectSoundBankExtenstions::Play(bank, c.at);
        host.Step();
        EXPECT_FLOAT_EQ(sound->CurrentOffscreenVolume(), c.level) << c.at.ToString() << ": the first update jumps";
        sound.StopAndDestroy();
    }
}

TEST_F(SoundOffscreen, ComingOnScreenRisesAtTheTransitionSpeed) {
    auto* bank = soundtest::EffectBank("Raven", {soundtest::Clip("caw", 10.0f)});
    bank->SetOffscreenVolumeMultiplier(0.3f);
    GameObject* target = GameObject::Create("Bird");
    target->transform()->SetPosition(Vector3(0, 20, 0));
    // Given the transform and not a position, so the sound follows the bird when it is moved
    // below.
    auto sound = EffectSoundBankExtenstions::Play(bank, target->transform());
    host.Step();
    EXPECT_FLOAT_EQ(sound->CurrentOffscreenVolume(), 0.3f);
    target->transform()->SetPosition(Vector3::zero);
    // From 0.3 at 1 per second, half a second gives 0.8. The tolerance is just over one 0.05 s
    // step.
    Run(0.5f, 0.05f);
    EXPECT_NEAR(sound->CurrentOffscreenVolume(), 0.8f, 0.051f) << "1 per second by default";
    // Another half second would reach 1.3, so this also shows that the rise stops at 1.
    Run(0.5f, 0.05f);
    EXPECT_FLOAT_EQ(sound->CurrentOffscreenVolume(), 1.0f);
    auto flat = EffectSoundBankExtenstions::Play(bank);
    host.Step();
    EXPECT_EQ(flat->CurrentOffscreenVolume(), 1.0f) << "2D sounds are never off screen";
    EXPECT_EQ(flat->audioSource()->spatialBlend(), 0.0f);
}

}  // namespace
}  // namespace qm
