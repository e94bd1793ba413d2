/*
 * Registers the mask's serialized flag; a mask whose object has no Graphic counts as not enabled.
 */
#include "engine/ui/Mask.h"

#include "engine/ui/Graphic.h"

namespace qm {

QM_REGISTER(Mask) { t.Name("Mask").PresentationOnly().PrivateField<&Mask::_showMaskGraphic>("showMaskGraphic", SerializeField{}); }

bool Mask::MaskEnabled() const { return isActiveAndEnabled() && GetComponent<Graphic>() != nullptr; }

}  // namespace qm
