/*
 * Registers the audio filter components with their serialized fields and holds the shared logic
 * for changing their values. The Assign functions clamp a new value to its range and raise
 * _version only when the field really changes, so a moved _version means there are new settings to
 * pick up. The reverb adds presets: choosing a room copies its I3DL2 values into the filter's own
 * fields, while User and Off leave those fields alone. Sanitize puts the reverb's fields through
 * their setters and then applies the stored preset again.
 */
#include "engine/audio/AudioFilters.h"

#include <FAudioFX.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Debug.h"

namespace qm {

// These names have to match the enumerators. Room presets also need a case in PresetRoom, or they
// sound like Generic.
QM_REGISTER_ENUM(AudioReverbPreset) {
    e.Name("AudioReverbPreset")
        .Values(QM_ENUMERATORS(AudioReverbPreset, Off, Generic, PaddedCell, Room, Bathroom, Livingroom, Stoneroom,
                               Auditorium, Concerthall, Cave, Arena, Hangar, CarpetedHallway, Hallway,
                               StoneCorridor, Alley, Forest, City, Mountains, Quarry, Plain, ParkingLot, SewerPipe,
                               Underwater, Drugged, Dizzy, Psychotic, User));
}

// Registered as abstract, with no serialized fields of its own; the concrete filters below
// register theirs.
QM_REGISTER(AudioFilter) { t.Name("AudioFilter").Namespace("").Abstract(); }

// The strings are the names the fields are registered under, separate from the member names, so a
// member can be renamed without changing its string.
QM_REGISTER(AudioLowPassFilter) {
    t.Name("AudioLowPassFilter")
        .Namespace("")
        .PrivateField<&AudioLowPassFilter::_cutoffFrequency>("cutoffFrequency", SerializeField{})
        .PrivateField<&AudioLowPassFilter::_lowpassResonanceQ>("lowpassResonanceQ", SerializeField{});
}

QM_REGISTER(AudioHighPassFilter) {
    t.Name("AudioHighPassFilter")
        .Namespace("")
        .PrivateField<&AudioHighPassFilter::_cutoffFrequency>("cutoffFrequency", SerializeField{})
        .PrivateField<&AudioHighPassFilter::_highpassResonanceQ>("highpassResonanceQ", SerializeField{});
}

QM_REGISTER(AudioEchoFilter) {
    t.Name("AudioEchoFilter")
        .Namespace("")
        .PrivateField<&AudioEchoFilter::_delay>("delay", SerializeField{})
        .PrivateField<&AudioEchoFilter::_decayRatio>("decayRatio", SerializeField{})
        .PrivateField<&AudioEchoFilter::_wetMix>("wetMix", SerializeField{})
        .PrivateField<&AudioEchoFilter::_dryMix>("dryMix", SerializeField{});
}

// The three taps' levels are separate fields here, whereas ChorusEffectParams holds them as one
// array.
QM_REGISTER(AudioChorusFilter) {
    t.Name("AudioChorusFilter")
        .Namespace("")
        .PrivateField<&AudioChorusFilter::_dryMix>("dryMix", SerializeField{})
        .PrivateField<&AudioChorusFilter::_wetMix1>("wetMix1", SerializeField{})
        .PrivateField<&AudioChorusFilter::_wetMix2>("wetMix2", SerializeField{})
        .PrivateField<&AudioChorusFilter::_wetMix3>("wetMix3", SerializeField{})
        .PrivateField<&AudioChorusFilter::_delay>("delay", SerializeField{})
        .PrivateField<&AudioChorusFilter::_rate>("rate", SerializeField{})
        .PrivateField<&AudioChorusFilter::_depth>("depth", SerializeField{});
}

QM_REGISTER(AudioDistortionFilter) {
    t.Name("AudioDistortionFilter")
        .Namespace("")
        .PrivateField<&AudioDistortionFilter::_distortionLevel>("distortionLevel", SerializeField{});
}

// The preset is registered next to the values it decides, so the two can disagree in stored data;
// Sanitize settles that in favour of a room preset.
QM_REGISTER(AudioReverbFilter) {
    t.Name("AudioReverbFilter")
        .Namespace("")
        .PrivateField<&AudioReverbFilter::_reverbPreset>("reverbPreset", SerializeField{})
        .PrivateField<&AudioReverbFilter::_dryLevel>("dryLevel", SerializeField{})
        .PrivateField<&AudioReverbFilter::_room>("room", SerializeField{})
        .PrivateField<&AudioReverbFilter::_roomHF>("roomHF", SerializeField{})
        .PrivateField<&AudioReverbFilter::_roomLF>("roomLF", SerializeField{})
        .PrivateField<&AudioReverbFilter::_decayTime>("decayTime", SerializeField{})
        .PrivateField<&AudioReverbFilter::_decayHFRatio>("decayHFRatio", SerializeField{})
        .PrivateField<&AudioReverbFilter::_reflectionsLevel>("reflectionsLevel", SerializeField{})
        .PrivateField<&AudioReverbFilter::_reflectionsDelay>("reflectionsDelay", SerializeField{})
        .PrivateField<&AudioReverbFilter::_reverbLevel>("reverbLevel", SerializeField{})
        .PrivateField<&AudioReverbFilter::_reverbDelay>("reverbDelay", SerializeField{})
        .PrivateField<&AudioReverbFilter::_hfReference>("hfReference", SerializeField{})
        .PrivateField<&AudioReverbFilter::_lfReference>("lfReference", SerializeField{})
        .PrivateField<&AudioReverbFilter::_diffusion>("diffusion", SerializeField{})
        .PrivateField<&AudioReverbFilter::_density>("density", SerializeField{});
}

void AudioFilter::Assign(float& field, float value, float lo, float hi, const char* what) {
    if (!std::isfinite(value)) {
        Debug::LogWarning(GetType().Name() + "." + what + ": value is NaN or infinite; ignored", this);
        return;
    }
    value = std::clamp(value, lo, hi);
    if (field != value) {
        field = value;
        ++_version;
    }
}

// Needs no finite check, as an integer has no NaN or infinity; otherwise it follows the same rule.
void AudioFilter::Assign(int32_t& field, int32_t value, int32_t lo, int32_t hi) {
    value = std::clamp(value, lo, hi);
    if (field != value) {
        field = value;
        ++_version;
    }
}

namespace {

// The rooms of the presets, as I3DL2 values. The three effect presets
// (Drugged, Dizzy, Psychotic) have no I3DL2 room; they use Generic's.
FAudioFXReverbI3DL2Parameters PresetRoom(AudioReverbPreset p) {
    switch (p) {
        case AudioReverbPreset::PaddedCell: return FAUDIOFX_I3DL2_PRESET_PADDEDCELL;
        case AudioReverbPreset::Room: return FAUDIOFX_I3DL2_PRESET_ROOM;
        case AudioReverbPreset::Bathroom: return FAUDIOFX_I3DL2_PRESET_BATHROOM;
        case AudioReverbPreset::Livingroom: return FAUDIOFX_I3DL2_PRESET_LIVINGROOM;
        case AudioReverbPreset::Stoneroom: return FAUDIOFX_I3DL2_PRESET_STONEROOM;
        case AudioReverbPreset::Auditorium: return FAUDIOFX_I3DL2_PRESET_AUDITORIUM;
        case AudioReverbPreset::Concerthall: return FAUDIOFX_I3DL2_PRESET_CONCERTHALL;
        case AudioReverbPreset::Cave: return FAUDIOFX_I3DL2_PRESET_CAVE;
        case AudioReverbPreset::Arena: return FAUDIOFX_I3DL2_PRESET_ARENA;
        case AudioReverbPreset::Hangar: return FAUDIOFX_I3DL2_PRESET_HANGAR;
        case AudioReverbPreset::CarpetedHallway: return FAUDIOFX_I3DL2_PRESET_CARPETEDHALLWAY;
        case AudioReverbPreset::Hallway: return FAUDIOFX_I3DL2_PRESET_HALLWAY;
        case AudioReverbPreset::StoneCorridor: return FAUDIOFX_I3DL2_PRESET_STONECORRIDOR;
        case AudioReverbPreset::Alley: return FAUDIOFX_I3DL2_PRESET_ALLEY;
        case AudioReverbPreset::Forest: return FAUDIOFX_I3DL2_PRESET_FOREST;
        case AudioReverbPreset::City: return FAUDIOFX_I3DL2_PRESET_CITY;
        case AudioReverbPreset::Mountains: return FAUDIOFX_I3DL2_PRESET_MOUNTAINS;
        case AudioReverbPreset::Quarry: return FAUDIOFX_I3DL2_PRESET_QUARRY;
        case AudioReverbPreset::Plain: return FAUDIOFX_I3DL2_PRESET_PLAIN;
        case AudioReverbPreset::ParkingLot: return FAUDIOFX_I3DL2_PRESET_PARKINGLOT;
        case AudioReverbPreset::SewerPipe: return FAUDIOFX_I3DL2_PRESET_SEWERPIPE;
        case AudioReverbPreset::Underwater: return FAUDIOFX_I3DL2_PRESET_UNDERWATER;
        // Takes Generic and the three effect presets, and would silently take a new preset that
        // has no case above. Off and User do not get here, because SetReverbPreset filters them
        // out.
        default: return FAUDIOFX_I3DL2_PRESET_GENERIC;
    }
}

}  // namespace

// The preset is saved first because _reverbPreset is overwritten below. Each value then goes
// through its own setter before the preset has the last word.
void AudioReverbFilter::Sanitize() {
    const AudioReverbPreset preset = _reverbPreset;
    SetDryLevel(_dryLevel);
    SetRoom(_room);
    SetRoomHF(_roomHF);
    SetRoomLF(_roomLF);
    SetDecayTime(_decayTime);
    SetDecayHFRatio(_decayHFRatio);
    SetReflectionsLevel(_reflectionsLevel);
    SetReflectionsDelay(_reflectionsDelay);
    SetReverbLevel(_reverbLevel);
    SetReverbDelay(_reverbDelay);
    SetHfReference(_hfReference);
    SetLfReference(_lfReference);
    SetDiffusion(_diffusion);
    SetDensity(_density);
    // An authored room preset decides the values.
    _reverbPreset = AudioReverbPreset::User;
    SetReverbPreset(preset);
}

void AudioReverbFilter::SetReverbPreset(AudioReverbPreset preset) {
    if (preset == _reverbPreset) return;
    if (preset != AudioReverbPreset::User && preset != AudioReverbPreset::Off) {
        // The values go straight into the fields, not through the setters, so a whole room counts
        // as one change of _version instead of one for each field.
        const FAudioFXReverbI3DL2Parameters r = PresetRoom(preset);
        _dryLevel = 0.0f;
        _room = static_cast<float>(r.Room);
        _roomHF = static_cast<float>(r.RoomHF);
        // The I3DL2 structure has no low-frequency values, so the low-frequency level goes to 0
        // and _lfReference keeps what it had.
        _roomLF = 0.0f;
        _decayTime = r.DecayTime;
        _decayHFRatio = r.DecayHFRatio;
        _reflectionsLevel = static_cast<float>(r.Reflections);
        _reflectionsDelay = r.ReflectionsDelay;
        _reverbLevel = static_cast<float>(r.Reverb);
        _reverbDelay = r.ReverbDelay;
        _hfReference = r.HFReference;
        _diffusion = r.Diffusion;
        _density = r.Density;
    }
    // Also reached for User and Off, which change the preset and _version but none of the room
    // values. Going from Cave to User therefore leaves the Cave values in place as a starting
    // point for edits.
    _reverbPreset = preset;
    ++_version;
}

}  // namespace qm
