/*
 * Registers the audio types with reflection and hooks audio into the engine's startup.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Module.h"

QM_MODULE(engine_audio) {
    RegisterTypes<AudioClip, AudioDataLoadState, AudioMixerGroup, AudioMixerExposedParameter, AudioMixer>();
    RegisterTypes<AudioFilter, AudioLowPassFilter, AudioHighPassFilter, AudioEchoFilter, AudioChorusFilter,
                  AudioDistortionFilter, AudioReverbPreset, AudioReverbFilter>();
    RegisterTypes<AudioListener, AudioSource, AudioRolloffMode>();
    // Only queues the clip loaders for the SubsystemRegistration phase; they do not run here,
    // whereas AudioSystem::Install is called as soon as this body runs.
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &AudioClip::RegisterLoaders,
                    "AudioClip::RegisterLoaders");
    AudioSystem::Install();
}
