// Angles whose correctly rounded bits are written out, in the four modes: a
// few of every kind (special cases, exact degrees, the hardest radian and
// degree cases known, subnormal and underflowing angles, huge coordinates),
// for builds without MPFR (the Windows DLL's client, tests/windows/atan2.cpp).
// The native suite (test_atan2.cpp) checks every pattern against MPFR.
// Bit patterns are in the MXCSR's order of modes: nearest, down, up, toward
// zero. Plain data, freestanding.
#ifndef MIVOLANE_ATAN2_FIXED_CASES_H
#define MIVOLANE_ATAN2_FIXED_CASES_H

namespace atan2cases {

// One row of the table: an argument pair and the bit patterns its angle must have in each rounding
// mode, in both units. The rows are filled by position, so the order of the fields is part of the
// format. Results are stored as bits because comparing doubles would take -0 for +0 and hide a
// lost sign. FixedCasesAreMpfrs compares the patterns for plain equality, without the allowance
// for NaN that atan2ref::Same makes, so a row whose angle is NaN would also have to match in sign
// and payload.
struct Case {
    // Label streamed into the test's failure message; it takes no part in the comparison.
    const char *what;
    // In atan2's argument order, y first. Hexadecimal literals give these doubles exactly,
    // whatever the compiler's decimal conversion does, and the sign of a zero counts: y = +0 with
    // x = -0 gives pi, while y = -0 with x = +0 gives -0.
    double y, x;
    // Indexed nearest, down, up, toward zero, whereas atan2ref::kModes has up before down; the
    // test therefore maps the indices through {0, 2, 1, 3}. An exact angle has four equal
    // patterns. Otherwise down and up are neighbouring doubles, nearest is one of them, and toward
    // zero equals down for a positive angle and up for a negative one: -pi/2 ends in d19 for down
    // and d18 for the other three, since the bits grow with the magnitude.
    unsigned long long radians[4], degrees[4];
};

// Each unit is rounded from the exact angle on its own, so the degrees cannot be had by scaling
// the radians. With y = 2^-80 and x = -1 the radians are those of pi itself, which is no double
// and lies above 0x400921fb54442d18 by far more than 2^-80; but 180 is a double, so down and
// toward zero drop to its lower neighbour 0x40667fffffffffff. A new row needs all eight patterns:
// those left out would silently become zero, which reads as the angle +0. The loop over the table
// takes its length from the array, so no count needs changing.
const Case kCases[] = {
    {"pi/4", 0x1p+0, 0x1p+0,
     {0x3fe921fb54442d18u, 0x3fe921fb54442d18u, 0x3fe921fb54442d19u, 0x3fe921fb54442d18u},
     {0x4046800000000000u, 0x4046800000000000u, 0x4046800000000000u, 0x4046800000000000u}},
    {"3 pi/4", 0x1p+0, -0x1p+0,
     {0x4002d97c7f3321d2u, 0x4002d97c7f3321d2u, 0x4002d97c7f3321d3u, 0x4002d97c7f3321d2u},
     {0x4060e00000000000u, 0x4060e00000000000u, 0x4060e00000000000u, 0x4060e00000000000u}},
    {"-pi/2", -0x1.8p+1, 0x0p+0,
     {0xbff921fb54442d18u, 0xbff921fb54442d19u, 0xbff921fb54442d18u, 0xbff921fb54442d18u},
     {0xc056800000000000u, 0xc056800000000000u, 0xc056800000000000u, 0xc056800000000000u}},
    {"+-0 and -0: pi", 0x0p+0, -0x0p+0,
     {0x400921fb54442d18u, 0x400921fb54442d18u, 0x400921fb54442d19u, 0x400921fb54442d18u},
     {0x4066800000000000u, 0x4066800000000000u, 0x4066800000000000u, 0x4066800000000000u}},
    {"-0 and +0", -0x0p+0, 0x0p+0,
     {0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u},
     {0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u, 0x8000000000000000u}},
    {"-inf and -inf", -__builtin_inf(), -__builtin_inf(),
     {0xc002d97c7f3321d2u, 0xc002d97c7f3321d3u, 0xc002d97c7f3321d2u, 0xc002d97c7f3321d2u},
     {0xc060e00000000000u, 0xc060e00000000000u, 0xc060e00000000000u, 0xc060e00000000000u}},
    {"finite and +inf", 0x1p+1, __builtin_inf(),
     {0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u},
     {0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u, 0x0000000000000000u}},
    {"tiny y, -inf", -0x0.0000000000001p-1022, -__builtin_inf(),
     {0xc00921fb54442d18u, 0xc00921fb54442d19u, 0xc00921fb54442d18u, 0xc00921fb54442d18u},
     {0xc066800000000000u, 0xc066800000000000u, 0xc066800000000000u, 0xc066800000000000u}},
    {"a point", 0x1.8p-1, -0x1.4p-2,
     {0x3fff730bd281f69bu, 0x3fff730bd281f69bu, 0x3fff730bd281f69cu, 0x3fff730bd281f69bu},
     {0x405c27abde07f14eu, 0x405c27abde07f14du, 0x405c27abde07f14eu, 0x405c27abde07f14du}},
    {"a point near the x axis", 0x1.23456789abcdep-30, 0x1.fedcba9876543p+2,
     {0x3de23eb79717605au, 0x3de23eb79717605au, 0x3de23eb79717605bu, 0x3de23eb79717605au},
     {0x3e40557185118963u, 0x3e40557185118962u, 0x3e40557185118963u, 0x3e40557185118962u}},
    {"the hardest radian case known", 0x1.07a11ffd843abp+53, 0x1.f9982dddc9cccp+52,
     {0x3fe9cdc92285bd59u, 0x3fe9cdc92285bd59u, 0x3fe9cdc92285bd5au, 0x3fe9cdc92285bd59u},
     {0x404719ce8f5d7919u, 0x404719ce8f5d7919u, 0x404719ce8f5d791au, 0x404719ce8f5d7919u}},
    {"a worst case", 0x1p+0, 0x1p-1,
     {0x3ff1b6e192ebbe44u, 0x3ff1b6e192ebbe44u, 0x3ff1b6e192ebbe45u, 0x3ff1b6e192ebbe44u},
     {0x404fb7ac672cf11eu, 0x404fb7ac672cf11eu, 0x404fb7ac672cf11fu, 0x404fb7ac672cf11eu}},
    {"a worst case, swapped", 0x1p-12, 0x1p+0,
     {0x3f2ffffff555555cu, 0x3f2ffffff555555bu, 0x3f2ffffff555555cu, 0x3f2ffffff555555bu},
     {0x3f8ca5dc10d7234au, 0x3f8ca5dc10d72349u, 0x3f8ca5dc10d7234au, 0x3f8ca5dc10d72349u}},
    {"a hard case in degrees", 0x1.416c5215a8e86p-100, 0x1.5p+4,
     {0x396e9c9a1a719c3au, 0x396e9c9a1a719c39u, 0x396e9c9a1a719c3au, 0x396e9c9a1a719c39u},
     {0x39cb67b0df9de38du, 0x39cb67b0df9de38cu, 0x39cb67b0df9de38du, 0x39cb67b0df9de38cu}},
    {"a hard case in degrees, subnormal", 0x1.5e74dc5f2c453p-1022, 0x1.fp+34,
     {0x000000000002d386u, 0x000000000002d385u, 0x000000000002d386u, 0x000000000002d385u},
     {0x0000000000a1eed2u, 0x0000000000a1eed1u, 0x0000000000a1eed2u, 0x0000000000a1eed1u}},
    {"a subnormal angle", 0x1.640097cd3593ep-751, 0x1.aa3a994f97228p+276,
     {0x00006ae90f113999u, 0x00006ae90f113998u, 0x00006ae90f113999u, 0x00006ae90f113998u},
     {0x0017ed838fcd5c93u, 0x0017ed838fcd5c93u, 0x0017ed838fcd5c94u, 0x0017ed838fcd5c93u}},
    {"an underflowing angle", 0x0.0000000000001p-1022, 0x1p+600,
     {0x0000000000000000u, 0x0000000000000000u, 0x0000000000000001u, 0x0000000000000000u},
     {0x0000000000000000u, 0x0000000000000000u, 0x0000000000000001u, 0x0000000000000000u}},
    {"the ratio a double, far below 1", 0x1p-600, 0x1p+0,
     {0x1a70000000000000u, 0x1a6fffffffffffffu, 0x1a70000000000000u, 0x1a6fffffffffffffu},
     {0x1acca5dc1a63c1f8u, 0x1acca5dc1a63c1f7u, 0x1acca5dc1a63c1f8u, 0x1acca5dc1a63c1f7u}},
    {"|y| = |x| subnormal", 0x0.0000000000001p-1022, -0x0.0000000000001p-1022,
     {0x4002d97c7f3321d2u, 0x4002d97c7f3321d2u, 0x4002d97c7f3321d3u, 0x4002d97c7f3321d2u},
     {0x4060e00000000000u, 0x4060e00000000000u, 0x4060e00000000000u, 0x4060e00000000000u}},
    {"|y| a few ulps above |x|", 0x1.0000000000003p+7, -0x1p+7,
     {0x4002d97c7f3321d1u, 0x4002d97c7f3321d1u, 0x4002d97c7f3321d2u, 0x4002d97c7f3321d1u},
     {0x4060dfffffffffffu, 0x4060dfffffffffffu, 0x4060e00000000000u, 0x4060dfffffffffffu}},
    {"180 minus a tiny angle", 0x1p-80, -0x1p+0,
     {0x400921fb54442d18u, 0x400921fb54442d18u, 0x400921fb54442d19u, 0x400921fb54442d18u},
     {0x4066800000000000u, 0x40667fffffffffffu, 0x4066800000000000u, 0x40667fffffffffffu}},
    {"90 minus a tiny angle", 0x1.7e43c8800759cp+996, 0x1.56e1fc2f8f359p-997,
     {0x3ff921fb54442d18u, 0x3ff921fb54442d18u, 0x3ff921fb54442d19u, 0x3ff921fb54442d18u},
     {0x4056800000000000u, 0x40567fffffffffffu, 0x4056800000000000u, 0x40567fffffffffffu}},
    {"a small ratio", 0x1.9p-20, 0x1.3p+1,
     {0x3ea50d79435e4dceu, 0x3ea50d79435e4dceu, 0x3ea50d79435e4dcfu, 0x3ea50d79435e4dceu},
     {0x3f02d8e862342550u, 0x3f02d8e86234254fu, 0x3f02d8e862342550u, 0x3f02d8e86234254fu}},
    {"huge coordinates", 0x1.fffffffffffffp+1023, 0x1.8p+1023,
     {0x3fedac670561bb4fu, 0x3fedac670561bb4eu, 0x3fedac670561bb4fu, 0x3fedac670561bb4eu},
     {0x404a90a731a61dc3u, 0x404a90a731a61dc3u, 0x404a90a731a61dc4u, 0x404a90a731a61dc3u}},
};

} // namespace atan2cases

#endif
