/*
 * Registers the serialized fields of LayoutElement and turns changes to the component into layout
 * marks.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Layout.h"

namespace qm {

QM_REGISTER(LayoutElement) {
    t.Name("LayoutElement").PresentationOnly()
        .PrivateField<&LayoutElement::_ignoreLayout>("ignoreLayout", SerializeField{})
        .PrivateField<&LayoutElement::_minWidth>("minWidth", SerializeField{})
        .PrivateField<&LayoutElement::_minHeight>("minHeight", SerializeField{})
        .PrivateField<&LayoutElement::_preferredWidth>("preferredWidth", SerializeField{})
        .PrivateField<&LayoutElement::_preferredHeight>("preferredHeight", SerializeField{})
        .PrivateField<&LayoutElement::_flexibleWidth>("flexibleWidth", SerializeField{})
        .PrivateField<&LayoutElement::_flexibleHeight>("flexibleHeight", SerializeField{})
        .PrivateField<&LayoutElement::_layoutPriority>("layoutPriority", SerializeField{});
}

// Has no check for being active, because OnDisable calls it too: the layout must be redone without
// this element's sizes. The guard covers calls made while there is no game object to mark.
void LayoutElement::SetDirty() {
    if (!gameObject()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace qm
