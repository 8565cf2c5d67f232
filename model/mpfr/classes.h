// The seeded classes of inputs that MivolaneC's correctly rounded functions
// are judged on: the differential tests draw them and compare at once, the
// held-out generator draws the same and writes them with the model's answers
// for a target without MPFR. Each draw takes the generator it advances.
#ifndef MIVOLANE_MODEL_CLASSES_H
#define MIVOLANE_MODEL_CLASSES_H

#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace mvmodel {

typedef std::mt19937_64 Rng;

// The correctly rounded mapping, inverse and predicates: a matrix e (row by
// row) and a point.
//   random     projective matrices and points of moderate size
//   affine     the same with the projective row (0, 0, 1)
//   cancel     rows nearly orthogonal to the point: the numerators cancel
//   extreme    uniform exponents over the whole range: products overflow
//              and underflow double
//   subnormal  tiny numerators over a large w
//   w-zero     w exactly 0, the numerators left undivided
//   w-near     w a unit or so from cancelling
//   grid       integer entries and points, power-of-two w: exact images
//   singular   a row the sum of the others, exactly or but for one unit
//   odd        one entry or coordinate NaN or infinite
enum MappingClass { kRandom, kAffine, kCancel, kExtreme, kSubnormal, kWZero, kWNear, kGrid, kSingular, kOdd };
const int kMappingClasses = 10;
extern const char *const kMappingClassNames[kMappingClasses];
void MakeMapping(Rng &rng, int kind, double *e, double &x, double &y);

// The fits and the bounds of a mapped rectangle:
//   random    coordinates of moderate size, uniform bits
//   grid      small integers: exact answers
//   huge      around 2^900: products overflow double
//   tiny      around 2^-1000: products underflow double
//   anywhere  uniform exponents over the whole finite range
//   near      nearly collinear triples, nearly degenerate quads, w = 0 at a
//             corner of or across the rectangle
const int kFitClasses = 6;
extern const char *const kFitClassNames[kFitClasses];
// Two quads (the first six coordinates of each are also two triangles, the
// first four two rectangles).
void MakeQuads(Rng &rng, int kind, double *src, double *dst);
// Pairs for the least-squares fits: 3 to 40 of them.
void MakePairs(Rng &rng, int kind, std::vector<double> &src, std::vector<double> &dst);
// A matrix and a rectangle; the c-th of its class is affine where c is odd.
void MakeRect(Rng &rng, int kind, long c, double *e, double *rect);

// The decomposition, the singular values and the polar angle: affine
// matrices e, the c-th of its class:
//   random      entries of moderate size
//   rotation    the degree rotation by every integer degree in [-180, 180]
//               (c mod 361 - 180), scaled by a power of two or not
//   scale       scales and shears of either sign, and their products
//   reflection  a random matrix with a negative determinant
//   singular    column 1 a rounded multiple of column 0, exactly or a few
//               units off, or nearly so with a tiny offset
//   extreme     entries with exponents over the whole range
//   grid        small integers: exact sums and products
//   fraction    polar sums m00 + m11 and m10 - m01 that are not doubles,
//               their ratio a few units from p/q for p, q in 1 .. 9 (the
//               diagonal too)
enum PartsClass {
    kPartsRandom,
    kPartsRotation,
    kPartsScale,
    kPartsReflection,
    kPartsSingular,
    kPartsExtreme,
    kPartsGrid,
    kPartsFraction
};
const int kPartsClasses = 8;
extern const char *const kPartsClassNames[kPartsClasses];
void MakeParts(Rng &rng, int kind, long c, double *e);

// atan2's points (y, x), the c-th of its class:
//   random     both coordinates uniform in [-1, 1]
//   bits       any finite doubles, uniform bits (mostly huge exponent gaps)
//   rotations  the rotations by every integer degree from -360 to 360: the
//              point (cos d, sin d) of the model, scaled by powers of two
//   axes       scales and reflections: points on the axes and the diagonals,
//              zeros of both signs, infinities
//   near       nearly degenerate: |y| and |x| a few ulps apart, or y/x within
//              a few ulps of a power of two
//   extremes   huge and tiny coordinates, subnormals, underflowing angles
const int kAngleClasses = 6;
extern const char *const kAngleClassNames[kAngleClasses];
void MakeAngle(Rng &rng, int kind, long c, double &y, double &x);
// Appends the pairs of a hard-case file (src/atan2/data/: "y x" a line in
// C99 hexadecimal form, '#' lines comments); false, with the reason in
// *error, where the file cannot be read or holds another line.
bool ReadAngles(const char *path, std::vector<std::pair<double, double>> &out, std::string *error);

} // namespace mvmodel

#endif
