// The call floor: a class with the same nineteen member signatures as
// CTransMatrix3 whose bodies do nothing, built into its own small shared
// library. Calling it costs what crossing the library boundary costs (call,
// PLT jump, return, argument set-up) and nothing else.
#ifndef MIVOLANE_BENCH_CALLFLOOR_H
#define MIVOLANE_BENCH_CALLFLOOR_H

class __attribute__((visibility("default"))) CCallFloor {
public:
    CCallFloor();
    CCallFloor(
        double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21, double m22);
    CCallFloor(double (*const rows)[3]);
    CCallFloor(CCallFloor const &other);
    CCallFloor &operator=(CCallFloor const &other);
    void Identity();
    void Translate(double tx, double ty);
    void Scale(double sx, double sy);
    void Rotate(double radians);
    void XShear(double h);
    void YShear(double h);
    void Affine(double a, double b, double c, double d, double e, double f);
    void Mult(CCallFloor const &b);
    double Determinant();
    void Invert();
    void TransformPoint(double x, double y, double *px, double *py) const;
    int IsDiagnoal();
    int IsIdentity();
    int IsSample();

    double m[3][3];
};

#endif
