#pragma once
// Plays a bank when its object starts: in 2D, at the object's position, or
// following the object; optionally looping and fading in.
#include "engine/core/ScriptBehaviour.h"
#include "engine/core/Ref.h"
#include "sound/manager/SoundBank.h"
#include "sound/manager/SoundInstance.h"

namespace qm {

class PlaySoundOnStart final : public ScriptBehaviour {
    QM_OBJECT(PlaySoundOnStart, ScriptBehaviour)
public:
    enum class SoundPosition { TwoDimensional = 0, TransformPosition = 1, FollowTransform = 2 };
    QM_DECLARE_NESTED_ENUM(SoundPosition)

    // Fades the held effect sound out and gives it back (composites are
    // left playing). For scene events and animations.
    void StopSound(float fadeDuration);

    const SoundHandle<SoundInstance>& PlayedSound() const { return _soundInstance; }
    void SetSoundBank(SoundBank* bank) { _soundBank = bank; }
    void SetPosition(SoundPosition position) { _position = position; }
    void SetLoop(bool loop) { _loop = loop; }
    void SetFadeInDuration(float seconds) { _fadeInDuration = seconds; }

protected:
    void Start() override;

private:
    Ref<SoundBank> _soundBank;
    SoundPosition _position = SoundPosition::TwoDimensional;
    bool _loop = false;
    float _fadeInDuration = 0.0f;
    SoundHandle<SoundInstance> _soundInstance;
};

}  // namespace qm
