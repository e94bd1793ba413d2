#pragma once
// The ears of the scene, usually on the camera: 3D sources are heard from its
// position and orientation (left-handed: +x right, +y up, +z forward). The
// first active and enabled listener is the one in use; without one, sources
// are heard from the origin looking along +z. The global pause holds every
// source that does not ignore it (their time stands still and they report
// playing) and lets them go on when lifted; the global volume scales every
// source that does not ignore it. Filter components on the listener's object
// process the whole mix of the sources that do not bypass listener effects.
#include "engine/core/Component.h"

namespace qm {

class AudioListener final : public Behaviour {
    QM_OBJECT(AudioListener, Behaviour)
public:
    static bool pause() { return _pause; }
    static void SetPause(bool value) { _pause = value; }
    // 0..1; NaN is refused with a warning.
    static float volume() { return _volume; }
    static void SetVolume(float value);

    // The listener in use, or null.
    static AudioListener* Current();

protected:
    void OnEnable() override;

private:
    friend class AudioSystem;
    static inline bool _pause = false;
    static inline float _volume = 1.0f;
};

}  // namespace qm
