// Value and construction beyond the tables: floating-point status, aliasing
// of assignment, independence of copies.
#include <cfenv>
#include <cstring>

#include "report.h"

namespace {

using mvcases::BitsOf;
using mvcases::Entry;

TEST(Construction, CopiesRaiseNoFloatingPointFlag) {
    const mvcases::Matrix &src = mvcases::kCopySources[0]; // signalling NaNs among its entries
    double rows[3][3];
    // Moving the rows as bytes keeps a signalling NaN intact and raises no flag before the test
    // starts measuring.
    std::memcpy(rows, src.e, sizeof rows);
    // The flags are sticky, so one clear here and one test at the end cover every construction,
    // the assignment and Identity in between.
    std::feclearexcept(FE_ALL_EXCEPT);
    CTransMatrix3 nine = mvcases::Make(src);
    CTransMatrix3 fromRows(rows);
    CTransMatrix3 copied(nine); // NOLINT(performance-unnecessary-copy-initialization): the copy is under test
    CTransMatrix3 assigned;
    assigned = copied;
    // This overwrites the assigned entries, so only the other two copies are compared bit for bit
    // below.
    assigned.Identity();
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    for (int k = 0; k < 9; ++k) {
        EXPECT_SAME_BITS(Entry(fromRows, k), src.e[k]);
        EXPECT_SAME_BITS(Entry(copied, k), src.e[k]);
    }
}

TEST(Construction, ArrayConstructorOverMatrixStorageIsACopy) {
    CTransMatrix3 source = mvcases::Make(mvcases::kCopySources[0]);
    const CTransMatrix3 viaRows(source.m);
    const CTransMatrix3 viaCopy(source);
    // Bytes are compared because a NaN is unequal even to itself, while == would take -0 for +0.
    EXPECT_EQ(std::memcmp(&viaRows, &viaCopy, sizeof viaRows), 0);
    EXPECT_EQ(std::memcmp(&viaRows, &source, sizeof viaRows), 0);
}

TEST(Construction, SelfAndChainedAssignment) {
    CTransMatrix3 a = mvcases::Make(mvcases::kCopySources[0]);
    const CTransMatrix3 before(a);
    CTransMatrix3 &same = a;
    EXPECT_EQ(&(a = same), &a);
    EXPECT_EQ(std::memcmp(&a, &before, sizeof a), 0);

    CTransMatrix3 b, x;
    const CTransMatrix3 c = mvcases::Make(mvcases::kCopySources[1]);
    // Assignment groups to the right: b takes c first, then x copies from the b that the inner
    // assignment returned.
    EXPECT_EQ(&(x = b = c), &x);
    EXPECT_EQ(std::memcmp(&b, &c, sizeof c), 0);
    EXPECT_EQ(std::memcmp(&x, &c, sizeof c), 0);
}

TEST(Construction, CopiesAreIndependent) {
    CTransMatrix3 source(1, 2, 3, 4, 5, 6, 7, 8, 9);
    CTransMatrix3 copied(source);
    CTransMatrix3 assigned;
    assigned = source;
    double rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    CTransMatrix3 fromRows(rows);

    // Each write goes to a different entry, so shared storage would show as a 10, 20, 30 or 40
    // where the checks below expect 1, 5, 9 or 7.
    copied.m[0][0] = 10;
    assigned.m[1][1] = 20;
    rows[2][2] = 30; // the array constructor copied, it keeps no pointer
    source.m[2][0] = 40;
    EXPECT_EQ(source.m[0][0], 1);
    EXPECT_EQ(source.m[1][1], 5);
    EXPECT_EQ(fromRows.m[2][2], 9);
    EXPECT_EQ(copied.m[2][0], 7);
    EXPECT_EQ(assigned.m[2][0], 7);
}

TEST(Construction, NineValuesGoInStorageOrder) {
    const CTransMatrix3 t(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // For k = 5 the entry is m[1][2], which must hold the sixth argument, 6.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(t.m[k / 3][k % 3], k + 1);
    const double *storage = &t.m[0][0];
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(storage[k], k + 1);
}

} // namespace
