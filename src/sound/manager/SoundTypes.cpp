#include "sound/manager/SoundTypes.h"

#include "engine/reflect/Type.h"

namespace qm {

QM_REGISTER_ENUM(ClipSelectionMode) {
    e.Name("ClipSelectionMode").Namespace("SingleSoundBank").Value("Random", ClipSelectionMode::Random)
        .Value("Shuffle", ClipSelectionMode::Shuffle).Value("ClampedSequence", ClipSelectionMode::ClampedSequence)
        .Value("LoopingSequence", ClipSelectionMode::LoopingSequence);
}
QM_REGISTER_ENUM(ImpactPitchMode) {
    e.Name("ImpactPitchMode").Namespace("ImpactSoundBank").Value("Random", ImpactPitchMode::Random)
        .Value("LowerPitchWithBiggerImpact", ImpactPitchMode::LowerPitchWithBiggerImpact)
        .Value("HigherPitchWithBiggerImpact", ImpactPitchMode::HigherPitchWithBiggerImpact);
}
QM_REGISTER_ENUM(SpatialMode) {
    e.Name("SpatialMode").Namespace("AmbienceSoundBank.EffectData").Value("XZHemisphere", SpatialMode::XZHemisphere)
        .Value("XZCircle", SpatialMode::XZCircle).Value("XYCircle", SpatialMode::XYCircle)
        .Value("Sphere", SpatialMode::Sphere);
}

}  // namespace qm
