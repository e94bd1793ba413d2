/*
 * Registers the padding and works out the clip rectangle anew on each call, so it follows the
 * current transform.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/ui/Graphic.h"

namespace qm {

using ui_detail::WorldBounds;

QM_REGISTER(RectMask2D) { t.Name("RectMask2D").PresentationOnly().PrivateField<&RectMask2D::_padding>("padding", SerializeField{}); }

Rect RectMask2D::canvasRect() const { return WorldBounds(rectTransform(), _padding); }

}  // namespace qm
