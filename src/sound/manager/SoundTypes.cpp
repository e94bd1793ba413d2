/*
 * Registers the sound enumerations, each scoped to the bank it belongs to. RegistrationTests
 * compares names, values and order with a stored list, so a change here needs that list rewritten
 * as well.
 */
#include "sound/manager/SoundTypes.h"

#include "engine/reflect/Type.h"

namespace qm {

QM_REGISTER_ENUM(ClipSelectionMode) {
    e.Name("ClipSelectionMode").Namespace("SingleSoundBank")
        .Values(QM_ENUMERATORS(ClipSelectionMode, Random, Shuffle, ClampedSequence, LoopingSequence));
}
QM_REGISTER_ENUM(ImpactPitchMode) {
    e.Name("ImpactPitchMode").Namespace("ImpactSoundBank")
        .Values(QM_ENUMERATORS(ImpactPitchMode, Random, LowerPitchWithBiggerImpact, HigherPitchWithBiggerImpact));
}
QM_REGISTER_ENUM(SpatialMode) {
    e.Name("SpatialMode").Namespace("AmbienceSoundBank.EffectData")
        .Values(QM_ENUMERATORS(SpatialMode, XZHemisphere, XZCircle, XYCircle, Sphere));
}

}  // namespace qm
