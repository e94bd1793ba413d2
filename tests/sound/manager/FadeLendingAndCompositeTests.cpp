// Behaviours of instances, banks and composites that callers lean on: fades
// that destroy at either end, fades from the current level, time at pitch,
// the listener pause for sounds that ignore it, lendings that share nothing,
// the bank's filter order, and composites passing their settings on.
#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/audio/AudioFilters.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "framework/math/MathUtils.h"

namespace qm {
namespace {

using soundtest::Clip;
using soundtest::EffectBank;

// Adds a two-layer blend to the shared sound world. The tests step time with Run or host.Step and
// use a handle as a bool: it turns false once its sound has gone back to the pool, even though the
// handle itself was never touched.
class HeldSoundBehaviour : public soundtest::SoundWorld {
protected:
    // A blend of two layers of the given clip length.
    SoundHandle<BlendSoundInstance> PlayBlend(float seconds) {
        auto* bank = ScriptableObject::CreateInstance<BlendSoundBank>();
        BlendSoundBank::LayerData one;
        one.Sound.SetBank(EffectBank("One", {Clip("one", seconds)}));
        BlendSoundBank::LayerData two;
        two.Sound.SetBank(EffectBank("Two", {Clip("two", seconds)}));
        bank->EditLayers() = {one, two};
        return BlendSoundBankExtenstions::Play(bank);
    }
};

TEST_F(HeldSoundBehaviour, FadeInAndDestroyReturnsTheSoundOnceTheLevelIsFull) {
    auto sound = EffectSoundBankExtenstions::Play(EffectBank("Rise", {Clip("long", 10.0f)}));
    ASSERT_TRUE(sound);
    // The clip lasts 10 seconds, so the end of the clip cannot explain the handle emptying after
    // 1.1 seconds; the completed fade does.
    sound->FadeInAndDestroy(1.0f, true);
    Run(0.5f);
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->FadeVolumeMultiplier(), 0.5f, 0.06f);
    Run(0.6f);
    EXPECT_FALSE(sound) << "level 1 reached: back in the pool";
}

TEST_F(HeldSoundBehaviour, FadesStartFromTheCurrentLevelWhenAsked) {
    auto sound = EffectSoundBankExtenstions::Play(EffectBank("Hum", {Clip("long", 10.0f)}));
    sound->FadeIn(1.0f, true);
    Run(0.5f);
    const float level = sound->FadeVolumeMultiplier();
    ASSERT_NEAR(level, 0.5f, 0.06f);
    // With false the fade begins at the present level and keeps the speed of a full fade, 1 per
    // second here. After 0.2 seconds the level is down by 0.2, from about 0.5 to 0.3; stretching
    // the remaining 0.5 over the whole second would have taken off just 0.1.
    sound->FadeOut(1.0f, false);
    EXPECT_EQ(sound->FadeVolumeMultiplier(), level) << "no jump to full level";
    Run(0.2f);
    EXPECT_NEAR(sound->FadeVolumeMultiplier(), level - 0.2f, 0.01f);
    sound->FadeIn(1.0f, false);
    EXPECT_NEAR(sound->FadeVolumeMultiplier(), level - 0.2f, 0.01f) << "no jump to silence";
}

TEST_F(HeldSoundBehaviour, StopFadingCancelsTheDestroyAtTheEndOfTheFade) {
    auto sound = EffectSoundBankExtenstions::Play(EffectBank("Hum", {Clip("long", 10.0f)}));
    sound->FadeOutAndDestroy(2.0f, true);
    Run(0.2f);
    // Without this call the destroy requested by FadeOutAndDestroy could carry over to the next
    // fade. The plain fade ends after 0.5 seconds, so by 1.0 the sound is silent but still lent
    // out.
    sound->StopFading(true);
    sound->FadeOut(0.5f, true);  // a plain fade now
    Run(1.0f);
    ASSERT_TRUE(sound) << "a plain fade after StopFading never destroys";
    EXPECT_EQ(sound->FadeVolumeMultiplier(), 0.0f);
}

TEST_F(HeldSoundBehaviour, SoundsThatIgnoreTheListenerRunThroughItsPause) {
    auto* bank = EffectBank("Menu", {Clip("click", 2.0f)});
    bank->SetDefaultDelay(0.5f);
    bank->SetIgnoreListenerSettings(true);
    // The pause is set before Play, so the whole 0.5 second delay has to elapse while the listener
    // is paused. It is a static setting, not part of this sound, and is lifted again at the end.
    AudioListener::SetPause(true);
    auto sound = EffectSoundBankExtenstions::Play(bank);
    Run(0.6f);
    EXPECT_TRUE(sound->HasStartedPlaying()) << "its delay runs while the listener pauses";
    AudioListener::SetPause(false);
}

TEST_F(HeldSoundBehaviour, TimeIsInRealSecondsAtTheSourcePitch) {
    auto* bank = EffectBank("Fast", {Clip("long", 4.0f)});
    bank->SetPitchRange({2.0f, 2.0f});
    auto sound = EffectSoundBankExtenstions::Play(bank);
    ASSERT_FLOAT_EQ(sound->audioSource()->pitch(), 2.0f);
    // A 4 second clip at pitch 2 lasts 2 real seconds. Time, Length and TimeRemaining all use real
    // seconds, while the source's own time counts clip seconds.
    EXPECT_FLOAT_EQ(sound->Length(), 2.0f);
    sound->SetTime(0.5f);
    EXPECT_FLOAT_EQ(sound->audioSource()->time(), 1.0f) << "half a real second is a clip second at pitch 2";
    EXPECT_FLOAT_EQ(sound->Time(), 0.5f);
    sound->SetTime(0.5f, false);
    EXPECT_FLOAT_EQ(sound->audioSource()->time(), 0.5f) << "unadjusted: clip seconds";
    EXPECT_FLOAT_EQ(sound->Time(), 0.25f);
    // The source stands at clip second 0.5, which is 0.25 real seconds in, so 2.0 - 0.25 = 1.75
    // remain.
    EXPECT_FLOAT_EQ(sound->TimeRemaining(), 1.75f);
}

TEST_F(HeldSoundBehaviour, FinishCallbacksBelongToOneLendingOnly) {
    auto* bank = EffectBank("Tick", {Clip("tick", 0.1f)});
    auto first = EffectSoundBankExtenstions::Play(bank);
    // Kept to recognise the pooled object by its address when it is lent again; the handle cannot
    // serve for that, as it is given up below.
    EffectSoundInstance* object = first.Get();
    int calls = 0;
    first->OnFinish([&] { ++calls; });
    first = first.StopAndDestroy();
    // Lent again: drain the pool until the same object comes back.
    SoundHandle<EffectSoundInstance> again;
    std::vector<SoundHandle<EffectSoundInstance>> others;
    // No frame is stepped in this loop, so the sounds already played cannot finish and return, and
    // each Play has to take another object. The limit of 200 turns a pool that never gives the
    // object back into a failed test instead of a hang.
    for (int i = 0; i < 200 && !again; ++i) {
        auto h = EffectSoundBankExtenstions::Play(bank);
        if (h.Get() == object) again = h;
        else others.push_back(h);
    }
    ASSERT_TRUE(again);
    // Half a second outlasts the 0.1 second clip, so the second lending really finishes and a
    // leftover callback would have had its chance to run.
    Run(0.5f);
    EXPECT_FALSE(again) << "finished";
    EXPECT_EQ(calls, 0) << "the callback of the earlier lending never runs";
}

TEST_F(HeldSoundBehaviour, BankFiltersSitOnTheSoundInTheirFixedOrder) {
    auto* bank = EffectBank("Radio", {Clip("voice", 5.0f)});
    // Low-pass is enabled first on purpose: the order on the sound must come from the bank, not
    // from the order of these calls.
    bank->LowPassFilter().SetEnabled(true);
    bank->DistortionFilter().SetEnabled(true);
    auto sound = EffectSoundBankExtenstions::Play(bank);
    const auto& components = sound->gameObject()->components();
    // The argument is a null pointer that carries nothing but the type to look for. The result is
    // the index of the first matching component, or -1 if there is none.
    auto at = [&](auto* wanted) {
        using T = std::remove_pointer_t<decltype(wanted)>;
        for (size_t i = 0; i < components.size(); ++i)
            if (dynamic_cast<T*>(components[i])) return static_cast<int>(i);
        return -1;
    };
    const int distortion = at(static_cast<AudioDistortionFilter*>(nullptr));
    const int lowPass = at(static_cast<AudioLowPassFilter*>(nullptr));
    // Both must be found before they are compared: a missing distortion filter would give -1,
    // which is less than any index and would pass the order check.
    ASSERT_GE(distortion, 0);
    ASSERT_GE(lowPass, 0);
    EXPECT_LT(distortion, lowPass) << "distortion first, then low-pass, so the low-pass takes off its harmonics";
}

TEST_F(HeldSoundBehaviour, ABlendOfEndingLayersFinishesAndGoesBack) {
    auto blend = PlayBlend(0.3f);
    ASSERT_TRUE(blend);
    Run(1.0f);
    EXPECT_FALSE(blend) << "every layer ended: the blend finished";
    EXPECT_TRUE(pool->ActiveInstances().empty());
}

TEST_F(HeldSoundBehaviour, CompositesPassPersistenceDelayAndPauseToTheirChildren) {
    auto blend = PlayBlend(5.0f);
    ASSERT_TRUE(blend);
    auto layers = blend->Layers();
    ASSERT_EQ(layers.size(), 2u);

    blend->SetPersistant(true);
    for (SoundInstance* layer : layers) EXPECT_TRUE(layer->IsPersistant());
    // Calls the unload handler directly for the active scene, in place of a real unload.
    // Persistence has to have reached the layers before this, or the blend would survive without
    // them.
    RuntimeSoundPool::OnSceneUnloaded(SceneManager::GetActiveScene());
    ASSERT_TRUE(blend);
    EXPECT_EQ(blend->Layers().size(), 2u) << "the layers of a persistent blend outlive the scene";

    blend->SetDelay(0.4f);
    for (SoundInstance* layer : blend->Layers()) EXPECT_FLOAT_EQ(layer->CurrentDelay(), 0.4f);

    host.Step();
    blend->Pause();
    for (SoundInstance* layer : blend->Layers()) EXPECT_TRUE(layer->IsPaused());
    blend->Resume();
    for (SoundInstance* layer : blend->Layers()) EXPECT_TRUE(layer->IsPlaying());
}

TEST_F(HeldSoundBehaviour, ACompositesVolumeAndPitchReachItsChildrensSources) {
    auto blend = PlayBlend(5.0f);
    ASSERT_TRUE(blend);
    // A layer with the default curve weighs as much as the blend parameter. At 1 the weight drops
    // out, and the layer's parent multiplier is exactly the blend's own 0.5.
    blend->SetBlendParameter(1.0f);
    host.Step();
    blend->SetVolumeMultiplier(0.5f);
    blend->SetPitchMultiplier(0.8f);
    host.Step(2);  // the children may step before their parent in a frame
    auto* layer = dynamic_cast<EffectSoundInstance*>(blend->Layers()[0]);
    ASSERT_NE(layer, nullptr);
    ASSERT_FLOAT_EQ(layer->ParentVolumeMultiplier(), 0.5f);
    ASSERT_FLOAT_EQ(layer->ParentPitchMultiplier(), 0.8f);
    // The four volume factors are multiplied as linear values and converted to the logarithmic
    // scale once, at the source. Pitch has no such conversion and is a plain product.
    const float linear = layer->BaseVolume() * layer->VolumeMultiplier() * layer->FadeVolumeMultiplier() * 0.5f;
    EXPECT_NEAR(layer->audioSource()->volume(), MathUtils::GetLogarithmicVolume(linear), 1e-6f);
    EXPECT_FLOAT_EQ(layer->audioSource()->pitch(), layer->BasePitch() * layer->PitchMultiplier() * 0.8f);
}

TEST_F(HeldSoundBehaviour, EffectsOfAPersistentAmbienceArePersistent) {
    auto* bank = ScriptableObject::CreateInstance<AmbienceSoundBank>();
    AmbienceSoundBank::EffectData effect;
    effect.Sound.SetBank(EffectBank("Caw", {Clip("caw", 2.0f)}));
    effect.Cooldown = {0.5f, 0.5f};
    effect.SpawnDistance = {5.0f, 5.0f};
    bank->EditEffects() = {effect};
    auto ambience = AmbienceSoundBankExtenstions::Play(bank, Vector3::zero);
    ASSERT_TRUE(ambience);
    // Set before any effect exists, so the effect must take over the flag when it is spawned. With
    // a fixed cool-down of 0.5 seconds one effect has appeared by 0.6, and its 2 second clip keeps
    // it alive for the check.
    ambience->SetPersistant(true);
    Run(0.6f);
    ASSERT_EQ(ambience->EffectSounds().size(), 1u);
    EXPECT_TRUE(ambience->EffectSounds()[0]->IsPersistant());
}

TEST_F(HeldSoundBehaviour, ASecondPoolRemovesItselfWithoutBuildingInstances) {
    const int idle = pool->InactiveCount<EffectSoundInstance>();
    GameObject* extra = GameObject::Create("Second Pool");
    extra->AddComponent<RuntimeSoundPool>();
    // The second pool has to notice the existing one before it fills itself. The checks after the
    // step show that its removal clears neither Instance nor the idle objects of the first pool.
    EXPECT_EQ(extra->transform()->childCount(), 0) << "no instances made for a pool that goes";
    EXPECT_EQ(RuntimeSoundPool::Instance(), pool);
    host.Step();
    EXPECT_EQ(RuntimeSoundPool::Instance(), pool);
    EXPECT_EQ(pool->InactiveCount<EffectSoundInstance>(), idle);
}

// A top sequence holding a chain of `nested` banks: sequences, each holding
// the next, and last an effect bank.
SequenceSoundBank* Chain(int nested) {
    SoundBank* inner = EffectBank("Leaf", {Clip("leaf", 1.0f)});
    for (int i = 0; i < nested; ++i) {
        auto* bank = ScriptableObject::CreateInstance<SequenceSoundBank>();
        bank->SetName("Level " + std::to_string(nested - i));
        SequenceSoundBank::SectionData section;
        section.Sound.SetBank(inner);
        bank->EditSections() = {section};
        inner = bank;
    }
    return static_cast<SequenceSoundBank*>(inner);
}

TEST_F(HeldSoundBehaviour, NestingIsRefusedJustPastItsLimit) {
    struct Case {
        int nested;  // banks below the top one
        bool refused;
    };
    for (const Case c : {Case{ClipOrBank::MAX_NESTING, false}, Case{ClipOrBank::MAX_NESTING + 1, true}}) {
        // A new capture for each case, so errors from the previous one are not counted.
        LogCapture capture;
        auto sequence = SequenceSoundBankExtenstions::Play(Chain(c.nested));
        EXPECT_EQ(capture.Count(LogType::Error), c.refused ? 1u : 0u) << c.nested;
        int effects = 0;
        for (SoundInstance* s : pool->ActiveInstances()) effects += dynamic_cast<EffectSoundInstance*>(s) != nullptr;
        EXPECT_EQ(effects, c.refused ? 0 : 1) << c.nested << ": the leaf plays only within the limit";
        if (sequence) sequence.StopAndDestroy();
        // The next case counts effects over the whole pool, so nothing may be left playing here.
        ASSERT_TRUE(pool->ActiveInstances().empty());
    }
}

class HeldSoundSight : public soundtest::SoundWorld {};

TEST_F(HeldSoundSight, ComingIntoSightRisesAtTheTransitionSpeed) {
    GameObject* ear = GameObject::Create("Ear");
    ear->transform()->SetPosition(Vector3(10, 0, 0));
    ear->AddComponent<AudioListener>();
    GameObject* wall = GameObject::Create("Wall");
    // The wall stands halfway between the sound at the origin and the ear at x = 10, and blocks
    // the line between them. The ear is well inside the rolloff distance of 50.
    wall->transform()->SetPosition(Vector3(5, 0, 0));
    wall->AddComponent<BoxCollider>();
    host.Step();
    auto* bank = EffectBank("Bark", {Clip("bark", 10.0f)});
    bank->SetOutOfSightVolumeMultiplier(0.25f);
    bank->SetRolloffDistance({1.0f, 50.0f});
    auto sound = EffectSoundBankExtenstions::Play(bank, Vector3::zero);
    host.Step();
    ASSERT_FLOAT_EQ(sound->CurrentLOSVolume(), 0.25f);
    const float speed = SoundManagerSettings::Current()->OutOfSightVolumeTransitionSpeed();
    // Guards the expected value below: one step must not climb the whole 0.75 from 0.25 to full
    // level, or the result would stop at 1 and no longer show the speed.
    ASSERT_LT(speed * 0.05f, 0.75f);
    // Destroyed at once, so the wall is already gone when the single 0.05 second step looks for
    // it.
    Object::DestroyImmediate(wall);
    host.Step(1, 0.05f);
    EXPECT_NEAR(sound->CurrentLOSVolume(), 0.25f + speed * 0.05f, 1e-4f) << "moves toward full level";
}

}  // namespace
}  // namespace qm
