#pragma once
// Enumerations the banks, the instances and the settings share (each is also
// reachable under its bank: SingleSoundBank::ClipSelectionMode, ...).
#include "engine/reflect/Type.h"

namespace qm {

// How a single-clip bank picks its next clip.
enum class ClipSelectionMode { Random = 0, Shuffle = 1, ClampedSequence = 2, LoopingSequence = 3 };
QM_DECLARE_ENUM(ClipSelectionMode)

// How an impact's size sets its pitch.
enum class ImpactPitchMode { Random = 0, LowerPitchWithBiggerImpact = 1, HigherPitchWithBiggerImpact = 2 };
QM_DECLARE_ENUM(ImpactPitchMode)

// Where an ambience places its one-shot effects around its centre.
enum class SpatialMode { XZHemisphere = 0, XZCircle = 1, XYCircle = 2, Sphere = 3 };
QM_DECLARE_ENUM(SpatialMode)

}  // namespace qm
