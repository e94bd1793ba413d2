/*
 * Draws a texture region as a single quad: the pixel-adjusted rectangle gives the corners, _uvRect
 * the texture coordinates and _color the tint of all four vertices.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

using ui_detail::AddQuad;
using ui_detail::ToColor32;

QM_REGISTER(RawImage) {
    t.Name("RawImage").PresentationOnly()
        .PrivateField<&RawImage::_texture>("texture", SerializeField{})
        .PrivateField<&RawImage::_uvRect>("uvRect", SerializeField{});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    AddQuad(vh, r.xMin(), r.yMin(), r.xMax(), r.yMax(), ToColor32(_color), _uvRect.xMin(), _uvRect.yMin(),
            _uvRect.xMax(), _uvRect.yMax());
}

}  // namespace qm
