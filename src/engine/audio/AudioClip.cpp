/*
 * Makes audio clips, either silent ones from code or ones decoded from files by libsndfile, and
 * gives access to their samples. Samples are interleaved floats in a shared data block; SetData
 * replaces the block and does not alter it, so other holders keep what they had. The loader route
 * runs from RegisterLoaders through AssetLoader to LoadFile and Decode, and a failure counter
 * links LoadFile to Load so that one decoding error is logged once.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <cstring>
#include <limits>

#include "engine/assets/AssetLoader.h"
#include "engine/assets/Resources.h"
#include "engine/base/Debug.h"
#include "engine/base/Exceptions.h"

namespace qm {

QM_REGISTER_ENUM(AudioDataLoadState) {
    e.Name("AudioDataLoadState").Values(QM_ENUMERATORS(AudioDataLoadState, Unloaded, Loading, Loaded, Failed));
}

QM_REGISTER(AudioClip) {
    t.Name("AudioClip")
        .Namespace("")
        .Property<float>("length", [](const AudioClip& c) { return c.length(); })
        .Property<int32_t>("samples", [](const AudioClip& c) { return c.samples(); })
        .Property<int32_t>("frequency", [](const AudioClip& c) { return c.frequency(); })
        .Property<int32_t>("channels", [](const AudioClip& c) { return c.channels(); });
}

namespace {

// Failures logged by the file loader, so Load does not log a second line.
uint64_t g_decodeFailures = 0;

// Clips longer than this many frames are refused (about 3 hours at 48 kHz).
constexpr sf_count_t MAX_FRAMES = sf_count_t{1} << 29;

}  // namespace

// Gives a silent clip to be filled through SetData. Lengths count frames, so 48000 frames in
// stereo hold 96000 floats. The arguments are checked before anything is allocated.
AudioClip* AudioClip::Create(const std::string& name, int32_t lengthSamples, int32_t channels, int32_t frequency) {
    if (lengthSamples <= 0 || lengthSamples > MAX_FRAMES)
        throw ArgumentOutOfRangeException("lengthSamples", "AudioClip length must be positive");
    if (channels < 1 || channels > MAX_CHANNELS)
        throw ArgumentOutOfRangeException("channels", "AudioClip channels must be 1 or 2");
    if (frequency <= 0) throw ArgumentOutOfRangeException("frequency", "AudioClip frequency must be positive");
    auto data = std::make_shared<AudioClipData>();
    data->channels = channels;
    data->frequency = frequency;
    data->frames = lengthSamples;
    // Widened before multiplying, so the product is formed in size_t and not in 32 bits.
    data->samples.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
    auto* clip = ScriptableObject::CreateInstance<AudioClip>();
    clip->SetName(name);
    clip->_data = std::move(data);
    return clip;
}

float AudioClip::length() const {
    // A clip without data has length 0, which also keeps the division below away from zero.
    if (!_data || _data->frequency <= 0) return 0.0f;
    // Divides in double because a float holds whole numbers exactly only up to 16777216, less than
    // the longest clip has frames. 72000 frames at 48000 Hz give 1.5 seconds.
    return static_cast<float>(static_cast<double>(_data->frames) / _data->frequency);
}

// The offset counts frames but count is in floats over all channels: in stereo, offset 100 starts
// at float 200. Data that would run past the end is refused whole, not cut.
bool AudioClip::SetData(const float* data, size_t count, int32_t offsetSamples) {
    if (!_data || !data || offsetSamples < 0) return false;
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(_data->channels);
    // The start is tested first so that the subtraction cannot wrap below zero; adding start and
    // count instead could overflow. GetData relies on the same order.
    if (start > _data->samples.size() || count > _data->samples.size() - start) return false;
    // Copy on write: voices playing the old data keep it.
    auto copy = std::make_shared<AudioClipData>(*_data);
    // The copy above takes the whole clip even for a few samples, so many small writes to a long
    // clip are costly.
    std::memcpy(copy->samples.data() + start, data, count * sizeof(float));
    _data = std::move(copy);
    return true;
}

// On false the caller's buffer is untouched; on true exactly count floats were written, for which
// it must have room.
bool AudioClip::GetData(float* data, size_t count, int32_t offsetSamples) const {
    if (!_data || !data || offsetSamples < 0) return false;
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(_data->channels);
    if (start > _data->samples.size() || count > _data->samples.size() - start) return false;
    std::memcpy(data, _data->samples.data() + start, count * sizeof(float));
    return true;
}

// Returns null with error filled in, or data with at least one frame.
std::shared_ptr<const AudioClipData> AudioClip::Decode(const std::string& file, std::string& error) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        // With no handle to ask, a null argument gives the error of the failed open.
        error = sf_strerror(nullptr);
        return nullptr;
    }
    // Closes the file on every return below, including the early ones.
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{sf};
    if (info.channels < 1 || info.channels > MAX_CHANNELS) {
        error = "unsupported channel count " + std::to_string(info.channels);
        return nullptr;
    }
    // The header's length is checked before it sizes the buffer, and the limit of 2^29 frames also
    // lets the count fit an int32_t.
    if (info.samplerate <= 0 || info.frames <= 0 || info.frames > MAX_FRAMES) {
        error = "no samples or an unsupported length";
        return nullptr;
    }
    auto data = std::make_shared<AudioClipData>();
    data->channels = info.channels;
    data->frequency = info.samplerate;
    data->samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    // Counts in frames, not floats, so the result is compared and scaled per channel.
    const sf_count_t got = sf_readf_float(sf, data->samples.data(), info.frames);
    if (got <= 0) {
        error = "cannot decode the samples";
        return nullptr;
    }
    data->frames = static_cast<int32_t>(got);
    // Fewer frames than announced are kept as a shorter clip: 30000 of 48000 stereo frames leave
    // 60000 floats. Without the cut the rest would remain as silence.
    data->samples.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
    // Decoders may hand back values that are not numbers for broken data.
    for (float& s : data->samples)
        if (!(s == s)) s = 0.0f;
    return data;
}

Object* AudioClip::LoadFile(const std::string& file, const std::string& assetPath) {
    std::string error;
    auto data = Decode(file, error);
    if (!data) {
        // Counted together with the log line below, so that Load can tell a reported failure from
        // a clip that was not found.
        ++g_decodeFailures;
        Debug::LogError("Cannot load audio clip " + assetPath + ": " + error);
        return nullptr;
    }
    auto* clip = static_cast<AudioClip*>(ScriptableObject::CreateForLoading(StaticType()));
    // The clip is named by the last part of its path, so "Music/Theme" gives "Theme".
    clip->SetName(assetPath.substr(assetPath.rfind('/') + 1));
    clip->_data = std::move(data);
    ScriptableObject::FinishLoading(clip);
    return clip;
}

void AudioClip::RegisterLoaders() {
    // One loader serves all three suffixes, as libsndfile recognises the format from the file
    // itself.
    for (const char* suffix : {".wav", ".ogg", ".flac"}) AssetLoader::RegisterFileLoader(suffix, &AudioClip::LoadFile);
}

AudioClip* AudioClip::Load(const std::string& resourcePath) {
    // Remembered before loading: if the count has moved by the time a null comes back, the
    // decoding error is already logged and no second message follows.
    const uint64_t before = g_decodeFailures;
    AudioClip* clip = Resources::Load<AudioClip>(resourcePath);
    if (!clip && g_decodeFailures == before) Debug::LogError("Audio clip not found: " + resourcePath);
    return clip;
}

}  // namespace qm
