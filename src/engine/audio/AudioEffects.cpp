/*
 * Implements echo, chorus, distortion and filter effects on FAudio's FAPOBase, plus a wrapper that
 * carries parameter changes over to the mixing thread. Create builds an effect around three
 * parameter blocks; Lock then takes the channel count and sample rate and sizes the history
 * buffer, without which the delay and filter effects pass sound through unchanged. A pass reads
 * the current parameters and rewrites the samples in the input buffer. The wrapper holds pushed
 * parameters in a pending copy, sets them on the inner effect at the start of a pass, and can add
 * the dry input back afterwards.
 */
#include "engine/audio/AudioEffects.h"

#include <FAPOBase.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace qm {
namespace {

constexpr double TWO_PI = 6.283185307179586;
// Longest chorus delay (100 ms swept by a depth of 1) with room to spare.
constexpr double CHORUS_MAX_SECONDS = 0.25;

// The id becomes the last byte of the class id, the one part of it that differs between the
// effects, and picks the name. The structure starts zeroed, which also terminates the copied name.
FAPORegistrationProperties MakeProperties(uint8_t id) {
    FAPORegistrationProperties p{};
    p.clsid.Data1 = 0x716d6178u;  // "qmax"
    p.clsid.Data4[7] = id;
    const char* name = id == 1 ? "Chorus" : id == 2 ? "Distortion" : id == 3 ? "Echo" : "Filter";
    for (size_t i = 0; name[i]; ++i) p.FriendlyName[i] = static_cast<int16_t>(name[i]);
    p.MajorVersion = 1;
    p.Flags = FAPOBASE_DEFAULT_FLAG;
    p.MinInputBufferCount = p.MaxInputBufferCount = 1;
    p.MinOutputBufferCount = p.MaxOutputBufferCount = 1;
    return p;
}

const FAPORegistrationProperties CHORUS_PROPERTIES = MakeProperties(1);
const FAPORegistrationProperties ECHO_PROPERTIES = MakeProperties(3);
const FAPORegistrationProperties FILTER_PROPERTIES = MakeProperties(4);
const FAPORegistrationProperties DISTORTION_PROPERTIES = MakeProperties(2);

// FAPOBase must come first: FAudio hands the object back as an FAPOBase*.
template <class P>
struct Effect {
    FAPOBase base;
    // Handed to CreateFAPOBase as one run of bytes, so the three must stay adjacent and P must be
    // plain data. Create fills them all, so the first pass has valid parameters before any are
    // set.
    P blocks[3];
    uint32_t channels = 1;
    uint32_t rate = 48000;
    // The echo keeps its repeats here in the same layout, channel c of frame i at i * channels +
    // c. The filter keeps two floats per channel instead, and the distortion leaves it empty.
    std::vector<float> line;  // chorus delay lines, one per channel, interleaved
    size_t lineFrames = 0;
    size_t write = 0;
    double phase = 0.0;
    double lineSeconds = CHORUS_MAX_SECONDS;
};

template <class P>
void FAPOCALL Destroy(void* fapo) {
    delete static_cast<Effect<P>*>(fapo);
}

// History is allocated and cleared here, so the passes need no allocation and a new lock drops old
// echoes. If the base refuses the format, its error is returned and channels, rate and line stay
// as they were.
template <class P>
uint32_t FAPOCALL Lock(void* fapo, uint32_t inCount, const FAPOLockForProcessBufferParameters* in, uint32_t outCount,
                       const FAPOLockForProcessBufferParameters* out) {
    auto* fx = static_cast<Effect<P>*>(fapo);
    uint32_t r = FAPOBase_LockForProcess(&fx->base, inCount, in, outCount, out);
    if (r != 0 || inCount < 1) return r;
    fx->channels = std::max<uint32_t>(1, in[0].pFormat->nChannels);
    fx->rate = std::max<uint32_t>(1, in[0].pFormat->nSamplesPerSec);
    if constexpr (std::is_same_v<P, FilterEffectParams>) {
        fx->line.assign(2 * static_cast<size_t>(fx->channels), 0.0f);  // low and band state per channel
    } else if constexpr (!std::is_same_v<P, DistortionEffectParams>) {
        // The two extra frames keep lineFrames - 2 and lineFrames - 1 in the block functions from
        // wrapping below zero. At 48000 Hz the chorus's 0.25 s gives 12002 frames, an echo line of
        // 500 ms 24002.
        fx->lineFrames = static_cast<size_t>(fx->rate * fx->lineSeconds) + 2;
        fx->line.assign(fx->lineFrames * fx->channels, 0.0f);
        fx->write = 0;
    }
    return 0;
}

// What the delay and filter effects share: an enabled effect that is ready
// runs `block` over the samples (a silent buffer read as zeros) and marks them
// valid; otherwise the buffer passes through as it came.
template <class P, bool (*Ready)(const Effect<P>&), void (*Block)(Effect<P>*, const P*, float*, uint32_t)>
void FAPOCALL ProcessBlock(void* fapo, uint32_t, const FAPOProcessBufferParameters* in, uint32_t,
                           FAPOProcessBufferParameters* out, int32_t enabled) {
    auto* fx = static_cast<Effect<P>*>(fapo);
    const auto* p = reinterpret_cast<const P*>(FAPOBase_BeginProcess(&fx->base));
    auto* buf = static_cast<float*>(in[0].pBuffer);
    const uint32_t n = in[0].ValidFrameCount;
    if (enabled && Ready(*fx)) {
        // Silence is still processed, since the delay line or filter state may hold sound that has
        // yet to ring out. The contents of a buffer flagged silent cannot be relied on, hence the
        // zeros.
        if (in[0].BufferFlags == FAPO_BUFFER_SILENT) std::fill(buf, buf + static_cast<size_t>(n) * fx->channels, 0.0f);
        Block(fx, p, buf, n);
        out[0].BufferFlags = FAPO_BUFFER_VALID;
    } else {
        out[0].BufferFlags = in[0].BufferFlags;
    }
    out[0].ValidFrameCount = n;
    FAPOBase_EndProcess(&fx->base);
}

bool ChorusReady(const Effect<ChorusEffectParams>& fx) { return fx.lineFrames > 0; }
void ChorusBlock(Effect<ChorusEffectParams>* fx, const ChorusEffectParams* p, float* buf, uint32_t n) {
    const uint32_t ch = fx->channels;
    const double step = TWO_PI * p->rateHz / fx->rate;
    const double base = p->delayMs * 0.001 * fx->rate;
    const double maxDelay = static_cast<double>(fx->lineFrames - 2);
    // The three taps' sines, 120 degrees apart, by rotating one phasor
    // from the block's exact start (no drift across blocks).
    const double rc = std::cos(step), rs = std::sin(step);
    // Cosine and sine of 120 degrees: sin(a + 120) is sin a * c120 + cos a * s120, and the third
    // tap flips the second sign to get a - 120.
    const double c120 = -0.5, s120 = 0.8660254037844386;
    double sn = std::sin(fx->phase), cs = std::cos(fx->phase);
    const float lineFrames = static_cast<float>(fx->lineFrames);
    for (uint32_t i = 0; i < n; ++i) {
        const float lfo[3] = {static_cast<float>(sn), static_cast<float>(sn * c120 + cs * s120),
                              static_cast<float>(sn * c120 - cs * s120)};
        // Each tap's read position, shared by the channels.
        size_t i0[3], i1[3];
        float frac[3];
        for (int t = 0; t < 3; ++t) {
            // At least one frame back, so a tap never leans on a frame not yet written, and at
            // most lineFrames - 2, so it does not run round onto the newest one.
            const float d = std::clamp(static_cast<float>(base) * (1.0f + p->depth * lfo[t]), 1.0f,
                                       static_cast<float>(maxDelay));
            float pos = static_cast<float>(fx->write) - d;
            if (pos < 0.0f) pos += lineFrames;
            // Rounding in float can bring pos up to lineFrames itself. Then i0 stays on the last
            // frame and frac becomes 1, so the value comes from frame 0 through i1, where the
            // wrapped position lies.
            i0[t] = std::min(static_cast<size_t>(pos), fx->lineFrames - 1);
            i1[t] = i0[t] + 1 == fx->lineFrames ? 0 : i0[t] + 1;
            frac[t] = pos - static_cast<float>(i0[t]);
        }
        for (uint32_t c = 0; c < ch; ++c) {
            float& sample = buf[static_cast<size_t>(i) * ch + c];
            const float x = sample;
            fx->line[fx->write * ch + c] = x;
            float wet = 0.0f;
            for (int t = 0; t < 3; ++t) {
                const float a = fx->line[i0[t] * ch + c], b = fx->line[i1[t] * ch + c];
                wet += p->wetMix[t] * (a + (b - a) * frac[t]);
            }
            sample = p->dryMix * x + wet;
        }
        fx->write = fx->write + 1 == fx->lineFrames ? 0 : fx->write + 1;
        const double s2 = sn * rc + cs * rs;
        cs = cs * rc - sn * rs;
        sn = s2;
    }
    fx->phase = std::fmod(fx->phase + step * n, TWO_PI);
}

bool EchoReady(const Effect<EchoEffectParams>& fx) { return fx.lineFrames > 2; }
void EchoBlock(Effect<EchoEffectParams>* fx, const EchoEffectParams* p, float* buf, uint32_t n) {
    const uint32_t ch = fx->channels;
    // Rounded to whole frames: 500 ms at 48000 Hz is 24000. The clamp to 1 .. lineFrames - 1 keeps
    // the read frame apart from the one being written.
    const size_t delay = std::clamp<size_t>(static_cast<size_t>(p->delayMs * 0.001 * fx->rate + 0.5), 1,
                                            fx->lineFrames - 1);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t read = fx->write >= delay ? fx->write - delay : fx->write + fx->lineFrames - delay;
        for (uint32_t c = 0; c < ch; ++c) {
            float x = buf[static_cast<size_t>(i) * ch + c];
            float d = fx->line[read * ch + c];
            // Feeding the delayed sample back is what repeats the echo: with decay 0.5 and both
            // mixes 1, a click of 1 comes out as 1, then as 1, 0.5 and 0.25 one delay apart. The
            // mixes stay outside the loop and do not change how fast it fades.
            fx->line[fx->write * ch + c] = x + p->decay * d;
            buf[static_cast<size_t>(i) * ch + c] = p->dryMix * x + p->wetMix * d;
        }
        fx->write = fx->write + 1 == fx->lineFrames ? 0 : fx->write + 1;
    }
}

bool FilterReady(const Effect<FilterEffectParams>& fx) { return fx.line.size() >= 2 * static_cast<size_t>(fx.channels); }
void FilterBlock(Effect<FilterEffectParams>* fx, const FilterEffectParams* p, float* buf, uint32_t n) {
    const uint32_t ch = fx->channels;
    const float f = p->frequency, q = p->oneOverQ;
    for (uint32_t c = 0; c < ch; ++c) {
        float low = fx->line[2 * c], band = fx->line[2 * c + 1];
        for (uint32_t i = 0; i < n; ++i) {
            float& x = buf[static_cast<size_t>(i) * ch + c];
            // The order matters: low moves by the previous band, high uses the new low, and band
            // takes in the new high. With frequency and oneOverQ both 1, a constant input of 1
            // from rest gives lows of 0, 1, 1 and highs of 1, -1, 0.
            low += f * band;
            const float high = x - low - q * band;
            band += f * high;
            x = p->highPass ? high : low;
        }
        fx->line[2 * c] = low;
        fx->line[2 * c + 1] = band;
    }
}

void FAPOCALL ProcessDistortion(void* fapo, uint32_t, const FAPOProcessBufferParameters* in, uint32_t,
                                FAPOProcessBufferParameters* out, int32_t enabled) {
    auto* fx = static_cast<Effect<DistortionEffectParams>*>(fapo);
    const auto* p = reinterpret_cast<const DistortionEffectParams*>(FAPOBase_BeginProcess(&fx->base));
    auto* buf = static_cast<float*>(in[0].pBuffer);
    const size_t count = static_cast<size_t>(in[0].ValidFrameCount) * fx->channels;
    if (enabled && in[0].BufferFlags != FAPO_BUFFER_SILENT) {
        // Level 1 would divide by zero, so it stops at 0.99, where k is 198. Level 0.5 gives k =
        // 2, which lifts a sample of 0.5 to 3 * 0.5 / 2 = 0.75 and leaves 1 at 1.
        const float l = std::clamp(p->level, 0.0f, 0.99f);
        const float k = 2.0f * l / (1.0f - l);
        for (size_t i = 0; i < count; ++i) buf[i] = (1.0f + k) * buf[i] / (1.0f + k * std::fabs(buf[i]));
    }
    out[0].BufferFlags = in[0].BufferFlags;
    out[0].ValidFrameCount = in[0].ValidFrameCount;
    FAPOBase_EndProcess(&fx->base);
}

template <class P>
FAPO* Create(const P& initial, const FAPORegistrationProperties& props, ProcessFunc process, double lineSeconds = 0.0) {
    auto* fx = new (std::nothrow) Effect<P>();
    if (!fx) return nullptr;
    if (lineSeconds > 0.0) fx->lineSeconds = lineSeconds;
    for (P& b : fx->blocks) b = initial;
    CreateFAPOBase(&fx->base, &props, reinterpret_cast<uint8_t*>(fx->blocks), sizeof(P), 0);
    // CreateFAPOBase fills in the base's own functions, so these replacements have to come after
    // it.
    fx->base.base.LockForProcess = &Lock<P>;
    fx->base.base.Process = process;
    fx->base.Destructor = &Destroy<P>;
    return &fx->base.base;
}

// Every call goes to the inner effect; parameters wait in pending until the
// mixing thread's next Process takes them.
struct ParameterWrapper {
    static constexpr uint32_t MAX_SIZE = 256;
    FAPO vtable;  // first: FAudio hands the object back as an FAPO*
    FAPO* inner = nullptr;
    std::atomic<int32_t> references{1};
    uint32_t size = 0;       // of what PushEffectParameters takes
    uint32_t innerSize = 0;  // of what the inner effect takes
    std::mutex lock;
    bool dirty = false;
    alignas(8) uint8_t pending[MAX_SIZE] = {};
    // Dry mixing (WrapWetEffect): the input is added back at this gain.
    bool addDry = false;
    // Read and written only by WrapProcess, so it needs no lock. It is 0 until the first push is
    // taken, and no dry signal is added before that.
    float dryGain = 0.0f;
    uint32_t channels = 1;
    std::vector<float> dry;
};

ParameterWrapper* W(void* fapo) { return static_cast<ParameterWrapper*>(fapo); }

int32_t FAPOCALL WrapAddRef(void* fapo) { return ++W(fapo)->references; }
// The wrapper holds one reference to the inner effect and gives it up along with its own last one.
// The count is returned from a local because the wrapper may be deleted by then.
int32_t FAPOCALL WrapRelease(void* fapo) {
    int32_t left = --W(fapo)->references;
    if (left == 0) {
        W(fapo)->inner->Release(W(fapo)->inner);
        delete W(fapo);
    }
    return left;
}
uint32_t FAPOCALL WrapGetRegistrationProperties(void* fapo, FAPORegistrationProperties** p) {
    return W(fapo)->inner->GetRegistrationProperties(W(fapo)->inner, p);
}
uint32_t FAPOCALL WrapIsInputFormatSupported(void* fapo, const FAudioWaveFormatEx* out, const FAudioWaveFormatEx* in,
                                             FAudioWaveFormatEx** supported) {
    return W(fapo)->inner->IsInputFormatSupported(W(fapo)->inner, out, in, supported);
}
uint32_t FAPOCALL WrapIsOutputFormatSupported(void* fapo, const FAudioWaveFormatEx* in, const FAudioWaveFormatEx* out,
                                              FAudioWaveFormatEx** supported) {
    return W(fapo)->inner->IsOutputFormatSupported(W(fapo)->inner, in, out, supported);
}
uint32_t FAPOCALL WrapInitialize(void* fapo, const void* data, uint32_t size) {
    return W(fapo)->inner->Initialize(W(fapo)->inner, data, size);
}
void FAPOCALL WrapReset(void* fapo) { W(fapo)->inner->Reset(W(fapo)->inner); }
// The copy buffer is sized here for the longest pass, so WrapProcess need not allocate: 480 frames
// of stereo take 960 floats.
uint32_t FAPOCALL WrapLockForProcess(void* fapo, uint32_t inCount, const FAPOLockForProcessBufferParameters* in,
                                     uint32_t outCount, const FAPOLockForProcessBufferParameters* out) {
    ParameterWrapper* w = W(fapo);
    uint32_t r = w->inner->LockForProcess(w->inner, inCount, in, outCount, out);
    if (r == 0 && w->addDry && inCount > 0) {
        w->channels = std::max<uint32_t>(1, in[0].pFormat->nChannels);
        w->dry.assign(static_cast<size_t>(in[0].MaxFrameCount) * w->channels, 0.0f);
    }
    return r;
}
void FAPOCALL WrapUnlockForProcess(void* fapo) { W(fapo)->inner->UnlockForProcess(W(fapo)->inner); }
void FAPOCALL WrapProcess(void* fapo, uint32_t inCount, const FAPOProcessBufferParameters* in, uint32_t outCount,
                          FAPOProcessBufferParameters* out, int32_t enabled) {
    ParameterWrapper* w = W(fapo);
    // Never waits: parameters pushed meanwhile are taken at the next pass.
    if (w->lock.try_lock()) {
        // Pushes made between two passes overwrite one another, so just the latest is handed over.
        // If the lock was busy, dirty stays set and the change waits for a later pass.
        if (w->dirty) {
            w->inner->SetParameters(w->inner, w->pending, w->innerSize);
            if (w->addDry) std::memcpy(&w->dryGain, w->pending + w->innerSize, sizeof(float));
            w->dirty = false;
        }
        w->lock.unlock();
    }
    const bool mixDry = w->addDry && enabled && w->dryGain != 0.0f && inCount > 0 && outCount > 0 &&
                        in[0].BufferFlags != FAPO_BUFFER_SILENT;
    const size_t count = mixDry ? static_cast<size_t>(in[0].ValidFrameCount) * w->channels : 0;
    const float* dry = mixDry ? static_cast<const float*>(in[0].pBuffer) : nullptr;
    if (mixDry && count <= w->dry.size() && in[0].pBuffer == out[0].pBuffer) {
        // In place, the input is gone after the pass: keep a copy.
        std::memcpy(w->dry.data(), dry, count * sizeof(float));
        dry = w->dry.data();
    }
    w->inner->Process(w->inner, inCount, in, outCount, out, enabled);
    // Mixes from the copy, or straight from the input when the output is a separate buffer. A pass
    // longer than the locked size goes without the dry signal instead of overrunning the copy.
    if (mixDry && count <= w->dry.size() && (dry == w->dry.data() || in[0].pBuffer != out[0].pBuffer)) {
        auto* o = static_cast<float*>(out[0].pBuffer);
        for (size_t i = 0; i < count; ++i) o[i] += w->dryGain * dry[i];
        out[0].BufferFlags = FAPO_BUFFER_VALID;
    }
}
uint32_t FAPOCALL WrapCalcInputFrames(void* fapo, uint32_t frames) {
    return W(fapo)->inner->CalcInputFrames(W(fapo)->inner, frames);
}
uint32_t FAPOCALL WrapCalcOutputFrames(void* fapo, uint32_t frames) {
    return W(fapo)->inner->CalcOutputFrames(W(fapo)->inner, frames);
}
// A direct set through the FAPO interface takes the pending route too, so size must be the
// wrapper's, including the dry gain if there is one.
void FAPOCALL WrapSetParameters(void* fapo, const void* parameters, uint32_t size) {
    PushEffectParameters(static_cast<FAPO*>(fapo), parameters, size);
}
void FAPOCALL WrapGetParameters(void* fapo, void* parameters, uint32_t size) {
    W(fapo)->inner->GetParameters(W(fapo)->inner, parameters, size);
}

}  // namespace

// The reference to inner is taken over even on failure: it is released and null returned, so the
// caller must not release it again.
FAPO* WrapEffectParameters(FAPO* inner, uint32_t parameterSize) {
    if (!inner) return nullptr;
    if (parameterSize > ParameterWrapper::MAX_SIZE) {
        inner->Release(inner);
        return nullptr;
    }
    auto* w = new (std::nothrow) ParameterWrapper();
    if (!w) {
        inner->Release(inner);
        return nullptr;
    }
    w->vtable = FAPO{&WrapAddRef,         &WrapRelease,        &WrapGetRegistrationProperties,
                     &WrapIsInputFormatSupported, &WrapIsOutputFormatSupported, &WrapInitialize,
                     &WrapReset,          &WrapLockForProcess, &WrapUnlockForProcess,
                     &WrapProcess,        &WrapCalcInputFrames, &WrapCalcOutputFrames,
                     &WrapSetParameters,  &WrapGetParameters};
    w->inner = inner;
    w->size = w->innerSize = parameterSize;
    return &w->vtable;
}

// The size limit counts the extra float, so the inner parameters may take up to 252 bytes. With 40
// bytes inside, a push must be 44 bytes and the gain is read at offset 40.
FAPO* WrapWetEffect(FAPO* inner, uint32_t innerParameterSize) {
    FAPO* fapo = WrapEffectParameters(inner, innerParameterSize + static_cast<uint32_t>(sizeof(float)));
    if (!fapo) return nullptr;
    ParameterWrapper* w = W(fapo);
    w->innerSize = innerParameterSize;
    w->addDry = true;
    return fapo;
}

// The wrapper must come from one of the two Wrap functions, as W casts it back without a check.
// The lock is held for one small copy, and a pass that finds it taken carries on with the old
// parameters.
void PushEffectParameters(FAPO* wrapper, const void* parameters, uint32_t size) {
    ParameterWrapper* w = W(wrapper);
    if (!parameters || size != w->size) return;
    std::lock_guard<std::mutex> guard(w->lock);
    std::memcpy(w->pending, parameters, size);
    w->dirty = true;
}

float Distort(float x, float level) {
    float l = std::clamp(level, 0.0f, 0.99f);
    float k = 2.0f * l / (1.0f - l);
    return (1.0f + k) * x / (1.0f + k * std::fabs(x));
}

// Never below 1 ms, since a length of 0 would make Create keep its default instead. 500 ms becomes
// 0.5 s of line.
FAPO* CreateEchoEffect(const EchoEffectParams& initial, float maxDelayMs) {
    return Create(initial, ECHO_PROPERTIES, &ProcessBlock<EchoEffectParams, EchoReady, EchoBlock>,
                  std::max(maxDelayMs, 1.0f) * 0.001);
}

FAPO* CreateFilterEffect(const FilterEffectParams& initial) {
    return Create(initial, FILTER_PROPERTIES, &ProcessBlock<FilterEffectParams, FilterReady, FilterBlock>);
}

FAPO* CreateChorusEffect(const ChorusEffectParams& initial) {
    return Create(initial, CHORUS_PROPERTIES, &ProcessBlock<ChorusEffectParams, ChorusReady, ChorusBlock>);
}

FAPO* CreateDistortionEffect(const DistortionEffectParams& initial) {
    return Create(initial, DISTORTION_PROPERTIES, &ProcessDistortion);
}

}  // namespace qm
