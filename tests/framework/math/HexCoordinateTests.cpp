/*
 * Checks a hexagonal grid cell addressed by three integers that sum to zero for a real cell.
 * Conversions to the plane and back, neighbour steps, radius queries and rotation are tested
 * against hand-worked cells and against each other, so that one operation confirms another. The
 * type doesn't enforce the zero sum: some tests build triples that break it to reach the 32-bit
 * limits, where the arithmetic must wrap instead of overflowing.
 */
#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>
#include <vector>

#include "engine/base/Exceptions.h"
#include "framework/math/HexCoordinate.h"

namespace qm {
namespace {

using Hex = HexCoordinate;

// The trailing underscore keeps the name apart from the INT_MAX macro, which the preprocessor
// would otherwise replace.
constexpr int INT_MAX_ = std::numeric_limits<int>::max();
constexpr int INT_MIN_ = std::numeric_limits<int>::min();

TEST(HexCoordinate, CellCentresInThePlane) {
    // A centre lies at x = X + Z / 2 and y = Z * 0.5715768. For (-1, 2, -1) that is x = -1.5 and y
    // = -0.5715768.
    struct Case {
        Hex cell;
        float x, y;
    } const cases[] = {
        {Hex::Zero, 0, 0},
        {Hex(0, -1, 1), 0.49999997f, 0.5715768f},
        {Hex(1, -1, 0), 0.99999994f, 0},
        {Hex(0, 1, -1), -0.49999997f, -0.5715768f},  // odd negative row shifts by -0.5
        {Hex(-1, 2, -1), -1.4999999f, -0.5715768f},
    };
    for (const Case& c : cases) {
        const Vector2 p = c.cell.GetCartesian();
        EXPECT_FLOAT_EQ(p.x, c.x) << c.cell.ToString();
        EXPECT_FLOAT_EQ(p.y, c.y) << c.cell.ToString();
        EXPECT_EQ(Hex::FromCartesian(p), c.cell) << c.cell.ToString();
        EXPECT_EQ(Hex::SnapToHex(p), p);
    }
    // The cell size scales each axis, and the same size has to be passed back to FromCartesian to
    // recover the cell.
    const Vector2 wide = Hex(1, -1, 0).GetCartesian(Vector2(2, 1));
    EXPECT_NEAR(wide.x, 2.0f, 1e-6f);
    EXPECT_EQ(Hex::FromCartesian(wide, Vector2(2, 1)), Hex(1, -1, 0));
}

TEST(HexCoordinate, EveryCellInARadiusRoundTripsThroughThePlane) {
    const std::vector<Hex> cells = Hex(3, -5, 2).GetCoordinatesInRadius(6);
    for (const Hex& cell : cells) {
        EXPECT_EQ(cell.X() + cell.Y() + cell.Z(), 0);
        const Vector2 centre = cell.GetCartesian();
        EXPECT_EQ(Hex::FromCartesian(centre), cell) << cell.ToString();
        // A point slightly off the centre still lands in the same cell.
        EXPECT_EQ(Hex::FromCartesian(centre + Vector2(0.1f, -0.1f)), cell) << cell.ToString();
        EXPECT_EQ(Hex::SnapToHex(centre + Vector2(-0.1f, 0.05f)), centre);
    }
}

TEST(HexCoordinate, NeighboursDirectionsAndDistance) {
    const Hex c(2, -3, 1);
    const std::vector<Hex> n = c.GetNeighbours();
    // This order is a contract: entry i must be both the i-th neighbour and the cell for the
    // Direction with value i.
    const Hex order[] = {Hex::East, Hex::SouthEast, Hex::SouthWest, Hex::West, Hex::NorthWest, Hex::NorthEast};
    ASSERT_EQ(n.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(n[i], c + order[i]);
        EXPECT_EQ(c.GetCoordinateInDirection(static_cast<Hex::Direction>(i)), n[i]);
        EXPECT_EQ(c.DistanceTo(n[i]), 1);
    }
    EXPECT_EQ(Hex::Zero.DistanceTo(Hex(2, -1, -1)), 2);
    EXPECT_EQ(Hex(INT_MIN_, 0, 0).DistanceTo(Hex(INT_MAX_, 0, 0)), 1);  // the difference wraps as 32-bit
    // These are the values just outside the valid directions 0 to 5. ADD_FAILURE lets the loop go
    // on, so both are tried.
    for (int bad : {6, -1}) {
        try {
            (void)c.GetCoordinateInDirection(static_cast<Hex::Direction>(bad));
            ADD_FAILURE() << bad;
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_STREQ(e.what(), "Direction does not exist? What is life?");
        }
    }
}

TEST(HexCoordinate, CoordinatesInRadius) {
    const std::vector<Hex> one = Hex::Zero.GetCoordinatesInRadius(1);
    // The vectors are compared element by element, so the order counts too: ascending X, then
    // ascending Y.
    const std::vector<Hex> expected = {Hex(-1, 0, 1), Hex(-1, 1, 0), Hex(0, -1, 1), Hex(0, 0, 0),
                                       Hex(0, 1, -1), Hex(1, -1, 0), Hex(1, 0, -1)};
    EXPECT_EQ(one, expected);
    EXPECT_EQ(Hex(4, 4, -8).GetCoordinatesInRadius(0), std::vector<Hex>{Hex(4, 4, -8)});
    for (int r : {2, 3, 7}) {
        const std::vector<Hex> cells = Hex(1, 2, -3).GetCoordinatesInRadius(r);
        // Ring k holds 6k cells, so a radius of 2 gives 1 + 6 + 12 = 19. The set below is needed
        // because a right count could still hide a duplicate paired with a missing cell.
        EXPECT_EQ(static_cast<int>(cells.size()), 3 * r * r + 3 * r + 1);
        std::unordered_set<Hex> unique(cells.begin(), cells.end());
        EXPECT_EQ(unique.size(), cells.size());
        for (const Hex& cell : cells) {
            EXPECT_LE(cell.DistanceTo(Hex(1, 2, -3)), r);
        }
    }
    try {
        (void)Hex::Zero.GetCoordinatesInRadius(-1);
        FAIL();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "capacity");
    }
}

TEST(HexCoordinate, RotationAboutAPoint) {
    // A positive count turns from East towards SouthEast in sixths of a circle, and counts are
    // taken modulo 6. About another point only the offset turns: (3, -2, -1) minus (2, -2, 0) is
    // SouthEast, which becomes SouthWest and is added back.
    struct Case {
        Hex cell, point;
        int rotations;
        Hex expected;
    } const cases[] = {
        {Hex::East, Hex::Zero, 1, Hex::SouthEast},
        {Hex::East, Hex::Zero, 2, Hex::SouthWest},
        {Hex::East, Hex::Zero, 6, Hex::East},
        {Hex::East, Hex::Zero, -1, Hex::NorthEast},
        {Hex::East, Hex::Zero, 0, Hex::East},
        {Hex::East, Hex::Zero, 7, Hex::SouthEast},
        {Hex::East, Hex::Zero, INT_MIN_, Hex::NorthWest},  // INT_MIN = -2 mod 6
        {Hex(3, -2, -1), Hex(2, -2, 0), 1, Hex(2, -2, 0) + Hex::SouthWest},
        {Hex(2, -4, 2), Hex::Zero, 3, Hex(-2, 4, -2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cell.RotatedAround(c.point, c.rotations), c.expected)
            << c.cell.ToString() << " by " << c.rotations;
    }
}

TEST(HexCoordinate, ArithmeticEqualityHashAndText) {
    const Hex a(4, -6, 2), b(2, 3, -5);
    EXPECT_EQ(a + b, Hex(6, -3, -3));
    EXPECT_EQ(a - b, Hex(2, -9, 7));
    // Products work per component, and the result (8, -18, -10) no longer sums to zero.
    EXPECT_EQ(a * b, Hex(8, -18, -10));
    EXPECT_EQ(a / b, Hex(2, -2, 0));  // truncating
    EXPECT_EQ(a * 3, Hex(12, -18, 6));
    EXPECT_EQ(Hex(7, -7, 0) / 2, Hex(3, -3, 0));
    EXPECT_EQ(Hex(INT_MAX_, 0, 0) + Hex(1, 0, 0), Hex(INT_MIN_, 0, 0));
    // The true quotient 2147483648 doesn't fit an int, and plain C++ division would be undefined
    // here. The result wraps back to the minimum.
    EXPECT_EQ(Hex(INT_MIN_, 1, 0) / -1, Hex(INT_MIN_, -1, 0));
    EXPECT_THROW((void)(a / 0), ArgumentException);
    // One zero component in the divisor is enough to throw.
    EXPECT_THROW((void)(a / Hex(1, 0, 1)), ArgumentException);

    EXPECT_TRUE(a == Hex(a));
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a.Equals(Hex(4, -6, 2)));
    // Unsigned arithmetic makes the wrapping well defined. The last component is only mixed in by
    // xor, with no multiplication after it.
    uint32_t h = 84696351u;
    h = (h ^ 4u) * 16777619u;
    h = (h ^ static_cast<uint32_t>(-6)) * 16777619u;
    h = h ^ 2u;
    EXPECT_EQ(a.GetHashCode(), static_cast<int>(h));
    EXPECT_EQ(Hex(-1, 0, 1).ToString(), "(-1, 0, 1)");
    EXPECT_EQ(Hex(INT_MIN_, 12, 0).ToString(), "(-2147483648, 12, 0)");
}

}  // namespace
}  // namespace qm
