#pragma once
// A sound asset: interleaved float samples decoded once when loaded (WAV, Ogg
// Vorbis or FLAC through libsndfile) and shared by every source that plays
// it. Loaded through Resources by path ("Sounds/Bell"); a missing or corrupt
// file logs one error and gives a null clip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ScriptableObject.h"

namespace qm {

// The decoded samples. Immutable once built: voices keep a reference while
// they play, so a clip changed or destroyed meanwhile never pulls the data
// from under them.
struct AudioClipData {
    std::vector<float> samples;  // interleaved, frames * channels
    int32_t channels = 1;
    int32_t frequency = 44100;
    int32_t frames = 0;
};

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };
QM_DECLARE_ENUM(AudioDataLoadState)

class AudioClip final : public ScriptableObject {
    QM_OBJECT(AudioClip, ScriptableObject)
public:
    static constexpr int32_t MAX_CHANNELS = 2;

    // A silent clip to fill with SetData. Channels must be 1 or 2, frames and
    // frequency positive (ArgumentOutOfRangeException otherwise).
    static AudioClip* Create(const std::string& name, int32_t lengthSamples, int32_t channels, int32_t frequency);
    // By resource path; logs one error and returns null when the file is
    // missing or cannot be decoded.
    static AudioClip* Load(const std::string& resourcePath);

    // Seconds.
    float length() const;
    // Sample frames per channel.
    int32_t samples() const { return _data ? _data->frames : 0; }
    int32_t frequency() const { return _data ? _data->frequency : 0; }
    int32_t channels() const { return _data ? _data->channels : 0; }
    AudioDataLoadState loadState() const { return _data ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed; }

    // Copies interleaved samples in or out starting at a frame; false (and
    // nothing copied) when the range falls outside the clip.
    bool SetData(const float* data, size_t count, int32_t offsetSamples);
    bool GetData(float* data, size_t count, int32_t offsetSamples) const;

    const std::shared_ptr<const AudioClipData>& Data() const { return _data; }

    // Decodes a file; null with the reason in error when it cannot.
    static std::shared_ptr<const AudioClipData> Decode(const std::string& file, std::string& error);
    // The asset loader's entry for ".wav", ".ogg" and ".flac" files.
    static Object* LoadFile(const std::string& file, const std::string& assetPath);
    // Registers LoadFile with the asset loader (once per process is enough).
    static void RegisterLoaders();

private:
    std::shared_ptr<const AudioClipData> _data;
};

}  // namespace qm
