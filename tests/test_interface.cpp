// The binary interface, checked at compile time: layout and qualifiers are
// what clients were compiled against.
#include <cstddef>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>

#include <mivolane/TransMatrix3.h>

namespace {

using M = CTransMatrix3;

// Clients reserve the storage themselves, so the size is fixed at 9 * 8 = 72 bytes: one more field
// would make the library write past objects in programs already built.
static_assert(sizeof(M) == 72, "nine doubles");
static_assert(alignof(M) == alignof(double), "aligned as a double");
// Standard layout is what gives offsetof a defined meaning below and lets a pointer to the object
// serve as a pointer to its first member.
static_assert(std::is_standard_layout<M>::value, "standard layout");
static_assert(!std::is_polymorphic<M>::value, "no virtual member");
static_assert(offsetof(M, m) == 0, "m is the whole object");
static_assert(std::is_same<decltype(M::m), double[3][3]>::value, "m is double[3][3]");

// Signatures and qualifiers, one by one, as clients bind to them.
static_assert(std::is_same<decltype(&M::operator=), M &(M::*)(M const &)>::value);
// Taking the address without a cast compiles only while the member has a single overload, so
// adding a second one breaks this line too. The return type matters here because the Itanium
// mangled name of an ordinary member function leaves it out: a change there would still link.
static_assert(std::is_same<decltype(&M::Affine), void (M::*)(double, double, double, double, double, double)>::value);
// Const is part of a member's mangled name, so adding it would rename the symbol that existing
// clients look up.
static_assert(std::is_same<decltype(&M::Determinant), double (M::*)()>::value, "non-const");
static_assert(std::is_same<decltype(&M::Identity), void (M::*)()>::value);
static_assert(std::is_same<decltype(&M::Invert), void (M::*)()>::value);
static_assert(std::is_same<decltype(&M::IsDiagnoal), int (M::*)()>::value, "non-const");
static_assert(std::is_same<decltype(&M::IsIdentity), int (M::*)()>::value, "non-const");
static_assert(std::is_same<decltype(&M::IsSample), int (M::*)()>::value, "non-const");
static_assert(std::is_same<decltype(&M::Mult), void (M::*)(M const &)>::value);
static_assert(std::is_same<decltype(&M::Rotate), void (M::*)(double)>::value);
static_assert(std::is_same<decltype(&M::Scale), void (M::*)(double, double)>::value);
static_assert(std::is_same<decltype(&M::TransformPoint), void (M::*)(double, double, double *, double *) const>::value,
              "the only const member");
static_assert(std::is_same<decltype(&M::Translate), void (M::*)(double, double)>::value);
static_assert(std::is_same<decltype(&M::XShear), void (M::*)(double)>::value);
static_assert(std::is_same<decltype(&M::YShear), void (M::*)(double)>::value);

static_assert(std::is_default_constructible<M>::value);
static_assert(std::is_constructible<M, double, double, double, double, double, double, double, double, double>::value);
// An argument declared double[3][3] decays to this pointer-to-row type.
static_assert(std::is_constructible<M, double (*)[3]>::value, "rows of non-const doubles");
static_assert(!std::is_constructible<M, const double (*)[3]>::value, "the rows are not declared const");
static_assert(std::is_copy_constructible<M>::value && std::is_copy_assignable<M>::value);

// A const matrix can map points and nothing else.
template <class T, class = void> struct CanDeterminant : std::false_type {};
// Chosen only when the call compiles on an lvalue of T, otherwise the primary template answers
// false. The cast to void makes the type match the default second argument whatever the member
// returns. With T = const M a non-const member drops out.
template <class T> struct CanDeterminant<T, decltype(void(std::declval<T &>().Determinant()))> : std::true_type {};
template <class T, class = void> struct CanIsDiagnoal : std::false_type {};
template <class T> struct CanIsDiagnoal<T, decltype(void(std::declval<T &>().IsDiagnoal()))> : std::true_type {};
template <class T, class = void> struct CanIsIdentity : std::false_type {};
template <class T> struct CanIsIdentity<T, decltype(void(std::declval<T &>().IsIdentity()))> : std::true_type {};
template <class T, class = void> struct CanIsSample : std::false_type {};
template <class T> struct CanIsSample<T, decltype(void(std::declval<T &>().IsSample()))> : std::true_type {};
template <class T, class = void> struct CanTransformPoint : std::false_type {};
// The call stands in an unevaluated operand, so the null pointers are never written through.
template <class T>
struct CanTransformPoint<T, decltype(void(std::declval<T &>().TransformPoint(0, 0, nullptr, nullptr)))>
    : std::true_type {};

static_assert(CanTransformPoint<const M>::value, "TransformPoint is const");
// The positive half guards the negative one: if the member were renamed or removed, the trait
// would be false for both types and the first half alone would still pass.
static_assert(!CanDeterminant<const M>::value && CanDeterminant<M>::value, "Determinant is not const");
static_assert(!CanIsDiagnoal<const M>::value && CanIsDiagnoal<M>::value, "IsDiagnoal is not const");
static_assert(!CanIsIdentity<const M>::value && CanIsIdentity<M>::value, "IsIdentity is not const");
static_assert(!CanIsSample<const M>::value && CanIsSample<M>::value, "IsSample is not const");

TEST(Interface, LayoutIsRowByRow) {
    M t(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const double *storage = reinterpret_cast<const double *>(&t);
    // For k = 3 this reads the first entry of row 1, the fourth argument, 4.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(storage[k], k + 1);
}

} // namespace
