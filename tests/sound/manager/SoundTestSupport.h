#pragma once
// A world with the sound pool for the sound tests: the engine stepped by
// hand on the silent audio backend, small pools, banks and clips made in code.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "sound/manager/CompositeSoundBanks.h"
#include "sound/manager/EffectSoundInstance.h"
#include "sound/manager/RuntimeSoundPool.h"
#include "sound/manager/SoundBankExtensions.h"
#include "sound/manager/SoundManagerSettings.h"

namespace qm::soundtest {

// A silent clip of the given length at 1 kHz.
inline AudioClip* Clip(const std::string& name, float seconds) {
    return AudioClip::Create(name, std::max(1, static_cast<int>(std::lround(seconds * 1000.0f))), 1, 1000);
}

inline EffectSoundBank* EffectBank(const std::string& name, std::vector<AudioClip*> clips) {
    auto* bank = ScriptableObject::CreateInstance<EffectSoundBank>();
    bank->SetName(name);
    bank->SetClips(clips);
    return bank;
}

class SoundWorld : public ::testing::Test {
protected:
    void SetUp() override {
        AudioListener::SetPause(false);
        EffectSoundInstance::ResetSharedState();
        pool = RuntimeSoundPool::Instance();
        ASSERT_NE(pool, nullptr);
    }
    void TearDown() override { AudioListener::SetPause(false); }

    // Steps frames of dt (unscaled) until about `seconds` have passed.
    void Run(float seconds, float dt = 0.05f) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        host.Step(frames, dt);
    }

    LogCapture log;  // the settings asset may be missing: its error is expected
    EngineTestHost host;
    RuntimeSoundPool* pool = nullptr;
};

}  // namespace qm::soundtest
