#pragma once
// Filter components. Put on a source's object, the enabled ones process that
// source's signal in series, in the order they sit on the object. Setters
// clamp to each parameter's range and refuse NaN or infinite values with a
// warning; a change is pushed to the playing voices once, at the end of the
// frame. Low-pass and high-pass run as FAudio's voice filters where they
// can: one before the voice's effect chain and one on its send after it,
// which keep their places as long as no distortion comes between (the other
// effects are linear); any other runs as our own filter of the same kind at
// its place in the chain. Reverb runs as FAudio's reverb (I3DL2 values
// converted); echo, chorus and distortion as our own effects in the chain.
#include <cstdint>

#include "engine/core/Component.h"

namespace qm {

enum class AudioFilterKind { LowPass, HighPass, Echo, Chorus, Distortion, Reverb };

class AudioFilter : public Behaviour {
    QM_OBJECT(AudioFilter, Behaviour)
public:
    virtual AudioFilterKind kind() const = 0;
    // Changes with every parameter change.
    uint32_t version() const { return _version; }

protected:
    AudioFilter() = default;
    // Stores a finite value clamped to [lo, hi]; warns and keeps the old one otherwise.
    void Assign(float& field, float value, float lo, float hi, const char* what);
    void Assign(int32_t& field, int32_t value, int32_t lo, int32_t hi);
    // Authored values are brought into range as if set through the setters.
    void OnAfterDeserialize() override {
        Sanitize();
        ++_version;
    }
    virtual void Sanitize() = 0;

    uint32_t _version = 1;
};

// Cutoffs in Hz, 10..22000; FAudio's filters reach a sixth of the output rate
// (8 kHz at 48 kHz), and higher cutoffs work as that one.
class AudioLowPassFilter final : public AudioFilter {
    QM_OBJECT(AudioLowPassFilter, AudioFilter)
public:
    AudioFilterKind kind() const override { return AudioFilterKind::LowPass; }
    float cutoffFrequency() const { return _cutoffFrequency; }
    void SetCutoffFrequency(float hz) { Assign(_cutoffFrequency, hz, 10.0f, 22000.0f, "cutoffFrequency"); }
    float lowpassResonanceQ() const { return _lowpassResonanceQ; }
    void SetLowpassResonanceQ(float q) { Assign(_lowpassResonanceQ, q, 1.0f, 10.0f, "lowpassResonanceQ"); }

protected:
    void Sanitize() override {
        SetCutoffFrequency(_cutoffFrequency);
        SetLowpassResonanceQ(_lowpassResonanceQ);
    }

private:
    float _cutoffFrequency = 5000.0f;
    float _lowpassResonanceQ = 1.0f;
};

class AudioHighPassFilter final : public AudioFilter {
    QM_OBJECT(AudioHighPassFilter, AudioFilter)
public:
    AudioFilterKind kind() const override { return AudioFilterKind::HighPass; }
    float cutoffFrequency() const { return _cutoffFrequency; }
    void SetCutoffFrequency(float hz) { Assign(_cutoffFrequency, hz, 10.0f, 22000.0f, "cutoffFrequency"); }
    float highpassResonanceQ() const { return _highpassResonanceQ; }
    void SetHighpassResonanceQ(float q) { Assign(_highpassResonanceQ, q, 1.0f, 10.0f, "highpassResonanceQ"); }

protected:
    void Sanitize() override {
        SetCutoffFrequency(_cutoffFrequency);
        SetHighpassResonanceQ(_highpassResonanceQ);
    }

private:
    float _cutoffFrequency = 5000.0f;
    float _highpassResonanceQ = 1.0f;
};

class AudioEchoFilter final : public AudioFilter {
    QM_OBJECT(AudioEchoFilter, AudioFilter)
public:
    AudioFilterKind kind() const override { return AudioFilterKind::Echo; }
    // Milliseconds, 10..5000.
    float delay() const { return _delay; }
    void SetDelay(float ms) { Assign(_delay, ms, 10.0f, 5000.0f, "delay"); }
    float decayRatio() const { return _decayRatio; }
    void SetDecayRatio(float r) { Assign(_decayRatio, r, 0.0f, 1.0f, "decayRatio"); }
    float wetMix() const { return _wetMix; }
    void SetWetMix(float v) { Assign(_wetMix, v, 0.0f, 1.0f, "wetMix"); }
    float dryMix() const { return _dryMix; }
    void SetDryMix(float v) { Assign(_dryMix, v, 0.0f, 1.0f, "dryMix"); }

protected:
    void Sanitize() override {
        SetDelay(_delay);
        SetDecayRatio(_decayRatio);
        SetWetMix(_wetMix);
        SetDryMix(_dryMix);
    }

private:
    float _delay = 500.0f;
    float _decayRatio = 0.5f;
    float _wetMix = 1.0f;
    float _dryMix = 1.0f;
};

class AudioChorusFilter final : public AudioFilter {
    QM_OBJECT(AudioChorusFilter, AudioFilter)
public:
    AudioFilterKind kind() const override { return AudioFilterKind::Chorus; }
    float dryMix() const { return _dryMix; }
    void SetDryMix(float v) { Assign(_dryMix, v, 0.0f, 1.0f, "dryMix"); }
    float wetMix1() const { return _wetMix1; }
    void SetWetMix1(float v) { Assign(_wetMix1, v, 0.0f, 1.0f, "wetMix1"); }
    float wetMix2() const { return _wetMix2; }
    void SetWetMix2(float v) { Assign(_wetMix2, v, 0.0f, 1.0f, "wetMix2"); }
    float wetMix3() const { return _wetMix3; }
    void SetWetMix3(float v) { Assign(_wetMix3, v, 0.0f, 1.0f, "wetMix3"); }
    // Milliseconds, 0.1..100.
    float delay() const { return _delay; }
    void SetDelay(float ms) { Assign(_delay, ms, 0.1f, 100.0f, "delay"); }
    // Hz, 0..20.
    float rate() const { return _rate; }
    void SetRate(float hz) { Assign(_rate, hz, 0.0f, 20.0f, "rate"); }
    // Fraction of the delay swept by the modulation, 0..1.
    float depth() const { return _depth; }
    void SetDepth(float d) { Assign(_depth, d, 0.0f, 1.0f, "depth"); }

protected:
    void Sanitize() override {
        SetDryMix(_dryMix);
        SetWetMix1(_wetMix1);
        SetWetMix2(_wetMix2);
        SetWetMix3(_wetMix3);
        SetDelay(_delay);
        SetRate(_rate);
        SetDepth(_depth);
    }

private:
    float _dryMix = 0.5f;
    float _wetMix1 = 0.5f;
    float _wetMix2 = 0.5f;
    float _wetMix3 = 0.5f;
    float _delay = 40.0f;
    float _rate = 0.8f;
    float _depth = 0.03f;
};

class AudioDistortionFilter final : public AudioFilter {
    QM_OBJECT(AudioDistortionFilter, AudioFilter)
public:
    AudioFilterKind kind() const override { return AudioFilterKind::Distortion; }
    float distortionLevel() const { return _distortionLevel; }
    void SetDistortionLevel(float v) { Assign(_distortionLevel, v, 0.0f, 1.0f, "distortionLevel"); }

protected:
    void Sanitize() override {
        SetDistortionLevel(_distortionLevel);
    }

private:
    float _distortionLevel = 0.5f;
};

// Presets give the I3DL2 values of a room; User takes the fields below.
enum class AudioReverbPreset {
    Off, Generic, PaddedCell, Room, Bathroom, Livingroom, Stoneroom, Auditorium, Concerthall, Cave, Arena, Hangar,
    CarpetedHallway, Hallway, StoneCorridor, Alley, Forest, City, Mountains, Quarry, Plain, ParkingLot, SewerPipe,
    Underwater, Drugged, Dizzy, Psychotic, User
};
QM_DECLARE_ENUM(AudioReverbPreset)

// Levels are in millibels (hundredths of a dB), times in seconds. The room
// is FAudio's reverb, all wet; the dry sound is added at dryLevel.
class AudioReverbFilter final : public AudioFilter {
    QM_OBJECT(AudioReverbFilter, AudioFilter)
public:
    AudioFilterKind kind() const override { return AudioFilterKind::Reverb; }
    AudioReverbPreset reverbPreset() const { return _reverbPreset; }
    // Loads the preset's values into the fields (User keeps them).
    void SetReverbPreset(AudioReverbPreset preset);
    float dryLevel() const { return _dryLevel; }
    void SetDryLevel(float mB) { User(); Assign(_dryLevel, mB, -10000.0f, 0.0f, "dryLevel"); }
    float room() const { return _room; }
    void SetRoom(float mB) { User(); Assign(_room, mB, -10000.0f, 0.0f, "room"); }
    float roomHF() const { return _roomHF; }
    void SetRoomHF(float mB) { User(); Assign(_roomHF, mB, -10000.0f, 0.0f, "roomHF"); }
    // Kept for authored data; FAudio's reverb has no low-frequency shelf.
    float roomLF() const { return _roomLF; }
    void SetRoomLF(float mB) { User(); Assign(_roomLF, mB, -10000.0f, 0.0f, "roomLF"); }
    float decayTime() const { return _decayTime; }
    void SetDecayTime(float s) { User(); Assign(_decayTime, s, 0.1f, 20.0f, "decayTime"); }
    float decayHFRatio() const { return _decayHFRatio; }
    void SetDecayHFRatio(float r) { User(); Assign(_decayHFRatio, r, 0.1f, 2.0f, "decayHFRatio"); }
    float reflectionsLevel() const { return _reflectionsLevel; }
    void SetReflectionsLevel(float mB) { User(); Assign(_reflectionsLevel, mB, -10000.0f, 1000.0f, "reflectionsLevel"); }
    float reflectionsDelay() const { return _reflectionsDelay; }
    void SetReflectionsDelay(float s) { User(); Assign(_reflectionsDelay, s, 0.0f, 0.3f, "reflectionsDelay"); }
    float reverbLevel() const { return _reverbLevel; }
    void SetReverbLevel(float mB) { User(); Assign(_reverbLevel, mB, -10000.0f, 2000.0f, "reverbLevel"); }
    float reverbDelay() const { return _reverbDelay; }
    void SetReverbDelay(float s) { User(); Assign(_reverbDelay, s, 0.0f, 0.1f, "reverbDelay"); }
    float hfReference() const { return _hfReference; }
    void SetHfReference(float hz) { User(); Assign(_hfReference, hz, 1000.0f, 20000.0f, "hfReference"); }
    // Kept for authored data, like roomLF.
    float lfReference() const { return _lfReference; }
    void SetLfReference(float hz) { User(); Assign(_lfReference, hz, 20.0f, 1000.0f, "lfReference"); }
    // Percent, 0..100.
    float diffusion() const { return _diffusion; }
    void SetDiffusion(float v) { User(); Assign(_diffusion, v, 0.0f, 100.0f, "diffusion"); }
    float density() const { return _density; }
    void SetDensity(float v) { User(); Assign(_density, v, 0.0f, 100.0f, "density"); }

protected:
    void Sanitize() override;

private:
    // Writing a field by hand makes the preset User, as its values no longer match a room.
    void User() { _reverbPreset = AudioReverbPreset::User; }

    AudioReverbPreset _reverbPreset = AudioReverbPreset::User;
    float _dryLevel = 0.0f;
    float _room = 0.0f;
    float _roomHF = 0.0f;
    float _roomLF = 0.0f;
    float _decayTime = 1.0f;
    float _decayHFRatio = 0.5f;
    float _reflectionsLevel = -10000.0f;
    float _reflectionsDelay = 0.0f;
    float _reverbLevel = 0.0f;
    float _reverbDelay = 0.04f;
    float _hfReference = 5000.0f;
    float _lfReference = 250.0f;
    float _diffusion = 100.0f;
    float _density = 100.0f;
};

}  // namespace qm
