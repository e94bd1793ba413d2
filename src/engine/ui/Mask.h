#pragma once
// Mask: clips the graphics below it to its own graphic's rectangle.
#include "engine/ui/UIBehaviour.h"

namespace qm {

// Clips the graphics below it to the rectangle of its own graphic (drawn
// when showMaskGraphic); pointers outside it reach nothing below it.
class Mask final : public UIBehaviour {
    QM_OBJECT(Mask, UIBehaviour)
public:
    bool showMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool v) { _showMaskGraphic = v; }
    // Active and with a graphic of its own.
    bool MaskEnabled() const;

private:
    bool _showMaskGraphic = true;
};

}  // namespace qm
