/*
 * Declares the grid settings and the four layout passes, of which the two that set the layout
 * share one routine told apart by its axis argument.
 */
#pragma once
// GridLayoutGroup: places the children in a grid of equal cells.
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroups.h"

namespace qm {

class GridLayoutGroup final : public LayoutGroup {
    QM_OBJECT(GridLayoutGroup, LayoutGroup)
public:
    // The numbers matter: the placement code reads left or right from the value modulo 2 and upper
    // or lower from the value divided by 2.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    QM_DECLARE_NESTED_ENUM(Corner)
    QM_DECLARE_NESTED_ENUM(Axis)
    QM_DECLARE_NESTED_ENUM(Constraint)

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // below 1 counts as 1

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // Sets sizes only; the vertical pass positions both axes.
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);
    // Stays at 1 or more, so it can be used as a divisor.
    int Count() const { return constraintCount < 1 ? 1 : constraintCount; }
};

}  // namespace qm
