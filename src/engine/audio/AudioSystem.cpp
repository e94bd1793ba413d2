/*
 * Runs playback as two separate steps over the registered sources: Advance moves the clocks, and
 * Push turns source and listener state into voice parameters for the backend. In a normal run the
 * frame hooks call Advance at the frame start and Push at the end of the frame; offline, Render
 * calls Push, mixes one quantum and then advances by the same time. The playback state lives in
 * the sources, so voices can be dropped and made again without losing a position. Push stores the
 * doppler ratio in each playing source and Advance reads it back, which keeps clock and voice at
 * the same speed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSpatial.h"
#include "engine/audio/FAudioBackend.h"
#include "engine/base/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace qm {
namespace {

// Kept apart from Get so that the hooks and Shutdown can look for the system without creating it.
std::unique_ptr<AudioSystem>& Instance() {
    static std::unique_ptr<AudioSystem> system;
    return system;
}

// An empty variable counts as unset. Without a value to compare, any text counts as set, so CI=0
// does too.
bool EnvSet(const char* name, const char* value = nullptr) {
    const char* v = std::getenv(name);
    if (!v || !*v) return false;
    return !value || std::string(v) == value;
}

// The listener's pose and movement between pushes.
struct ListenerState {
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    Vector3 velocity;
    Vector3 last;
    // False until the first push, which has no earlier position to derive a velocity from.
    bool hasLast = false;
};
ListenerState g_listener;

}  // namespace

AudioSystem& AudioSystem::Get() {
    auto& s = Instance();
    // The constructor is private, so std::make_unique could not call it.
    if (!s) s.reset(new AudioSystem());
    return *s;
}

AudioSystem::AudioSystem() { AudioClip::RegisterLoaders(); }

void AudioSystem::Install() {
    EngineHooks::frameStart.EnsureSubscribed(&AudioSystem::OnFrameStart, EngineHooks::AUDIO_CLOCKS_PLACE);
    EngineHooks::endOfFrame.EnsureSubscribed(&AudioSystem::OnEndOfFrame, EngineHooks::AUDIO_VOICES_PLACE);
    EngineHooks::shutdown.EnsureSubscribed(&AudioSystem::OnShutdown);
}

// Read only when a backend is chosen, so a change after that waits until Shutdown clears the
// choice. StartOfflineRender does not consult it.
void AudioSystem::SetHeadless(bool headless) { Get()._headless = headless; }

AudioOutput AudioSystem::Output() {
    AudioSystem& s = Get();
    // Asking for the output makes the choice, so this call can open a device.
    s.EnsureBackend();
    return s._output;
}

int32_t AudioSystem::OutputSampleRate() {
    AudioSystem& s = Get();
    // Unlike Output, this does not choose a backend; before one exists the answer is 48000.
    return s._backend ? s._backend->SampleRate() : 48000;
}

void AudioSystem::EnsureBackend() {
    if (_chosen) return;
    // Set before the attempt, so a device that fails to open is not tried again on every push.
    _chosen = true;
    if (_headless || EnvSet("SDL_AUDIODRIVER", "dummy") || EnvSet("CI")) {
        _output = AudioOutput::Silent;
        return;
    }
    std::string error;
    _backend = CreateFAudioBackend(false, 0, error);
    if (_backend) {
        _output = AudioOutput::Device;
    } else {
        _output = AudioOutput::Silent;
        Debug::Log("Audio: " + error + "; playing silently");
    }
}

// Clears only the voice handles. Active flags, positions and delays stay, so the next Push with a
// backend gives the playbacks new voices where their clocks stand. It must run before the backend
// is destroyed, since the handles belong to it.
void AudioSystem::DropAllVoices() {
    for (AudioSource* src : _sources) {
        auto drop = [&](AudioPlayback& p) {
            if (p.voice && _backend) _backend->ReleaseVoice(p.voice);
            p.voice = nullptr;
        };
        drop(src->mainPlayback());
        for (auto& p : src->oneShots()) drop(p);
    }
    _voices = 0;
}

bool AudioSystem::StartOfflineRender(int32_t sampleRate) {
    AudioSystem& s = Get();
    // Playbacks keep going; their voices come back on the new backend.
    s.DropAllVoices();
    s._backend.reset();
    // Marks the choice as made, also if creation fails below, so that EnsureBackend does not open
    // a device in its place.
    s._chosen = true;
    std::string error;
    s._backend = CreateFAudioBackend(true, std::clamp(sampleRate, 8000, 192000), error);
    if (!s._backend) {
        Debug::LogError("Audio: offline rendering cannot start: " + error);
        s._output = AudioOutput::Silent;
        return false;
    }
    s._output = AudioOutput::Offline;
    return true;
}

bool AudioSystem::Render(float seconds, std::vector<float>& out) {
    AudioSystem& s = Get();
    out.clear();
    if (s._output != AudioOutput::Offline || !s._backend || !std::isfinite(seconds) || seconds <= 0.0f ||
        seconds > MAX_RENDER_SECONDS)
        return false;
    const uint32_t q = s._backend->Quantum();
    const double rate = s._backend->SampleRate();
    // Whole engine steps; a float's rounding error does not add one.
    const auto steps = static_cast<size_t>(std::ceil(static_cast<double>(seconds) * rate / q - 1e-4));
    out.assign(steps * q * 2, 0.0f);
    const double dt = q / rate;
    for (size_t i = 0; i < steps; ++i) {
        // Push comes first so that voices exist and carry current gains before the mix; the clocks
        // then move by exactly the time mixed.
        s.Push(static_cast<float>(dt));
        if (!s._backend->Render(out.data() + i * q * 2, q)) return false;
        s.Advance(dt);
    }
    return true;
}

// The instance survives with its registered sources, headless flag and voice limit, so a later
// Push can choose a backend and carry on.
void AudioSystem::Shutdown() {
    auto& inst = Instance();
    if (!inst) return;
    inst->DropAllVoices();
    inst->_backend.reset();
    inst->_chosen = false;
    inst->_output = AudioOutput::Silent;
}

void AudioSystem::OnShutdown() {
    Shutdown();
    // A negative time tells the next OnFrameStart that there is no earlier frame to measure from.
    // The listener's statics are reset here as well because they live outside the instance.
    if (auto& inst = Instance()) inst->_lastRealtime = -1.0;
    AudioListener::_pause = false;
    AudioListener::_volume = 1.0f;
    g_listener = ListenerState{};
}

// Clocks follow real time, uncapped: a device keeps playing through a long
// frame, so the clocks must not fall behind it.
void AudioSystem::OnFrameStart() {
    if (!Instance()) return;  // nothing has used audio yet
    AudioSystem& s = *Instance();
    const double now = Time::realtimeSinceStartupAsDouble();
    double dt = s._lastRealtime < 0.0 ? Time::unscaledDeltaTime() : now - s._lastRealtime;
    // Recorded offline too, although Render alone moves the clocks then, so that time spent
    // offline is not added in one jump after leaving that mode.
    s._lastRealtime = now;
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    if (s._output != AudioOutput::Offline) s.Advance(dt);
}

void AudioSystem::OnEndOfFrame() {
    if (auto& inst = Instance()) inst->Push(Time::unscaledDeltaTime());
}

// The list holds a bare pointer, so a source must be removed before it is destroyed. systemIndex
// doubles as the registered mark, which makes a second Add do nothing.
void AudioSystem::Add(AudioSource* source) {
    if (source->systemIndex >= 0) return;
    source->systemIndex = static_cast<int32_t>(_sources.size());
    _sources.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    if (source->systemIndex < 0) return;
    // This frees the voices of finished playbacks; the loop below takes those still active.
    ReleaseVoices(source);
    auto drop = [&](AudioPlayback& p) {
        if (p.voice && _backend) _backend->ReleaseVoice(p.voice), --_voices;
        p.voice = nullptr;
    };
    drop(source->mainPlayback());
    for (auto& p : source->oneShots()) drop(p);
    const auto i = static_cast<size_t>(source->systemIndex);
    // The last source fills the gap, so removal takes constant time but changes the order:
    // removing index 1 of 4 moves index 3 to 1. The removed source's index is cleared last,
    // because it may itself be the one moved. Neither Add nor Remove may run while Advance or Push
    // walks the list.
    _sources[i] = _sources.back();
    _sources[i]->systemIndex = static_cast<int32_t>(i);
    _sources.pop_back();
    source->systemIndex = -1;
    source->hasLastPosition = false;
}

void AudioSystem::ReleaseVoices(AudioSource* source) {
    auto drop = [&](AudioPlayback& p) {
        // Active playbacks keep their voices, so this can be called while the source still plays
        // something else.
        if (!p.active && p.voice) {
            if (_backend) _backend->ReleaseVoice(p.voice), --_voices;
            p.voice = nullptr;
        }
    };
    drop(source->mainPlayback());
    for (auto& p : source->oneShots()) drop(p);
}

void AudioSystem::Advance(double dt) {
    if (!(dt > 0.0)) return;
    const bool listenerPaused = AudioListener::pause();
    for (AudioSource* source : _sources) {
        if (source->isPaused() || (listenerPaused && !source->ignoreListenerPause())) continue;
        // The same product and limits as params.ratio in Push, so the clock keeps pace with what
        // the voice plays.
        const double ratio = std::clamp(static_cast<double>(source->pitch()) * source->doppler,
                                        double(AudioSource::MIN_PITCH), double(AudioSource::MAX_PITCH));
        auto step = [&](AudioPlayback& p, bool loop) {
            if (!p.active) return;
            double t = dt;
            if (p.delay > 0.0f) {
                if (t < p.delay) {
                    p.delay -= static_cast<float>(t);
                    return;
                }
                // The delay runs in real time, unaffected by pitch, and what is left of the step
                // goes into the clip. A delay of 0.02 s in a 0.05 s step at ratio 2 leaves
                // position 0.06.
                t -= p.delay;
                p.delay = 0.0f;
            }
            p.position += t * ratio;
            const double length = p.Length();
            if (p.position < length) return;
            // A step can span several loops: position 4.5 in a 2 s clip becomes 0.5. A playback
            // without data has length 0 and ends here even when looping, which also keeps fmod
            // from dividing by zero.
            if (loop && length > 0.0) {
                p.position = std::fmod(p.position, length);
            } else {
                p.active = false;
                p.position = 0.0;
            }
        };
        step(source->mainPlayback(), source->loop());
        for (AudioPlayback& p : source->oneShots()) step(p, false);
        ReleaseVoices(source);
    }
}

void AudioSystem::Push(float dt) {
    if (_sources.empty()) return;
    bool any = false;
    for (AudioSource* s : _sources) any = any || s->isPlaying() || s->mainPlayback().active;
    // A backend is chosen only once something plays, so registering silent sources does not open a
    // device.
    if (any) EnsureBackend();

    AudioListener* listener = AudioListener::Current();
    if (listener) {
        Transform* t = listener->transform();
        g_listener.position = t->position();
        g_listener.rotation = t->rotation();
    } else {
        g_listener.position = Vector3();
        g_listener.rotation = Quaternion::identity;
    }
    // Taken before last is overwritten. When dt is 0 the previous velocity stays in use.
    if (g_listener.hasLast && dt > 0.0f) g_listener.velocity = (g_listener.position - g_listener.last) / dt;
    g_listener.last = g_listener.position;
    g_listener.hasLast = true;

    const bool listenerPaused = AudioListener::pause();
    if (_backend) {
        _backend->BeginPush();
        AudioFilter* filters[VoiceParams::MAX_FILTERS];
        int count = 0;
        if (listener)
            for (Component* c : listener->gameObject()->components()) {
                auto* f = dynamic_cast<AudioFilter*>(c);
                // Filters are gathered anew on each push, in component order; those beyond
                // MAX_FILTERS are left out.
                if (f && f->isActiveAndEnabled() && count < VoiceParams::MAX_FILTERS) filters[count++] = f;
            }
        _backend->SetListenerEffects(filters, count);
    }
    // Entries point into the sources' playbacks, so no one-shot list may grow or shrink before the
    // last loop of this push is done.
    _wanted.clear();
    for (AudioSource* source : _sources) {
        AudioPlayback& main = source->mainPlayback();
        bool playing = main.active;
        for (const AudioPlayback& p : source->oneShots()) playing = playing || p.active;
        if (!playing) {
            // Forgets the position while silent, so a source moved between two sounds does not
            // start the next one with a false doppler velocity.
            source->hasLastPosition = false;
            continue;
        }
        VoiceParams params;
        const Vector3 position = source->transform()->position();
        const float blend = source->spatialBlend();
        float gain = source->mute() ? 0.0f : source->volume();
        if (!source->ignoreListenerVolume()) gain *= AudioListener::volume();
        StereoGains g2 = AudioSpatial::Pan(source->panStereo());
        // The 2D share goes in first and the 3D share is added below. At blend 0.5 with centred
        // pans and a rolloff of 0.25, each side gets 0.5 + 0.5 * 0.25 = 0.625.
        float left = g2.left * (1.0f - blend), right = g2.right * (1.0f - blend);
        float doppler = 1.0f;
        if (blend > 0.0f) {
            const float distance = (position - g_listener.position).magnitude();
            const float roll = AudioSpatial::Rolloff(source->rolloffMode(), distance, source->minDistance(),
                                                     source->maxDistance(), source->customRolloffCurve());
            StereoGains g3 = AudioSpatial::Pan(
                AudioSpatial::PanFromListener(g_listener.position, g_listener.rotation, position, source->spread()));
            left += blend * roll * g3.left;
            right += blend * roll * g3.right;
            if (source->dopplerLevel() > 0.0f && source->hasLastPosition && dt > 0.0f) {
                const Vector3 velocity = (position - source->lastPosition) / dt;
                const float d = AudioSpatial::Doppler(position, velocity, g_listener.position, g_listener.velocity,
                                                      source->dopplerLevel());
                // Blends the shift around 1: a ratio of 1.2 at blend 0.5 becomes 1.1.
                doppler = 1.0f + (d - 1.0f) * blend;
            }
        }
        source->lastPosition = position;
        source->hasLastPosition = true;
        source->doppler = doppler;
        params.ratio = std::clamp(source->pitch() * doppler, AudioSource::MIN_PITCH, AudioSource::MAX_PITCH);
        // A held source still asks for a voice and counts towards the limit; the voice is just
        // told not to run.
        params.running = !source->isPaused() && !(listenerPaused && !source->ignoreListenerPause());
        params.group = source->outputAudioMixerGroup();
        params.bypassListenerEffects = source->bypassListenerEffects();
        if (!source->bypassEffects()) {
            for (Component* c : source->gameObject()->components()) {
                auto* f = dynamic_cast<AudioFilter*>(c);
                if (f && f->isActiveAndEnabled() && params.filterCount < VoiceParams::MAX_FILTERS)
                    params.filters[params.filterCount++] = f;
            }
        }
        auto sync = [&](AudioPlayback& p, bool loop) {
            // A delayed playback gets no voice until Advance has used up its delay.
            if (!p.active || p.delay > 0.0f) return;
            params.loop = loop;
            const float g = gain * p.volumeScale;
            params.matrix[0] = left * g;
            params.matrix[1] = 0.0f;
            // params is shared by the source's main playback and its one-shots, so this entry must
            // be cleared each time; otherwise a mono clip's right gain would carry over to a
            // stereo clip synced after it.
            params.matrix[2] = 0.0f;
            params.matrix[3] = right * g;
            if (p.data && p.data->channels == 1) params.matrix[2] = right * g;
            if (!_backend) {
                p.restart = false;
                return;
            }
            // Copies params, so later playbacks of the source can overwrite it. Audibility is the
            // louder side's gain, which puts a muted source last within its priority.
            _wanted.push_back({&p, params, source->priority(), std::max(left, right) * g, _wanted.size()});
        };
        sync(main, source->loop());
        for (AudioPlayback& p : source->oneShots()) sync(p, false);
    }
    // Over the limit, the most important and loudest playbacks get voices;
    // the others go on silently and get a voice again when there is room.
    size_t real = _wanted.size();
    if (real > _maxRealVoices) {
        real = _maxRealVoices;
        // std::sort allocates nothing; the order of arrival breaks ties.
        std::sort(_wanted.begin(), _wanted.end(), [](const Wanted& a, const Wanted& b) {
            if (a.priority != b.priority) return a.priority < b.priority;
            if (a.audibility != b.audibility) return a.audibility > b.audibility;
            return a.order < b.order;
        });
    }
    for (size_t i = 0; i < _wanted.size(); ++i) {
        AudioPlayback& p = *_wanted[i].play;
        if (i < real) {
            Sync(p, _wanted[i].params);
        } else if (p.voice) {
            // The backend needs no check here, because entries are added to _wanted only when
            // there is one.
            _backend->ReleaseVoice(p.voice);
            p.voice = nullptr;
            --_voices;
        }
    }
    if (_backend) _backend->EndPush();
}

// Takes effect at the next Push; 0 leaves all playbacks silent with their clocks running.
void AudioSystem::SetMaxRealVoices(size_t count) { Get()._maxRealVoices = count; }

size_t AudioSystem::MaxRealVoices() { return Get()._maxRealVoices; }

void AudioSystem::Sync(AudioPlayback& play, const VoiceParams& params) {
    if (!_backend) {
        play.restart = false;
        return;
    }
    // A voice that cannot take the new parameters is released and made again in the same push.
    if (play.voice && (play.restart || _backend->NeedsRestart(play.voice, params))) {
        _backend->ReleaseVoice(play.voice);
        play.voice = nullptr;
        --_voices;
    }
    play.restart = false;
    if (!play.voice) {
        play.voice = _backend->CreateVoice(play, params);
        // If no voice could be made, the handle stays null and the next Push tries again.
        if (play.voice) ++_voices;
        return;
    }
    _backend->Update(play.voice, params);
}

}  // namespace qm
