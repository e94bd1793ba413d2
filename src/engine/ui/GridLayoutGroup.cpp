/*
 * Works out how much room a grid of equal cells asks for, and then sizes and places the children
 * in it. The horizontal input pass turns the child count into columns, and the vertical one turns
 * it into rows. In flexible mode the row count depends on the width the rectangle has by then, so
 * the width must be settled before the vertical input is calculated. Cell positions need both
 * width and height, so the horizontal layout pass sets sizes and the vertical one places the
 * children on both axes.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"

namespace qm {

QM_REGISTER_ENUM(GridLayoutGroup::Corner) {
    e.Name("GridLayoutGroup.Corner")
        .Values(QM_ENUMERATORS(GridLayoutGroup::Corner, UpperLeft, UpperRight, LowerLeft, LowerRight));
}
QM_REGISTER_ENUM(GridLayoutGroup::Axis) {
    e.Name("GridLayoutGroup.Axis").Values(QM_ENUMERATORS(GridLayoutGroup::Axis, Horizontal, Vertical));
}
QM_REGISTER_ENUM(GridLayoutGroup::Constraint) {
    e.Name("GridLayoutGroup.Constraint")
        .Values(QM_ENUMERATORS(GridLayoutGroup::Constraint, Flexible, FixedColumnCount, FixedRowCount));
}
QM_REGISTER(GridLayoutGroup) {
    t.Name("GridLayoutGroup").PresentationOnly()
        .Field<&GridLayoutGroup::startCorner>("startCorner")
        .Field<&GridLayoutGroup::startAxis>("startAxis")
        .Field<&GridLayoutGroup::cellSize>("cellSize")
        .Field<&GridLayoutGroup::spacing>("spacing")
        .Field<&GridLayoutGroup::constraint>("constraint")
        .Field<&GridLayoutGroup::constraintCount>("constraintCount");
}

namespace {
// Division rounded up for counts of zero or more: 7 children in rows of 3 need 3 rows, and 0
// children need 0.
int CeilDiv(int n, int d) { return d <= 0 ? n : n / d + (n % d > 0 ? 1 : 0); }
// The low bound is tested first and hi may be below lo: with no children ClampInt(3, 1, 0) gives
// 0, where std::clamp would be undefined.
int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(rectChildren().size());
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        // Minimum and preferred are the same here, so a squeezed group still asks for its full
        // column count.
        minColumns = preferredColumns = Count();
    } else if (constraint == Constraint::FixedRowCount) {
        // The columns follow from the child count: 7 children in 2 rows need 4.
        minColumns = preferredColumns = CeilDiv(n, Count());
    } else {
        minColumns = 1;
        // Prefers a grid close to square: 10 children give ceil(3.16) = 4 columns, while the
        // minimum stays at one.
        preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(n)));
    }
    float h = static_cast<float>(padding().horizontal());
    // Each column counts a cell and a gap, then the gap after the last one is taken off: 3 columns
    // of 100 with spacing 10 ask for 330 - 10 = 320 plus padding.
    SetLayoutInputForAxis(h + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          h + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(rectChildren().size());
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(n, Count());
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = Count();
    } else {
        float width = rectTransform()->rect().width;
        // Adding one spacing makes up for the last column having no gap after it: width 320, cells
        // of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from losing a
        // column to rounding.
        int cellsX = std::max(1, Mathf::FloorToInt((width - static_cast<float>(padding().horizontal()) + spacing.x + 0.001f) /
                                                   (cellSize.x + spacing.x)));
        minRows = CeilDiv(n, cellsX);
    }
    float minSpace = static_cast<float>(padding().vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    int n = static_cast<int>(children.size());
    if (axis == 0) {
        // Sizes only; positions of both axes come with the vertical pass.
        for (RectTransform* c : children) {
            // Both anchors sit on the same point, the upper left corner, so the size delta set
            // next is the cell's size itself.
            c->SetAnchors(Vector2::up, Vector2::up);
            c->SetSizeDelta(cellSize);
        }
        return;
    }
    Rect r = rectTransform()->rect();
    RectOffset p = padding();
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = Count();
        if (n > cellsX) cellsY = CeilDiv(n, cellsX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = Count();
        if (n > cellsY) cellsX = CeilDiv(n, cellsY);
    } else {
        // A cell plus gap of zero or less can't be divided by, so the count becomes unlimited; the
        // clamp to the child count below brings it down again.
        cellsX = cellSize.x + spacing.x <= 0.0f
                     ? INT_MAX
                     : std::max(1, Mathf::FloorToInt((r.width - static_cast<float>(p.horizontal()) + spacing.x + 0.001f) /
                                                     (cellSize.x + spacing.x)));
        cellsY = cellSize.y + spacing.y <= 0.0f
                     ? INT_MAX
                     : std::max(1, Mathf::FloorToInt((r.height - static_cast<float>(p.vertical()) + spacing.y + 0.001f) /
                                                     (cellSize.y + spacing.y)));
    }
    // Relies on the numbering of Corner: the remainder tells right from left and the quotient
    // lower from upper, so LowerLeft = 2 gives 0 and 1.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        // perMain is the wrap length and stays unclamped, while actualX and actualY count the
        // cells in use. With 2 children in rows of 5, actualX is 2, so a right-hand start corner
        // mirrors within 2 columns and not 5.
        perMain = cellsX;
        actualX = ClampInt(cellsX, 1, n);
        actualY = ClampInt(cellsY, 1, CeilDiv(n, perMain));
    } else {
        perMain = cellsY;
        actualY = ClampInt(cellsY, 1, n);
        actualX = ClampInt(cellsX, 1, CeilDiv(n, perMain));
    }
    Vector2 required(static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                     static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        // Child 5 with perMain 3 lands in column 2, row 1 when filling along rows, and in column
        // 1, row 2 when filling along columns.
        int px = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
        // Mirrors the index within the used cells: of 3 columns, column 0 becomes 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(px), cellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(py), cellSize.y);
    }
}

}  // namespace qm
