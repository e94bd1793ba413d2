/*
 * Starts one sound from a bank and keeps a handle to it for a later fade-out. Start reads the
 * settings once, so the setters have to be called before it to have an effect.
 */
#include "sound/manager/PlaySoundOnStart.h"

#include "sound/manager/EffectSoundInstance.h"
#include "sound/manager/SoundBankExtensions.h"

namespace qm {

QM_REGISTER_ENUM(PlaySoundOnStart::SoundPosition) {
    e.Name("SoundPosition").Namespace("PlaySoundOnStart")
        .Values(QM_ENUMERATORS(PlaySoundOnStart::SoundPosition, TwoDimensional, TransformPosition, FollowTransform));
}
QM_REGISTER(PlaySoundOnStart) {
    t.Name("PlaySoundOnStart").Namespace("")
        .PrivateField<&PlaySoundOnStart::_soundBank>("_soundBank", SerializeField{})
        .PrivateField<&PlaySoundOnStart::_position>("_position", SerializeField{})
        .PrivateField<&PlaySoundOnStart::_loop>("_loop", SerializeField{})
        .PrivateField<&PlaySoundOnStart::_fadeInDuration>("_fadeInDuration", SerializeField{});
}

void PlaySoundOnStart::Start() {
    SoundBank* bank = _soundBank.Get();
    switch (_position) {
        case SoundPosition::FollowTransform: _soundInstance = SoundBankExtenstions::Play(bank, transform()); break;
        case SoundPosition::TransformPosition:
            _soundInstance = SoundBankExtenstions::Play(bank, transform()->position());
            break;
        case SoundPosition::TwoDimensional: _soundInstance = SoundBankExtenstions::Play(bank); break;
    }
    // The cast gives nothing for a composite, so _loop applies to effect sounds only.
    if (_loop)
        if (auto effect = _soundInstance.As<EffectSoundInstance>()) effect->SetLooping(true);
    // The handle is tested first because it can be empty, for instance when no sound came back
    // from Play.
    if (_soundInstance && _fadeInDuration > 0.0f) _soundInstance->FadeIn(_fadeInDuration, true);
}

void PlaySoundOnStart::StopSound(float fadeDuration) {
    // The handle, not a raw pointer, decides whether there is still a sound to fade, so this can
    // be called after the sound has ended.
    if (auto effect = _soundInstance.As<EffectSoundInstance>()) effect->FadeOutAndDestroy(fadeDuration, true);
}

}  // namespace qm
