// The C functions of MivolaneC (mivolane/mivolane.h), one declaration each.
// A function added to MivolaneC is one more declaration here (with the
// header's "Since MivolaneC 1.x"), then a method of TransMatrix3.
using System;
using System.Runtime.InteropServices;

namespace Mivolane
{
    /// <summary>
    /// MivolaneC's <c>mivolane_matrix</c>: nine doubles, row by row (M01 is
    /// row 0, column 1), the layout of the C++ <c>CTransMatrix3</c>.
    /// Equality is by bits.
    /// </summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct Matrix3 : IEquatable<Matrix3>
    {
        /// <summary>Row 0, column 0.</summary>
        public double M00;
        /// <summary>Row 0, column 1.</summary>
        public double M01;
        /// <summary>Row 0, column 2.</summary>
        public double M02;
        /// <summary>Row 1, column 0.</summary>
        public double M10;
        /// <summary>Row 1, column 1.</summary>
        public double M11;
        /// <summary>Row 1, column 2.</summary>
        public double M12;
        /// <summary>Row 2, column 0.</summary>
        public double M20;
        /// <summary>Row 2, column 1.</summary>
        public double M21;
        /// <summary>Row 2, column 2.</summary>
        public double M22;

        /// <summary>The nine entries, row by row.</summary>
        public double[] ToArray()
        {
            return new[] { M00, M01, M02, M10, M11, M12, M20, M21, M22 };
        }

        /// <summary>Whether every entry has the same bits (-0.0 differs from 0.0).</summary>
        public bool Equals(Matrix3 other)
        {
            double[] a = ToArray(), b = other.ToArray();
            for (int k = 0; k < 9; ++k)
                if (BitConverter.DoubleToInt64Bits(a[k]) != BitConverter.DoubleToInt64Bits(b[k]))
                    return false;
            return true;
        }

        /// <summary>Whether obj is a Matrix3 of the same bits.</summary>
        public override bool Equals(object obj)
        {
            return obj is Matrix3 && Equals((Matrix3)obj);
        }

        /// <summary>A hash of the bits.</summary>
        public override int GetHashCode()
        {
            long h = 17;
            foreach (double d in ToArray())
                h = h * 31 + BitConverter.DoubleToInt64Bits(d);
            return h.GetHashCode();
        }
    }

    /// <summary>
    /// The parts of a transform M = T . R . S . K, the shear acting first (MivolaneC's
    /// <c>mivolane_parts</c>): K = [[1, K], [0, 1]], then the scale (Sx, Sy), the rotation by
    /// <see cref="Angle"/> degrees and the translation (Tx, Ty). With c0 and c1 the columns of the
    /// linear part, Sx = |c0|, Angle = atan2(m10, m00) in degrees, K = (c0 . c1) / Sx^2 and
    /// Sy = det / Sx: a reflection has Sy &lt; 0. Equality is by bits.
    /// </summary>
    [StructLayout(LayoutKind.Sequential)]
    public struct Parts : IEquatable<Parts>
    {
        /// <summary>The translation along x (m02).</summary>
        public double Tx;
        /// <summary>The translation along y (m12).</summary>
        public double Ty;
        /// <summary>The rotation in degrees, in [-180, 180].</summary>
        public double Angle;
        /// <summary>The scale along x, |column 0| (never negative).</summary>
        public double Sx;
        /// <summary>The scale along y, det / Sx (negative for a reflection).</summary>
        public double Sy;
        /// <summary>The shear x += K y, acting first.</summary>
        public double K;

        /// <summary>The parts, in this order.</summary>
        public Parts(double tx, double ty, double angle, double sx, double sy, double k)
        {
            Tx = tx;
            Ty = ty;
            Angle = angle;
            Sx = sx;
            Sy = sy;
            K = k;
        }

        /// <summary>Tx, Ty, Angle, Sx, Sy and K.</summary>
        public double[] ToArray()
        {
            return new[] { Tx, Ty, Angle, Sx, Sy, K };
        }

        /// <summary>Whether every part has the same bits (-0.0 differs from 0.0).</summary>
        public bool Equals(Parts other)
        {
            double[] a = ToArray(), b = other.ToArray();
            for (int k = 0; k < 6; ++k)
                if (BitConverter.DoubleToInt64Bits(a[k]) != BitConverter.DoubleToInt64Bits(b[k]))
                    return false;
            return true;
        }

        /// <summary>Whether obj is Parts of the same bits.</summary>
        public override bool Equals(object obj)
        {
            return obj is Parts && Equals((Parts)obj);
        }

        /// <summary>A hash of the bits.</summary>
        public override int GetHashCode()
        {
            long h = 17;
            foreach (double d in ToArray())
                h = h * 31 + BitConverter.DoubleToInt64Bits(d);
            return h.GetHashCode();
        }

        /// <summary>The parts by name, each round-trippable ("R").</summary>
        public override string ToString()
        {
            return string.Format(System.Globalization.CultureInfo.InvariantCulture,
                                 "Tx {0:R} Ty {1:R} Angle {2:R} Sx {3:R} Sy {4:R} K {5:R}", Tx, Ty, Angle, Sx, Sy, K);
        }
    }

    internal static class Native
    {
        const string Lib = "MivolaneC";
        const CallingConvention Cdecl = CallingConvention.Cdecl;

        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_identity(ref Matrix3 t);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern void mivolane_set(ref Matrix3 t, double m00, double m01, double m02, double m10,
                                                 double m11, double m12, double m20, double m21, double m22);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern unsafe void mivolane_set_rows(ref Matrix3 t, double* rows);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_copy(ref Matrix3 to, ref Matrix3 from);

        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_translate(ref Matrix3 t, double tx, double ty);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_scale(ref Matrix3 t, double sx, double sy);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_rotate(ref Matrix3 t, double radians);
        // Since MivolaneC 1.1.
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_rotate_deg(ref Matrix3 t, double degrees);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_xshear(ref Matrix3 t, double h);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_yshear(ref Matrix3 t, double h);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern void mivolane_affine(ref Matrix3 t, double a, double b, double c, double d, double e, double f);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_mult(ref Matrix3 t, ref Matrix3 b);

        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern double mivolane_determinant(ref Matrix3 t);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_invert(ref Matrix3 t);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern void mivolane_transform_point(ref Matrix3 t, double x, double y, out double px, out double py);

        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern int mivolane_is_diagonal(ref Matrix3 t);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern int mivolane_is_identity(ref Matrix3 t);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern int mivolane_is_unit_linear(ref Matrix3 t);

        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe void mivolane_map_points(ref Matrix3 t, double* xy, double* result, UIntPtr n);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe void mivolane_map_points_xy(ref Matrix3 t, double* x, double* y, double* ox,
                                                                  double* oy, UIntPtr n);

        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern IntPtr mivolane_kernel();

        // Since MivolaneC 1.2.
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern double mivolane_atan2(double y, double x);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern double mivolane_atan2_deg(double y, double x);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern int mivolane_decompose(ref Matrix3 t, out Parts parts);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern int mivolane_singular_values(ref Matrix3 t, out double largest, out double smallest);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern int mivolane_polar_angle(ref Matrix3 t, out double angle);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern void mivolane_compose(ref Parts parts, ref Matrix3 t);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern int mivolane_interpolate(ref Matrix3 a, ref Matrix3 b, double t, int turns, ref Matrix3 result);

        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern void mivolane_transform_point_cr(ref Matrix3 t, double x, double y, out double px, out double py);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe void mivolane_map_points_cr(ref Matrix3 t, double* xy, double* result, UIntPtr n);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe void mivolane_map_points_xy_cr(ref Matrix3 t, double* x, double* y, double* ox,
                                                                     double* oy, UIntPtr n);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern int mivolane_inverse_point_cr(ref Matrix3 t, double x, double y, out double px, out double py);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe UIntPtr mivolane_inverse_points_cr(ref Matrix3 t, double* xy, double* result, UIntPtr n);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern int mivolane_determinant_sign(ref Matrix3 t);
        [DllImport(Lib, CallingConvention = Cdecl)] internal static extern int mivolane_is_affine(ref Matrix3 t);

        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe int mivolane_fit_affine(double* src, double* dst, ref Matrix3 result);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe int mivolane_fit_projective(double* src, double* dst, ref Matrix3 result);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe int mivolane_fit_rect(double* src, double* dst, int fit, ref Matrix3 result);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe int mivolane_fit_affine_lsq(UIntPtr n, double* src, double* dst, ref Matrix3 result,
                                                                  out double rms);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe int mivolane_fit_similarity_lsq(UIntPtr n, double* src, double* dst,
                                                                      ref Matrix3 result, out double rms);
        [DllImport(Lib, CallingConvention = Cdecl)]
        internal static extern unsafe int mivolane_map_rect(ref Matrix3 t, double* rect, double* result);
    }
}
