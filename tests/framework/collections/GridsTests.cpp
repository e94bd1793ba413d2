/*
 * Checks how the grid collections turn coordinates into cells and what they do outside their
 * bounds. GridCollection is sparse and accepts integer coordinates over the full int range,
 * HexGrid is a bounded store addressed by hex coordinates, and the world space grids floor float
 * positions onto an integer origin and size. Reads and writes outside a grid often behave
 * differently, so both are checked. Float input is also tried with NaN, infinity and values beyond
 * int, which must be rejected before they become indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/math/Bounds.h"
#include "framework/collections/GridCollection.h"
#include "framework/collections/HexGrid.h"
#include "framework/collections/WorldSpaceGrids.h"

namespace qm {
namespace {

TEST(GridCollectionTest, SparseCellsInSortedColumnsAndRows) {
    GridCollection<std::string> grid;
    EXPECT_FALSE(grid.HasValue(0, 0));
    EXPECT_EQ(grid.GetValue(0, 0), "");
    EXPECT_FALSE(grid.RemoveValue(0, 0));

    grid.SetValue(5, -3, "a");
    grid.SetValue(5, 7, "b");
    grid.SetValue(-2, 0, "c");
    grid.SetValue(5, 7, "d");
    EXPECT_EQ(grid.GetColumnIndices(), (std::vector<int>{-2, 5}));
    EXPECT_EQ(grid.GetRowIndices(5), (std::vector<int>{-3, 7}));
    EXPECT_EQ(grid.GetValue(5, 7), "d");
    std::string value = "x";
    EXPECT_TRUE(grid.TryGetValue(-2, 0, value));
    EXPECT_EQ(value, "c");
    // A miss resets the output to an empty string, replacing the "c" from the previous lookup.
    EXPECT_FALSE(grid.TryGetValue(-2, 1, value));
    EXPECT_EQ(value, "");

    EXPECT_TRUE(grid.RemoveValue(-2, 0));
    EXPECT_FALSE(grid.HasValue(-2, 0));
    // Removing the last cell of a column keeps the column's index in the list, so GetColumnIndices
    // can name columns that hold no cells.
    EXPECT_EQ(grid.GetColumnIndices(), (std::vector<int>{-2, 5}));
    grid.SetValue(-2, 4, "e");
    EXPECT_EQ(grid.GetColumnIndices(), (std::vector<int>{-2, 5}));
    EXPECT_EQ(grid.GetValue(-2, 4), "e");

    GridCollection<int> far;
    // Finding a column or row by subtracting coordinates would overflow between these extremes, so
    // lookups have to compare them. The stored values stay within int: the largest is 1073741823 +
    // 715827882 = 1789569705.
    const int extremes[] = {INT32_MIN, -1, 0, 1, INT32_MAX};
    for (int x : extremes)
        for (int y : extremes) far.SetValue(x, y, x / 2 + y / 3);
    for (int x : extremes)
        for (int y : extremes) EXPECT_EQ(far.GetValue(x, y), x / 2 + y / 3);
    EXPECT_FALSE(far.HasValue(2, 0));
}

TEST(GridCollectionTest, BinarySearchFindsEveryCellOfADenseBlock) {
    GridCollection<int> grid;
    // Columns arrive in descending order, so each new one belongs in front of those already
    // stored, while rows arrive ascending and go to the end.
    for (int x = 20; x >= -20; x -= 3)
        for (int y = -20; y <= 20; y += 2) grid.SetValue(x, y, x * 100 + y);
    for (int x = -21; x <= 21; ++x) {
        for (int y = -21; y <= 21; ++y) {
            // For negative x the remainder can be negative, but it is still 0 exactly on multiples
            // of 3, so the test against 0 holds on both sides.
            const bool present = (x - 20) % 3 == 0 && y % 2 == 0 && x >= -20 && x <= 20 && y >= -20 && y <= 20;
            EXPECT_EQ(grid.HasValue(x, y), present) << x << "," << y;
            if (present) {
                EXPECT_EQ(grid.GetValue(x, y), x * 100 + y);
            }
        }
    }
}

using Cell = std::shared_ptr<int>;

// Builds a coordinate dx columns and dz rows from the grid's start cell. Y takes up both steps, so
// the sum of the three parts stays that of the offset.
HexCoordinate AtOffset(const HexGrid<Cell>& grid, int dx, int dz) {
    const HexCoordinate o = grid.GridOffset();
    return HexCoordinate(o.X() + dx, o.Y() - dx - dz, o.Z() + dz);
}

TEST(HexGridTest, OffsetLayout) {
    HexGrid<Cell> grid(3, 2);
    EXPECT_EQ(grid.Width(), 3);
    EXPECT_EQ(grid.Height(), 2);
    EXPECT_EQ(grid.GridOffset(), HexCoordinate::FromCartesian(Vector2(-2.0f, -0.66f)));

    struct Case {
        int dx, dz;
        bool onGrid;
    };
    // Row 0 holds 4 cells, row 1 holds 3; row 2 starts one column further.
    const Case cases[] = {{0, 0, true}, {3, 0, true}, {4, 0, false}, {0, 1, true},  {2, 1, true},
                          {3, 1, false}, {-1, 1, false}, {0, -1, false}, {-1, 2, false}, {0, 2, false}};
    for (const Case& c : cases) EXPECT_EQ(grid.IsOnGrid(AtOffset(grid, c.dx, c.dz)), c.onGrid) << c.dx << "," << c.dz;

    // The column is dx + dz / 2 in integer division, so in row 2 dx runs from -1 to 2 for columns
    // 0 to 3.
    HexGrid<Cell> tall(3, 3);
    EXPECT_TRUE(tall.IsOnGrid(AtOffset(tall, -1, 2)));  // column 0 of row 2
    EXPECT_TRUE(tall.IsOnGrid(AtOffset(tall, 2, 2)));   // column 3 of row 2
    EXPECT_FALSE(tall.IsOnGrid(AtOffset(tall, 3, 2)));

    // Sweeps an area larger than the grid: 4 cells in row 0 plus 3 in row 1 make 7, so no stray
    // coordinate is accepted.
    int on = 0;
    for (int dz = -2; dz <= 3; ++dz)
        for (int dx = -3; dx <= 5; ++dx) on += grid.IsOnGrid(AtOffset(grid, dx, dz));
    EXPECT_EQ(on, 7);

    HexGrid<Cell> placed(4, 2, Vector2(10.0f, 5.0f), Vector2(2.0f, 2.0f));
    // The offset is subtracted from the given position: width 4 and height 2 with (2, 2) give (5,
    // 2), so the grid starts at (5, 3).
    EXPECT_EQ(placed.GridOffset(), HexCoordinate::FromCartesian(Vector2(10.0f - 5.0f, 5.0f - 2.0f)));
}

TEST(HexGridTest, CellsTheSpareSlotAndBounds) {
    HexGrid<Cell> grid(3, 2);
    // Column 3 of row 1 is off the grid, as the layout test shows, yet it has a storage slot
    // because row 0 is one longer. Writing, clearing and the emptiness check reach that slot,
    // while GetCell returns null for it.
    const HexCoordinate spare = AtOffset(grid, 3, 1);
    EXPECT_EQ(*grid.SetCell(spare, std::make_shared<int>(1)), 1);
    EXPECT_EQ(grid.GetCell(spare), nullptr);
    EXPECT_FALSE(grid.IsCellEmpty(spare));
    grid.ClearCell(spare);
    EXPECT_TRUE(grid.IsCellEmpty(spare));

    // The last coordinate uses the int limits, so working out its distance from the offset must
    // not wrap round into a valid index.
    for (const HexCoordinate& outside : {AtOffset(grid, 4, 0), AtOffset(grid, 0, -1), AtOffset(grid, 0, 2),
                                         HexCoordinate(INT32_MAX, 0, INT32_MIN)}) {
        EXPECT_THROW(grid.SetCell(outside, std::make_shared<int>(2)), IndexOutOfRangeException);
        EXPECT_THROW(grid.ClearCell(outside), IndexOutOfRangeException);
        EXPECT_THROW(grid.IsCellEmpty(outside), IndexOutOfRangeException);
        EXPECT_EQ(grid.GetCell(outside), nullptr);
        EXPECT_FALSE(grid.IsOnGrid(outside));
    }
    EXPECT_THROW(HexGrid<Cell>(-1, 2), ArgumentOutOfRangeException);
    EXPECT_THROW(HexGrid<Cell>(2, -1), ArgumentOutOfRangeException);
    // Row 0 holds width + 1 cells, which overflows int at this width. The next case fails on the
    // product, 10,000,000,000 cells.
    EXPECT_THROW(HexGrid<Cell>(INT32_MAX, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(HexGrid<Cell>(100000, 100000), ArgumentOutOfRangeException);
}

TEST(HexGridTest, NeighboursRadiusAndEnumeration) {
    HexGrid<Cell> grid(4, 4);
    EXPECT_EQ(grid.begin() == grid.end(), true);
    const HexCoordinate corner = AtOffset(grid, 0, 0);
    const HexCoordinate east = corner + HexCoordinate::East;
    const HexCoordinate northEast = corner + HexCoordinate::NorthEast;
    grid.SetCell(east, std::make_shared<int>(1));
    grid.SetCell(northEast, std::make_shared<int>(2));
    grid.SetCell(corner, std::make_shared<int>(0));
    const std::vector<Cell> neighbours = grid.GetNeighbours(corner);
    // Neighbours that are off the grid or empty are skipped, so the corner yields two entries,
    // east before north-east.
    ASSERT_EQ(neighbours.size(), 2u);
    EXPECT_EQ(*neighbours[0], 1);
    EXPECT_EQ(*neighbours[1], 2);

    const HexCoordinate far = AtOffset(grid, 2, 3);  // column 3 of row 3
    grid.SetCell(far, std::make_shared<int>(3));
    std::vector<int> near;
    for (const Cell& c : grid.GetCellsInRadius(corner, 1)) near.push_back(*c);
    // The centre cell counts as inside the radius: the corner plus its two neighbours make 3.
    EXPECT_EQ(near.size(), 3u);
    EXPECT_EQ(grid.GetCellsInRadius(corner, 10).size(), 4u);
    EXPECT_EQ(grid.GetCellsInRadius(far, 0).size(), 1u);

    // Column by column, each column row by row.
    std::vector<int> order;
    for (const Cell& c : grid) order.push_back(*c);
    // The cells were set in the order 1, 2, 0, 3, so this order comes from their positions: 0 and
    // 2 share column 0, then 1 in column 1 and 3 in column 3.
    EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3}));

    auto e = grid.GetEnumerator();
    EXPECT_THROW(e.Reset(), NotSupportedException);
    grid.ClearGrid();
    // The enumerator was made before ClearGrid, so it must read the cells as it moves rather than
    // hold a copy of them.
    EXPECT_FALSE(e.MoveNext());
    EXPECT_TRUE(grid.IsCellEmpty(corner));
}

TEST(WorldSpaceGridTest, CellsFloorTheOffsetFromTheOrigin) {
    // The y part of a position is ignored. The origin is floored, (0.5, -0.5) to (0, -1), and the
    // size is rounded up, (2.2, 3.0) to (3, 3).
    WorldSpaceGrid2D<int> flat(Vector3(0.5f, 7.0f, -0.5f), 2.2f, 3.0f);
    EXPECT_EQ(flat.Origin(), Vector2Int(0, -1));
    EXPECT_EQ(flat.Dimensions(), Vector2Int(3, 3));
    flat.SetValue(Vector3(2.9f, 100.0f, 1.99f), 5);
    EXPECT_EQ(flat.GetValue(Vector3(2.0f, -4.0f, 1.0f)), 5);
    // Truncation would turn -0.01 into cell 0; flooring gives -1, which is outside and reads as
    // the default.
    EXPECT_EQ(flat.GetValue(Vector3(-0.01f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(flat.GetValue(Vector3(3.0f, 0.0f, 0.0f)), 0);
    EXPECT_THROW(flat.SetValue(Vector3(3.0f, 0.0f, 0.0f), 1), IndexOutOfRangeException);

    const std::vector<Vector3> points{{1.5f, 0.0f, 1.5f}, {3.2f, 9.0f, -0.7f}};
    WorldSpaceGrid2D<int> fitted(points);
    EXPECT_EQ(fitted.Origin(), Vector2Int(1, -1));
    // Both end cells count: x floors to 1 and 3, giving 3 - 1 + 1 = 3, and z floors to -1 and 1,
    // also giving 3.
    EXPECT_EQ(fitted.Dimensions(), Vector2Int(3, 3));
    for (const Vector3& p : points) fitted.SetValue(p, 1);

    WorldSpaceGrid3D<int> box(Bounds(Vector3::zero, Vector3(3.0f, 2.0f, 0.5f)));
    // The lower corner is (-1.5, -1, -0.25), which floors to (-2, -1, -1), while the dimensions
    // come from the size rounded up.
    EXPECT_EQ(box.Origin(), Vector3Int(-2, -1, -1));
    EXPECT_EQ(box.Dimensions(), Vector3Int(3, 2, 1));
    box.SetValue(Vector3(-2.0f, -1.0f, -1.0f), 4);
    EXPECT_EQ(box.GetValue(Vector3(-1.5f, -0.5f, -0.5f)), 4);
    // Unlike the 2D grid, the 3D grid also throws when a read falls outside.
    EXPECT_THROW(box.GetValue(Vector3(1.0f, 1.0f, 0.0f)), IndexOutOfRangeException);
    EXPECT_THROW(box.GetValue(Vector3(-2.001f, -1.0f, -1.0f)), IndexOutOfRangeException);

    WorldSpaceGrid3D<int> spanned(std::vector<Vector3>{{-0.5f, 2.0f, 0.0f}, {1.0f, 2.5f, 3.9f}});
    EXPECT_EQ(spanned.Origin(), Vector3Int(-1, 2, 0));
    EXPECT_EQ(spanned.Dimensions(), Vector3Int(3, 1, 4));
    WorldSpaceGrid3D<int> sized(Vector3(0.2f, -0.2f, 0.0f), Vector3(1.1f, 1.0f, 0.0f));
    EXPECT_EQ(sized.Origin(), Vector3Int(0, -1, 0));
    EXPECT_EQ(sized.Dimensions(), Vector3Int(2, 1, 0));

    WorldSpaceGrid2D<int> none(std::vector<Vector3>{});
    EXPECT_EQ(none.Dimensions(), Vector2Int(0, 0));
    EXPECT_EQ(none.GetValue(Vector3::zero), 0);
}

TEST(WorldSpaceGridTest, NaNAndHugeValuesAreOutOfRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    WorldSpaceGrid2D<int> flat(Vector3::zero, 2.0f, 2.0f);
    WorldSpaceGrid3D<int> solid(Vector3::zero, Vector3::one);
    // NaN makes every ordering comparison false and has no defined conversion to int, so it gets
    // its own error even on a 2D read that otherwise returns the default. The flat grid is given
    // NaN only in x and z, the parts it uses.
    for (const Vector3& bad : {Vector3(nan, 0, 0), Vector3(0, 0, nan)}) {
        EXPECT_THROW(flat.GetValue(bad), ArgumentOutOfRangeException);
        EXPECT_THROW(flat.SetValue(bad, 1), ArgumentOutOfRangeException);
    }
    EXPECT_THROW(solid.GetValue(Vector3(0, nan, 0)), ArgumentOutOfRangeException);
    for (const Vector3& far : {Vector3(1e30f, 0, 0), Vector3(-inf, 0, 0), Vector3(0, 0, 3e9f)}) {
        EXPECT_EQ(flat.GetValue(far), 0);
        EXPECT_THROW(flat.SetValue(far, 1), IndexOutOfRangeException);
        EXPECT_THROW(solid.GetValue(far), IndexOutOfRangeException);
    }
    EXPECT_THROW(WorldSpaceGrid2D<int>(Vector3(nan, 0, 0), 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(WorldSpaceGrid2D<int>(Vector3::zero, nan, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(WorldSpaceGrid2D<int>(Vector3::zero, 1, -2), ArgumentOutOfRangeException);
    EXPECT_THROW(WorldSpaceGrid2D<int>(Vector3::zero, 1e6f, 1e6f), ArgumentOutOfRangeException);
    EXPECT_THROW(WorldSpaceGrid3D<int>(Vector3(3e9f, 0, 0), Vector3::one), ArgumentOutOfRangeException);
    EXPECT_THROW(WorldSpaceGrid3D<int>(Vector3::zero, Vector3(inf, 1, 1)), ArgumentOutOfRangeException);
    // A billion cells would still fit an int count, so the accepted size is limited below the
    // range of int.
    EXPECT_THROW(WorldSpaceGrid3D<int>(Vector3::zero, Vector3(1e3f, 1e3f, 1e3f)), ArgumentOutOfRangeException);
    // Each end fits an int, but the span of about 4e9 does not.
    EXPECT_THROW(WorldSpaceGrid3D<int>(std::vector<Vector3>{{-2e9f, 0, 0}, {2e9f, 0, 0}}), ArgumentOutOfRangeException);
    EXPECT_THROW(WorldSpaceGrid2D<int>(std::vector<Vector3>{{nan, 0, 0}}), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace qm
