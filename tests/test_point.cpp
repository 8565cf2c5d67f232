// Point mapping beyond the tables: the order of reads and writes when the
// output pointers alias each other or the receiver, and the rounding mode.
#include <cfenv>
#include <cstring>

#include "report.h"

namespace {

TEST(TransformPoint, SameOutputForBothEndsWithY) {
    const CTransMatrix3 t(2, 0, 1, 0, 3, 2, 0, 0, 1);
    double both = 0;
    t.TransformPoint(5, 7, &both, &both);
    EXPECT_EQ(both, 23);
}

TEST(TransformPoint, XWrittenIntoRowOneFeedsY) {
    CTransMatrix3 t(1, 0, 5, 2, 0, 0.5, 0, 0, 1);
    double y = 0;
    t.TransformPoint(1, 0, &t.m[1][0], &y); // x result 6 lands in m[1][0] before row 1 is read
    EXPECT_EQ(t.m[1][0], 6);
    EXPECT_EQ(y, 6.5);
}

TEST(TransformPoint, OtherAliasesChangeNoResult) {
    const CTransMatrix3 original(1, 2, 5, 3, 4, 0.5, 0.25, 0.125, 2);
    double wantX, wantY;
    original.TransformPoint(3, -2, &wantX, &wantY);

    for (int k = 0; k < 9; ++k) {
        if (k / 3 == 1)
            continue; // px into row 1 is the case above
        CTransMatrix3 t(original);
        double y;
        t.TransformPoint(3, -2, &t.m[k / 3][k % 3], &y);
        EXPECT_SAME_BITS(t.m[k / 3][k % 3], wantX) << "px at entry " << k;
        EXPECT_SAME_BITS(y, wantY) << "px at entry " << k;
    }
    for (int k = 0; k < 9; ++k) {
        CTransMatrix3 t(original);
        double x;
        t.TransformPoint(3, -2, &x, &t.m[k / 3][k % 3]);
        EXPECT_SAME_BITS(x, wantX) << "py at entry " << k;
        EXPECT_SAME_BITS(t.m[k / 3][k % 3], wantY) << "py at entry " << k;
    }
}

TEST(TransformPoint, LeavesTheReceiver) {
    const mvcases::Matrix &src = mvcases::kCopySources[0];
    const CTransMatrix3 t = mvcases::Make(src);
    double x, y;
    t.TransformPoint(1.5, -3, &x, &y);
    for (int k = 0; k < 9; ++k)
        EXPECT_SAME_BITS(mvcases::Entry(t, k), src.e[k]);
}

TEST(TransformPoint, FollowsTheCallersRoundingMode) {
    const CTransMatrix3 t(1, 0, 0, 0, 1, 0, 0, 0, 3); // q = 1 / 3 is inexact
    const int saved = std::fegetround();
    double up, down, unused;
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    t.TransformPoint(1, 0, &up, &unused);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    t.TransformPoint(1, 0, &down, &unused);
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
    std::fesetround(saved);
    EXPECT_SAME_BITS(up, 0x1.5555555555556p-2);
    EXPECT_SAME_BITS(down, 0x1.5555555555555p-2);
}

} // namespace
