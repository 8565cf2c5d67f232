/* Mivolane: a 3 x 3 homogeneous transform of the plane.
 *
 * Binary interface. The object is exactly nine doubles, row by row
 * (m[r][c] is the k-th double with k = 3 r + c); clients reserve that
 * storage themselves, so no member, base or virtual may ever be added.
 * A point (x, y) is the column (x, y, 1) and maps to m . (x, y, 1).
 *
 * The qualifiers below are part of the exported names: Determinant and the
 * Is* predicates are deliberately non-const, and the spellings IsDiagnoal
 * and IsSample are what existing clients bind to.
 *
 * The header is plain C++98 so that old clients keep compiling against it.
 */
#ifndef MIVOLANE_TRANSMATRIX3_H
#define MIVOLANE_TRANSMATRIX3_H

#if defined(_WIN32)
/* The DLL exports through its module-definition file alone (that fixes the
 * ordinals), so the library's own build marks nothing. */
#  if defined(MIVOLANE_BUILDING)
#    define MIVOLANE_API
#  else
#    define MIVOLANE_API __declspec(dllimport)
#  endif
#else
#  define MIVOLANE_API __attribute__((visibility("default")))
#endif

class MIVOLANE_API CTransMatrix3 {
public:
    /* Value and construction: every entry is moved, never computed, so
     * signed zeros and NaN payloads (signalling ones too) survive. */
    CTransMatrix3(); /* the identity, through Identity() */
    /* clang-format off */
    CTransMatrix3(double m00, double m01, double m02,
                  double m10, double m11, double m12,
                  double m20, double m21, double m22);
    /* clang-format on */
    CTransMatrix3(double (*const rows)[3]); /* reads rows[0..2][0..2] */
    CTransMatrix3(CTransMatrix3 const &other);
    CTransMatrix3 &operator=(CTransMatrix3 const &other);
    void Identity();

    /* Composition: the elementary members compute M <- E . M (the new step
     * acts on a point last); Mult computes M <- M . b (b acts first). */
    void Translate(double tx, double ty);
    void Scale(double sx, double sy);
    void Rotate(double radians);
    void XShear(double h);
    void YShear(double h);
    void Affine(double a, double b, double c, double d, double e, double f);
    void Mult(CTransMatrix3 const &b);

    /* Determinant along column 0; Invert is a silent no-op when the
     * determinant is zero or NaN. */
    double Determinant();
    void Invert();

    /* Writes m . (x, y, 1) divided by its third component, x then y; a zero
     * or NaN third component leaves the point undivided. */
    void TransformPoint(double x, double y, double *px, double *py) const;

    /* 1 or 0; each entry test has the absolute tolerance 1e-6. */
    int IsDiagnoal();
    int IsIdentity();
    int IsSample();

    double m[3][3];
};

#endif /* MIVOLANE_TRANSMATRIX3_H */
