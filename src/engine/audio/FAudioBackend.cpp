/*
 * Plays clips on FAudio source voices, which mix through an optional tree of mixer group voices
 * into the listener's voice and then the mastering voice. Open comes first, since every voice
 * needs the engine, the output rate and the listener's voice it sets up. CreateVoice takes a
 * source voice from a pool or makes one, submits the clip and ends in Update, which compares each
 * setting with the last one sent and passes on only the differences. ReleaseVoice puts voices
 * without effects back in the pool and destroys the others. Offline, the device thread only hands
 * over FAudio's mixing step, and Render runs it on the caller's thread.
 */
#include "engine/audio/FAudioBackend.h"

#include <FAudio.h>
#include <FAudioFX.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/audio/AudioEffects.h"
#include "engine/audio/AudioFilters.h"
#include "engine/base/Debug.h"
#include "engine/math/Mathf.h"

namespace qm {
namespace {

constexpr uint32_t OUTPUT_CHANNELS = 2;
// Pooled voices resample up to this ratio; faster playbacks get voices of their own.
constexpr float POOLED_MAX_RATIO = 4.0f;
// Children mix before their parents.
constexpr uint32_t TOP_STAGE = 64;

// Offline rendering: the device thread's passes do nothing; Render runs the
// engine's own mixing step on the calling thread.
thread_local bool t_rendering = false;

bool IsLinear(AudioFilterKind k) { return k == AudioFilterKind::LowPass || k == AudioFilterKind::HighPass; }

// Where the low- and high-pass filters go. FAudio has two per voice: one
// before the effect chain and one on the send after it. Filters commute with
// the linear effects (echo, reverb, nearly chorus) but not with distortion,
// so a filter before the first distortion may take the voice's filter and one
// after the last the send's; any other runs as our own filter effect at its
// place in the chain.
struct FilterPlaces {
    AudioFilter* voice = nullptr;
    AudioFilter* send = nullptr;
};

// Without a distortion the first index stays at filterCount and the last at -1, so both searches
// cover the whole list. For low-pass, echo, distortion, high-pass both indices are 2: the low-pass
// takes the voice's filter, the high-pass the send's, and echo and distortion are left for the
// chain.
FilterPlaces PlaceFilters(const VoiceParams& params) {
    int firstDistortion = params.filterCount, lastDistortion = -1;
    for (int i = 0; i < params.filterCount; ++i)
        if (params.filters[i]->kind() == AudioFilterKind::Distortion) {
            firstDistortion = std::min(firstDistortion, i);
            lastDistortion = i;
        }
    FilterPlaces p;
    for (int i = 0; i < firstDistortion; ++i)
        if (IsLinear(params.filters[i]->kind())) {
            p.voice = params.filters[i];
            break;
        }
    // Searches from the end and skips the filter already placed, so a lone low-pass is not applied
    // twice. Of three linear filters without distortion, the middle one goes to the chain.
    for (int i = params.filterCount - 1; i > lastDistortion; --i)
        if (IsLinear(params.filters[i]->kind()) && params.filters[i] != p.voice) {
            p.send = params.filters[i];
            break;
        }
    return p;
}

// Records which filter component a built-in filter or a chain position was set from, and which
// version of its parameters FAudio last got. In the two built-in filter slots, effect stays null.
struct Slot {
    AudioFilter* filter = nullptr;
    AudioFilterKind kind = AudioFilterKind::Echo;
    uint32_t version = 0;
    float capacityMs = 0.0f;  // an echo's longest delay
    FAPO* effect = nullptr;   // our reference to the chain's effect
    int32_t id = 0;           // the filter's instance id: a new filter at a freed one's address is another

    // Only the filter passed in is dereferenced. The stored pointer is merely compared, because
    // its filter may have been destroyed since.
    bool Holds(const AudioFilter* f) const { return f && filter == f && id == f->GetInstanceID(); }
};

// One playing or pooled source voice, or the listener's submix voice in _listenerChain. The
// channel count, filter use and highest ratio are fixed when FAudio creates the voice, so
// NeedsRestart checks the last two against new parameters.
struct Voice {
    FAudioSourceVoice* source = nullptr;
    uint32_t channels = 1;
    bool useFilter = false;
    float maxRatio = POOLED_MAX_RATIO;
    std::shared_ptr<const AudioClipData> data;  // kept until FAudio is done with the buffer
    // What was last sent.
    float matrix[4] = {-1, -1, -1, -1};
    // The ratio as requested, before clamping; -1 stands for nothing sent yet, as in matrix.
    float ratio = -1.0f;
    bool running = false;
    bool loop = false;
    FAudioVoice* destination = nullptr;
    bool sendFilter = false;
    Slot voiceFilter, sendFilterSlot;
    Slot effects[VoiceParams::MAX_FILTERS];
    int effectCount = 0;
};

// Entries stay until the backend is destroyed, so a voice's destination pointer remains valid even
// after its group is gone.
struct GroupVoice {
    Ref<AudioMixerGroup> group;
    const AudioMixerGroup* key = nullptr;
    FAudioSubmixVoice* voice = nullptr;
    uint32_t version = 0;
};

// Turns a cutoff in Hz and a resonance Q into FAudio's coefficients, 2 sin(pi * cutoff / rate) and
// 1 / Q. At 48000 Hz a 5000 Hz cutoff gives about 0.643, and the 8000 Hz limit gives 1.0.
FAudioFilterParameters FilterParams(const AudioFilter* f, int32_t rate) {
    FAudioFilterParameters p{};
    float cutoff = 5000.0f, q = 1.0f;
    if (auto lp = dynamic_cast<const AudioLowPassFilter*>(f)) {
        p.Type = FAudioLowPassFilter;
        cutoff = lp->cutoffFrequency();
        q = lp->lowpassResonanceQ();
    } else if (auto hp = dynamic_cast<const AudioHighPassFilter*>(f)) {
        p.Type = FAudioHighPassFilter;
        cutoff = hp->cutoffFrequency();
        q = hp->highpassResonanceQ();
    }
    // FAudio's state-variable filter reaches up to a sixth of the sample rate.
    double w = 2.0 * std::sin(M_PI * std::min<double>(cutoff, rate / 6.0) / rate);
    p.Frequency = static_cast<float>(std::clamp(w, 0.0, double(FAUDIO_MAX_FILTER_FREQUENCY)));
    // The floor of 0.01 keeps a zero Q from dividing by zero. The upper clamp means that every Q
    // below 1 / FAUDIO_MAX_FILTER_ONEOVERQ sounds the same.
    p.OneOverQ = std::clamp(1.0f / std::max(q, 0.01f), 0.0f, FAUDIO_MAX_FILTER_ONEOVERQ);
    return p;
}

// Uses the same coefficients as the built-in filters, so a filter keeps its cutoff and resonance
// when PlaceFilters moves it into the chain.
FilterEffectParams FilterEffect(const AudioFilter* f, int32_t rate) {
    FAudioFilterParameters p = FilterParams(f, rate);
    return {p.Type == FAudioHighPassFilter ? 1 : 0, p.Frequency, p.OneOverQ};
}

// The reverb runs all wet; the wrapper adds the dry signal at the dry level,
// so the room's levels and the dry level act apart, each in millibels.
struct ReverbEffectParams {
    FAudioFXReverbParameters native;
    float dryGain;
};

ReverbEffectParams ReverbParams(const AudioReverbFilter& r) {
    FAudioFXReverbI3DL2Parameters i{};
    i.WetDryMix = 100.0f;
    i.Room = static_cast<int32_t>(r.room());
    i.RoomHF = static_cast<int32_t>(r.roomHF());
    i.RoomRolloffFactor = 0.0f;
    i.DecayTime = r.decayTime();
    i.DecayHFRatio = r.decayHFRatio();
    i.Reflections = static_cast<int32_t>(r.reflectionsLevel());
    i.ReflectionsDelay = r.reflectionsDelay();
    i.Reverb = static_cast<int32_t>(r.reverbLevel());
    i.ReverbDelay = r.reverbDelay();
    i.Diffusion = r.diffusion();
    i.Density = r.density();
    i.HFReference = r.hfReference();
    ReverbEffectParams p{};
    ReverbConvertI3DL2ToNative(&i, &p.native);
    // Millibels to linear gain: 0 gives 1.0, -600 about 0.5 and -2000 gives 0.1.
    p.dryGain = static_cast<float>(std::pow(10.0, r.dryLevel() / 2000.0));
    if (r.reverbPreset() == AudioReverbPreset::Off) {
        // The reverb's own dry path, untouched.
        p.native.WetDryMix = 0.0f;
        // The reverb now passes the dry signal itself, so the wrapper must add none or it would be
        // heard twice.
        p.dryGain = 0.0f;
    }
    return p;
}

EchoEffectParams EchoParams(const AudioEchoFilter& e) { return {e.delay(), e.decayRatio(), e.wetMix(), e.dryMix()}; }

ChorusEffectParams ChorusParams(const AudioChorusFilter& c) {
    ChorusEffectParams p;
    p.dryMix = c.dryMix();
    p.wetMix[0] = c.wetMix1();
    p.wetMix[1] = c.wetMix2();
    p.wetMix[2] = c.wetMix3();
    p.delayMs = c.delay();
    p.rateHz = c.rate();
    p.depth = c.depth();
    return p;
}

// Voices leave this class as void pointers to Voice and come back through ReleaseVoice. The
// destructor frees only pooled ones, so the caller has to release every voice before the backend
// goes.
class Backend final : public AudioBackend {
public:
    ~Backend() override;
    bool Open(bool offline, int32_t sampleRate, std::string& error);

    int32_t SampleRate() const override { return _rate; }
    uint32_t Quantum() const override { return _quantum; }
    void* CreateVoice(const AudioPlayback& play, const VoiceParams& params) override;
    void ReleaseVoice(void* voice) override;
    bool NeedsRestart(void* voice, const VoiceParams& params) const override;
    void Update(void* voice, const VoiceParams& params) override;
    void EndPush() override;
    bool Render(float* out, uint32_t frames) override;

private:
    static void FAUDIOCALL EngineProc(FAudioEngineCallEXT defaultProc, FAudio* audio, float* output, void* user);
    bool Check(uint32_t result, const char* what);
    FAudioVoice* Destination(const VoiceParams& params);
    FAudioVoice* GroupVoiceOf(AudioMixerGroup* group, int depth);
    bool Submit(Voice& v, const AudioPlayback& play, bool loop);
    void ApplyFilters(Voice& v, const VoiceParams& params);
    void ApplyChain(Voice& v, const VoiceParams& params);
    void BuildChain(Voice& v, AudioFilter* const* effects, int n);
    void SetListenerEffects(AudioFilter* const* filters, int count) override;
    void PushParameters(Voice& v);
    void ReleaseEffects(Voice& v);

    FAudio* _audio = nullptr;
    FAudioMasteringVoice* _master = nullptr;
    // Everything not bypassing the listener's effects mixes here, then goes to the master.
    FAudioSubmixVoice* _listener = nullptr;
    Voice _listenerChain;
    // The mastering voice's real input rate once Open has read it. Group voices and filter
    // coefficients are based on it, so it must be known before either is made.
    int32_t _rate = 48000;
    // Frames in one mixing pass, and the only length Render accepts.
    uint32_t _quantum = 480;
    bool _offline = false;
    // Written on FAudio's thread by EngineProc and read by Open and Render on theirs, hence
    // atomic.
    std::atomic<FAudioEngineCallEXT> _default{nullptr};
    // Voices in here have no effects and the pooled maximum ratio, but they may still have buffers
    // that FAudio has not let go of.
    std::vector<Voice*> _free[2][2];  // by channels - 1, filter use
    std::vector<GroupVoice> _groups;
    uint32_t _failures = 0;
};

// FAudio returns 0 for success. The count covers the whole backend: the first eight failures are
// logged, and later ones only return false.
bool Backend::Check(uint32_t result, const char* what) {
    if (result == 0) return true;
    // One line per kind of failure is enough to find it; the voice goes silent.
    if (_failures++ < 8) Debug::LogError(std::string("FAudio: ") + what + " failed (" + std::to_string(result) + ")");
    return false;
}

// FAudio calls this for each pass in place of its own mixing. On the device thread t_rendering is
// false, so nothing is mixed and clips do not advance between calls to Render.
void FAUDIOCALL Backend::EngineProc(FAudioEngineCallEXT defaultProc, FAudio* audio, float* output, void* user) {
    auto* self = static_cast<Backend*>(user);
    self->_default.store(defaultProc);
    if (t_rendering) defaultProc(audio, output);
}

// A failed step leaves its own pointer null and returns at once, so the destructor can tell what
// has to be torn down.
bool Backend::Open(bool offline, int32_t sampleRate, std::string& error) {
    _offline = offline;
    if (FAudioCreate(&_audio, 0, FAUDIO_DEFAULT_PROCESSOR) != 0 || !_audio) {
        error = "FAudio could not start";
        _audio = nullptr;
        return false;
    }
    // Installed before the mastering voice exists, so that even the first device pass goes through
    // EngineProc.
    if (offline) FAudio_SetEngineProcedureEXT(_audio, &Backend::EngineProc, this);
    uint32_t r = FAudio_CreateMasteringVoice(_audio, &_master, OUTPUT_CHANNELS,
                                             offline ? static_cast<uint32_t>(sampleRate) : FAUDIO_DEFAULT_SAMPLERATE, 0, 0,
                                             nullptr);
    if (r != 0 || !_master) {
        error = "no audio output device (" + std::to_string(r) + ")";
        _master = nullptr;
        return false;
    }
    FAudioVoiceDetails details{};
    FAudioVoice_GetVoiceDetails(_master, &details);
    // Read back because a device may run at another rate than FAudio's default.
    _rate = static_cast<int32_t>(details.InputSampleRate);
    uint32_t num = 0, den = 1;
    FAudio_GetProcessingQuantum(_audio, &num, &den);
    // The quantum comes as a fraction of a second: 1/100 at 48000 Hz is 480 frames. The product is
    // taken in 64 bits so that it cannot overflow before the division.
    _quantum = den > 0 ? static_cast<uint32_t>(static_cast<uint64_t>(num) * static_cast<uint64_t>(_rate) / den) : 480;
    if (_quantum == 0) _quantum = 480;
    FAudioSendDescriptor toMaster{0, _master};
    FAudioVoiceSends sends{1, &toMaster};
    // Stage 65 lies above every group's stage, so the listener's voice mixes after all that feeds
    // it.
    if (!Check(FAudio_CreateSubmixVoice(_audio, &_listener, OUTPUT_CHANNELS, static_cast<uint32_t>(_rate), 0, TOP_STAGE + 1,
                                        &sends, nullptr),
               "creating the listener's voice")) {
        error = "the listener's voice cannot be made";
        _listener = nullptr;
        return false;
    }
    // FAudio uses one struct for all voice types, so the submix voice fits here and BuildChain and
    // PushParameters can serve the listener as well.
    _listenerChain.source = _listener;
    _listenerChain.channels = OUTPUT_CHANNELS;
    if (offline) {
        // The mixing step is handed over with the device thread's first pass.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Render has nothing to run until EngineProc has stored the step. The deadline turns an
        // output that never makes a pass into an error instead of a hang.
        while (!_default.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!_default.load()) {
            error = "the output never started";
            return false;
        }
    }
    return true;
}

// Each voice is destroyed before the one it feeds: sources, groups, listener, master. GroupVoiceOf
// stores a parent before its child, so walking the groups backwards takes children first.
Backend::~Backend() {
    for (auto& byChannels : _free)
        for (auto& list : byChannels)
            for (Voice* v : list) {
                // Comes before the delete, because Voice::data keeps alive the samples that FAudio
                // may be reading.
                FAudioVoice_DestroyVoice(v->source);
                delete v;
            }
    for (auto it = _groups.rbegin(); it != _groups.rend(); ++it) FAudioVoice_DestroyVoice(it->voice);
    if (_listener) FAudioVoice_DestroyVoice(_listener);
    ReleaseEffects(_listenerChain);
    if (_master) FAudioVoice_DestroyVoice(_master);
    if (_audio) {
        FAudio_StopEngine(_audio);
        FAudio_Release(_audio);
    }
}

// Finds the group's submix voice or makes it, making missing parents first by recursion. A group
// without a parent feeds the listener's voice.
FAudioVoice* Backend::GroupVoiceOf(AudioMixerGroup* group, int depth) {
    for (GroupVoice& g : _groups)
        if (g.key == group && g.group.Get() == group) return g.voice;
    FAudioVoice* parent = _listener;
    if (group->parent() && depth < static_cast<int>(TOP_STAGE) - 1) parent = GroupVoiceOf(group->parent(), depth + 1);
    int groupDepth = 0;
    // The stage has to come from the distance to the root, not from depth, which counts recursion
    // steps and depends on which group was asked for. A root group gets stage 64, its child 63 and
    // a grandchild 62, so children mix first.
    for (const AudioMixerGroup* g = group->parent(); g && groupDepth < static_cast<int>(TOP_STAGE); g = g->parent()) ++groupDepth;
    FAudioSendDescriptor send{0, parent};
    FAudioVoiceSends sends{1, &send};
    FAudioSubmixVoice* voice = nullptr;
    if (!Check(FAudio_CreateSubmixVoice(_audio, &voice, OUTPUT_CHANNELS, static_cast<uint32_t>(_rate), 0,
                                        TOP_STAGE - static_cast<uint32_t>(groupDepth), &sends, nullptr),
               "creating a mixer group voice"))
        return _listener;
    FAudioVoice_SetVolume(voice, group->Gain(), FAUDIO_COMMIT_NOW);
    // Stored only on success. After a failure the sound goes straight to the listener without this
    // group's gain, and the next call tries again.
    _groups.push_back({Ref<AudioMixerGroup>(group), group, voice, group->version()});
    return voice;
}

// A group takes precedence: bypassListenerEffects counts only for voices without one, since group
// voices lead to the listener's voice.
FAudioVoice* Backend::Destination(const VoiceParams& params) {
    if (params.group) return GroupVoiceOf(params.group, 0);
    return params.bypassListenerEffects ? _master : _listener;
}

// Sends gains that changed since the last push. A group that no longer exists keeps the volume it
// last had.
void Backend::EndPush() {
    for (GroupVoice& g : _groups) {
        AudioMixerGroup* group = g.group.Get();
        if (group && group->version() != g.version) {
            g.version = group->version();
            FAudioVoice_SetVolume(g.voice, group->Gain(), FAUDIO_COMMIT_NOW);
        }
    }
}

// Queues the clip from play.position without copying its samples, so v.data must already hold
// them. Needs at least one frame, which CreateVoice checks.
bool Backend::Submit(Voice& v, const AudioPlayback& play, bool loop) {
    const AudioClipData& d = *play.data;
    const uint32_t bytes = static_cast<uint32_t>(d.samples.size() * sizeof(float));
    const auto* audio = reinterpret_cast<const uint8_t*>(d.samples.data());
    double frame = std::floor(play.position * d.frequency);
    // Seconds to frames: 1.5 s at 44100 Hz starts at frame 66150. A position at or past the end is
    // pulled back to the last frame, so that PlayBegin stays inside the buffer.
    uint32_t begin = static_cast<uint32_t>(std::clamp(frame, 0.0, static_cast<double>(d.frames - 1)));
    FAudioBuffer first{};
    first.AudioBytes = bytes;
    first.pAudioData = audio;
    first.PlayBegin = begin;
    // A looping clip leaves the end-of-stream mark off, because another buffer follows.
    first.Flags = loop ? 0 : FAUDIO_END_OF_STREAM;
    if (!Check(FAudioSourceVoice_SubmitSourceBuffer(v.source, &first, nullptr), "submitting a clip")) return false;
    if (loop) {
        // The rest of the first pass, then the whole clip round and round.
        FAudioBuffer rest{};
        rest.AudioBytes = bytes;
        rest.pAudioData = audio;
        // Loop begin and length stay zero, which means the whole buffer. A 2 s clip started at 1.5
        // s plays its last 0.5 s and then repeats from the top.
        rest.LoopCount = FAUDIO_LOOP_INFINITE;
        if (!Check(FAudioSourceVoice_SubmitSourceBuffer(v.source, &rest, nullptr), "submitting a loop")) return false;
    }
    return true;
}

// Returns null for an empty clip or when FAudio refuses the voice or its buffers. Pooled and new
// voices share everything from the reset of the last-sent values on.
void* Backend::CreateVoice(const AudioPlayback& play, const VoiceParams& params) {
    if (!play.data || play.data->frames <= 0) return nullptr;
    const AudioClipData& d = *play.data;
    const uint32_t channels = static_cast<uint32_t>(std::clamp(d.channels, 1, 2));
    const bool useFilter = PlaceFilters(params).voice != nullptr;
    // Rounding up to a power of two leaves room for the pitch to rise without a restart: a ratio
    // of 5 gives a voice that reaches 8. Exactly 4 still uses the pool.
    const float maxRatio = params.ratio > POOLED_MAX_RATIO
                               ? std::min(FAUDIO_MAX_FREQ_RATIO, std::exp2(std::ceil(std::log2(params.ratio))))
                               : POOLED_MAX_RATIO;
    Voice* v = nullptr;
    auto& pool = _free[channels - 1][useFilter ? 1 : 0];
    if (maxRatio == POOLED_MAX_RATIO) {
        for (size_t i = 0; i < pool.size(); ++i) {
            FAudioVoiceState state{};
            FAudioSourceVoice_GetState(pool[i]->source, &state, FAUDIO_VOICE_NOSAMPLESPLAYED);
            // A voice released a moment ago can still have buffers queued. Until they are gone its
            // old samples must stay alive and FAudio may refuse a new sample rate, so such a voice
            // is passed over.
            if (state.BuffersQueued == 0) {
                v = pool[i];
                // The last entry fills the gap, as the pool's order does not matter.
                pool[i] = pool.back();
                pool.pop_back();
                break;
            }
        }
    }
    if (v) {
        // Channel count and filter use already match through the choice of pool, so only the
        // clip's rate has to change. If that fails, a new voice is made instead.
        if (!Check(FAudioSourceVoice_SetSourceSampleRate(v->source, static_cast<uint32_t>(d.frequency)), "reusing a voice")) {
            FAudioVoice_DestroyVoice(v->source);
            delete v;
            v = nullptr;
        }
    }
    if (!v) {
        FAudioWaveFormatEx format{};
        format.wFormatTag = FAUDIO_FORMAT_IEEE_FLOAT;
        format.nChannels = static_cast<uint16_t>(channels);
        format.nSamplesPerSec = static_cast<uint32_t>(d.frequency);
        format.wBitsPerSample = 32;
        // Bytes per frame: a stereo frame is two 4-byte floats, 8 bytes, or 352800 bytes a second
        // at 44100 Hz.
        format.nBlockAlign = static_cast<uint16_t>(4 * channels);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        FAudioVoice* destination = Destination(params);
        FAudioSendDescriptor send{0, destination};
        FAudioVoiceSends sends{1, &send};
        FAudioSourceVoice* source = nullptr;
        if (!Check(FAudio_CreateSourceVoice(_audio, &source, &format, useFilter ? FAUDIO_VOICE_USEFILTER : 0, maxRatio,
                                            nullptr, &sends, nullptr),
                   "creating a voice"))
            return nullptr;
        v = new Voice();
        v->source = source;
        v->channels = channels;
        v->useFilter = useFilter;
        v->maxRatio = maxRatio;
        v->destination = destination;
    }
    // Replaces the clip of a reused voice, whose queue is empty by now, and comes before Submit
    // hands FAudio pointers into the new one.
    v->data = play.data;
    v->loop = params.loop;
    v->running = false;
    // Forgets what the previous clip sent, so that Update sends it all afresh. The destination and
    // sendFilter are kept, because the voice is still routed that way.
    v->ratio = -1.0f;
    std::fill(std::begin(v->matrix), std::end(v->matrix), -1.0f);
    v->voiceFilter = v->sendFilterSlot = Slot{};
    v->effectCount = 0;
    // Buffers go in before Update, which may start the voice.
    if (!Submit(*v, play, params.loop)) {
        ReleaseVoice(v);
        return nullptr;
    }
    Update(v, params);
    return v;
}

void Backend::ReleaseVoice(void* voice) {
    auto* v = static_cast<Voice*>(voice);
    if (!v) return;
    // Stopped first, because flushing a playing voice leaves its current buffer in the queue.
    FAudioSourceVoice_Stop(v->source, 0, FAUDIO_COMMIT_NOW);
    FAudioSourceVoice_FlushSourceBuffers(v->source);
    // Voices with effects are not reused: a chain is only built on a voice
    // without one, which keeps the effects' parameter hand-over simple.
    if (v->maxRatio != POOLED_MAX_RATIO || v->effectCount > 0) {
        FAudioVoice_DestroyVoice(v->source);
        ReleaseEffects(*v);
        delete v;
        return;
    }
    // The voice keeps its clip data while pooled, since FAudio may not have dropped the buffers
    // yet; CreateVoice replaces it on reuse.
    _free[v->channels - 1][v->useFilter ? 1 : 0].push_back(v);
}

// The effects of params in order, and whether a voice's chain holds just them.
int Effects(const VoiceParams& params, AudioFilter** out) {
    // Leaves out the filters that FAudio's own two take over. Echo, low-pass, distortion,
    // high-pass gives a chain of echo and distortion. The out array needs room for filterCount
    // entries.
    const FilterPlaces places = PlaceFilters(params);
    int n = 0;
    for (int i = 0; i < params.filterCount; ++i) {
        AudioFilter* f = params.filters[i];
        if (f != places.voice && f != places.send) out[n++] = f;
    }
    return n;
}

// Order counts, and two empty chains are the same. An echo built at 500 ms can be turned down to
// 300 ms by new parameters, but 700 ms makes the chains differ.
bool SameChain(const Voice& v, AudioFilter* const* effects, int n) {
    if (n != v.effectCount) return false;
    for (int i = 0; i < n; ++i) {
        if (!v.effects[i].Holds(effects[i])) return false;
        // An echo made longer than its line needs a new one.
        if (effects[i]->kind() == AudioFilterKind::Echo &&
            static_cast<AudioEchoFilter*>(effects[i])->delay() > v.effects[i].capacityMs)
            return false;
    }
    return true;
}

// True for changes that a live voice cannot take: filter use, a ratio above its maximum, looping,
// or another chain in place of an existing one. Ask before Update, because BuildChain overwrites
// the effect slots without releasing what they hold. A first chain on a voice without effects
// needs no restart.
bool Backend::NeedsRestart(void* voice, const VoiceParams& params) const {
    auto* v = static_cast<Voice*>(voice);
    const bool useFilter = PlaceFilters(params).voice != nullptr;
    AudioFilter* effects[VoiceParams::MAX_FILTERS];
    const int n = Effects(params, effects);
    // A chain is only ever built on a voice without one (see ReleaseVoice).
    const bool chainChange = v->effectCount > 0 && !SameChain(*v, effects, n);
    return useFilter != v->useFilter || params.ratio > v->maxRatio || params.loop != v->loop || chainChange;
}

// Sends a filter only when it or its version changed. The slot is filled only on success, so a
// failed call is repeated by the next Update.
void Backend::ApplyFilters(Voice& v, const VoiceParams& params) {
    const FilterPlaces places = PlaceFilters(params);
    AudioFilter* first = places.voice;
    if (v.useFilter && first && (!v.voiceFilter.Holds(first) || v.voiceFilter.version != first->version())) {
        FAudioFilterParameters p = FilterParams(first, _rate);
        if (Check(FAudioVoice_SetFilterParameters(v.source, &p, FAUDIO_COMMIT_NOW), "setting a filter"))
            v.voiceFilter = {first, first->kind(), first->version(), 0.0f, nullptr, first->GetInstanceID()};
    }
    AudioFilter* second = places.send;
    if (second && (!v.sendFilterSlot.Holds(second) || v.sendFilterSlot.version != second->version())) {
        FAudioFilterParameters p = FilterParams(second, _rate);
        // Addresses the send to v.destination, so Update must have routed the voice there with
        // FAUDIO_SEND_USEFILTER first.
        if (Check(FAudioVoice_SetOutputFilterParameters(v.source, v.destination, &p, FAUDIO_COMMIT_NOW), "setting a filter"))
            v.sendFilterSlot = {second, second->kind(), second->version(), 0.0f, nullptr, second->GetInstanceID()};
    }
    // Cleared while no filter is placed here, so the same filter coming back unchanged is sent
    // again.
    if (!second) v.sendFilterSlot = Slot{};
}

void Backend::ApplyChain(Voice& v, const VoiceParams& params) {
    AudioFilter* effects[VoiceParams::MAX_FILTERS];
    const int n = Effects(params, effects);
    if (SameChain(v, effects, n)) PushParameters(v);
    else BuildChain(v, effects, n);
}

// A new chain on a voice that has none.
void Backend::BuildChain(Voice& v, AudioFilter* const* effects, int n) {
    FAudioEffectDescriptor descriptors[VoiceParams::MAX_FILTERS];
    int made = 0;
    for (int i = 0; i < n; ++i) {
        FAPO* fapo = nullptr;
        uint32_t size = 0;
        switch (effects[i]->kind()) {
            case AudioFilterKind::Echo: {
                auto* echo = static_cast<AudioEchoFilter*>(effects[i]);
                // The current delay sets the length of the echo's line, kept below as the slot's
                // capacity for SameChain to check.
                fapo = CreateEchoEffect(EchoParams(*echo), echo->delay());
                size = sizeof(EchoEffectParams);
                break;
            }
            case AudioFilterKind::Reverb:
                Check(FAudioCreateReverb(&fapo, 0), "creating a reverb");
                fapo = fapo ? WrapWetEffect(fapo, sizeof(FAudioFXReverbParameters)) : nullptr;
                size = 0;  // wrapped already
                break;
            case AudioFilterKind::Chorus:
                fapo = CreateChorusEffect(ChorusParams(*static_cast<AudioChorusFilter*>(effects[i])));
                size = sizeof(ChorusEffectParams);
                break;
            case AudioFilterKind::Distortion:
                fapo = CreateDistortionEffect({static_cast<AudioDistortionFilter*>(effects[i])->distortionLevel()});
                size = sizeof(DistortionEffectParams);
                break;
            case AudioFilterKind::LowPass:
            case AudioFilterKind::HighPass:
                fapo = CreateFilterEffect(FilterEffect(effects[i], _rate));
                size = sizeof(FilterEffectParams);
                break;
        }
        // Size 0 marks the reverb, which WrapWetEffect has already wrapped.
        if (size > 0) fapo = WrapEffectParameters(fapo, size);
        // The chain ends at the first effect that cannot be made. Up to there made equals i, so
        // slots and descriptors line up.
        if (!fapo) break;
        // The effect starts enabled and puts out as many channels as it takes in, so the voice's
        // output matrix still fits.
        descriptors[made++] = {fapo, 1, v.channels};
        const float capacity =
            effects[i]->kind() == AudioFilterKind::Echo ? static_cast<AudioEchoFilter*>(effects[i])->delay() : 0.0f;
        // The slot keeps the reference gained by creating the effect until ReleaseEffects gives it
        // up; FAudio takes its own for the chain.
        v.effects[i] = {effects[i], effects[i]->kind(), 0, capacity, fapo, effects[i]->GetInstanceID()};
    }
    FAudioEffectChain chain{static_cast<uint32_t>(made), descriptors};
    // Parameters go in before the first pass.
    v.effectCount = made;
    // Walks the first effectCount slots, so the count has to be set before this call.
    PushParameters(v);
    bool ok = made > 0 && Check(FAudioVoice_SetEffectChain(v.source, &chain), "setting effects");
    if (!ok) ReleaseEffects(v);
}

// Unlike a voice's filters, all of these go into the chain, low- and high-pass included. The chain
// can also be replaced while the voice runs. The count must not exceed VoiceParams::MAX_FILTERS.
void Backend::SetListenerEffects(AudioFilter* const* filters, int count) {
    if (!_listener) return;
    if (SameChain(_listenerChain, filters, count)) {
        PushParameters(_listenerChain);
        return;
    }
    // Takes the old chain off the voice before our references to its effects are dropped.
    if (_listenerChain.effectCount > 0) FAudioVoice_SetEffectChain(_listener, nullptr);
    ReleaseEffects(_listenerChain);
    if (count > 0) BuildChain(_listenerChain, filters, count);
}

// Reads the filters through the stored pointers, so it may run only after SameChain has matched
// them to live filters or BuildChain has just stored them.
void Backend::PushParameters(Voice& v) {
    for (int i = 0; i < v.effectCount; ++i) {
        Slot& s = v.effects[i];
        if (s.version == s.filter->version()) continue;
        switch (s.kind) {
            case AudioFilterKind::Echo: {
                EchoEffectParams p = EchoParams(*static_cast<AudioEchoFilter*>(s.filter));
                PushEffectParameters(s.effect, &p, sizeof(p));
                break;
            }
            case AudioFilterKind::Reverb: {
                ReverbEffectParams r = ReverbParams(*static_cast<AudioReverbFilter*>(s.filter));
                // The wrapper gets the native parameters directly followed by the dry gain. They
                // are copied one by one because the struct may have padding between them.
                uint8_t bytes[sizeof(FAudioFXReverbParameters) + sizeof(float)];
                std::memcpy(bytes, &r.native, sizeof(r.native));
                std::memcpy(bytes + sizeof(r.native), &r.dryGain, sizeof(float));
                PushEffectParameters(s.effect, bytes, sizeof(bytes));
                break;
            }
            case AudioFilterKind::Chorus: {
                ChorusEffectParams p = ChorusParams(*static_cast<AudioChorusFilter*>(s.filter));
                PushEffectParameters(s.effect, &p, sizeof(p));
                break;
            }
            case AudioFilterKind::Distortion: {
                DistortionEffectParams p{static_cast<AudioDistortionFilter*>(s.filter)->distortionLevel()};
                PushEffectParameters(s.effect, &p, sizeof(p));
                break;
            }
            case AudioFilterKind::LowPass:
            case AudioFilterKind::HighPass: {
                FilterEffectParams p = FilterEffect(s.filter, _rate);
                PushEffectParameters(s.effect, &p, sizeof(p));
                break;
            }
        }
        s.version = s.filter->version();
    }
}

// Drops our references only. Zeroing the count keeps a second call from releasing them again.
void Backend::ReleaseEffects(Voice& v) {
    for (int i = 0; i < v.effectCount; ++i)
        if (v.effects[i].effect) v.effects[i].effect->Release(v.effects[i].effect);
    v.effectCount = 0;
}

// Routing comes first, because the matrix and the send filter belong to the current destination.
// Starting comes last, so that the first audible pass has every setting.
void Backend::Update(void* voice, const VoiceParams& params) {
    auto* v = static_cast<Voice*>(voice);
    FAudioVoice* destination = Destination(params);
    const bool sendFilter = PlaceFilters(params).send != nullptr;
    // Whether the send has a filter is part of its descriptor, so gaining or losing one means
    // routing again even to the same destination.
    if (destination != v->destination || sendFilter != v->sendFilter) {
        FAudioSendDescriptor send{sendFilter ? FAUDIO_SEND_USEFILTER : 0u, destination};
        FAudioVoiceSends sends{1, &send};
        if (Check(FAudioVoice_SetOutputVoices(v->source, &sends), "routing a voice")) {
            v->destination = destination;
            v->sendFilter = sendFilter;
            // The new send has neither the old filter settings nor the old matrix, so both are
            // marked unsent.
            v->sendFilterSlot = Slot{};
            std::fill(std::begin(v->matrix), std::end(v->matrix), -1.0f);
        }
    }
    if (!std::equal(std::begin(v->matrix), std::end(v->matrix), std::begin(params.matrix))) {
        float m[4];
        if (v->channels == 1) {
            // FAudio orders the matrix by output, then by source channel, so entries 0 and 2 take
            // the first channel to left and right. {0.8, 0, 0.3, 0} becomes {0.8, 0.3} for a mono
            // voice.
            m[0] = params.matrix[0];
            m[1] = params.matrix[2];
        } else {
            std::copy(std::begin(params.matrix), std::end(params.matrix), m);
        }
        if (Check(FAudioVoice_SetOutputMatrix(v->source, v->destination, v->channels, OUTPUT_CHANNELS, m, FAUDIO_COMMIT_NOW),
                  "setting a pan"))
            std::copy(std::begin(params.matrix), std::end(params.matrix), v->matrix);
    }
    if (params.ratio != v->ratio) {
        float ratio = std::clamp(params.ratio, FAUDIO_MIN_FREQ_RATIO, v->maxRatio);
        if (Check(FAudioSourceVoice_SetFrequencyRatio(v->source, ratio, FAUDIO_COMMIT_NOW), "setting a pitch"))
            v->ratio = params.ratio;
    }
    ApplyFilters(*v, params);
    ApplyChain(*v, params);
    if (params.running != v->running) {
        // Stop leaves the buffers queued, so a paused voice goes on from where it was.
        uint32_t r = params.running ? FAudioSourceVoice_Start(v->source, 0, FAUDIO_COMMIT_NOW)
                                    : FAudioSourceVoice_Stop(v->source, 0, FAUDIO_COMMIT_NOW);
        if (Check(r, "starting or pausing a voice")) v->running = params.running;
    }
}

// Makes exactly one quantum of interleaved stereo: 480 frames fill 960 floats. When it returns
// false, out is untouched.
bool Backend::Render(float* out, uint32_t frames) {
    if (!_offline || frames != _quantum) return false;
    FAudioEngineCallEXT proc = _default.load();
    if (!proc) return false;
    // Cleared so that a pass with nothing to mix gives silence.
    std::fill(out, out + static_cast<size_t>(frames) * OUTPUT_CHANNELS, 0.0f);
    t_rendering = true;
    proc(_audio, out);
    t_rendering = false;
    return true;
}

}  // namespace

// When Open fails, the half-open backend is destroyed here and error holds the reason.
std::unique_ptr<AudioBackend> CreateFAudioBackend(bool offline, int32_t sampleRate, std::string& error) {
    auto backend = std::make_unique<Backend>();
    if (!backend->Open(offline, sampleRate, error)) return nullptr;
    return backend;
}

}  // namespace qm
