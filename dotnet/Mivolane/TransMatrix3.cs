using System;
using System.Runtime.InteropServices;

namespace Mivolane
{
    /// <summary>How <see cref="TransMatrix3.FitRect"/> fits one rectangle into another (Skia's setRectToRect).</summary>
    public enum RectFit
    {
        /// <summary>Each axis by its own ratio of sizes.</summary>
        Fill = 0,
        /// <summary>Both by the smaller ratio, aligned at x0 or y0.</summary>
        Start = 1,
        /// <summary>Both by the smaller ratio, centred.</summary>
        Center = 2,
        /// <summary>Both by the smaller ratio, aligned at x1 or y1.</summary>
        End = 3,
    }

    /// <summary>
    /// The angle of a point, correctly rounded: MivolaneC's <c>mivolane_atan2</c> and
    /// <c>mivolane_atan2_deg</c>, the same bits on every platform, where <see cref="Math.Atan2"/>
    /// is the platform's.
    /// </summary>
    public static class Angles
    {
        /// <summary>
        /// The angle of the point (x, y) from the positive x axis, in radians in [-pi, pi],
        /// correctly rounded in the current mode; zeros, infinities and NaN as IEEE 754-2019's atan2.
        /// </summary>
        public static double Atan2(double y, double x)
        {
            return Native.mivolane_atan2(y, x);
        }

        /// <summary>
        /// The same angle in degrees, in [-180, 180]: the exact angle times 180/pi, rounded once.
        /// Exact results are exact: 0, 45, 90, 135 and 180 (signed).
        /// </summary>
        public static double Atan2Deg(double y, double x)
        {
            return Native.mivolane_atan2_deg(y, x);
        }
    }

    /// <summary>
    /// A 3 x 3 matrix of doubles acting on points (x, y) as the column
    /// (x, y, 1), divided by the third component of the result: Mivolane's
    /// <c>CTransMatrix3</c>, computed by MivolaneC, with the same bits on every
    /// platform, build and rounding mode.
    /// </summary>
    /// <remarks>
    /// The steps (<see cref="Translate"/> ... <see cref="Affine"/>) compute
    /// M = E . M: the step acts on a point after the ones before it; each
    /// returns this matrix, so that steps chain. <see cref="Multiply"/> and
    /// <c>a * b</c> apply b first. Equality and hashing are by bits.
    /// </remarks>
    public sealed class TransMatrix3 : IEquatable<TransMatrix3>
    {
        Matrix3 m;

        /// <summary>The identity.</summary>
        public TransMatrix3()
        {
            Native.mivolane_identity(ref m);
        }

        /// <summary>The matrix of nine entries, row by row; each entry is moved, never computed.</summary>
        public TransMatrix3(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                            double m21, double m22)
        {
            Native.mivolane_set(ref m, m00, m01, m02, m10, m11, m12, m20, m21, m22);
        }

        /// <summary>The matrix of three rows of three.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="rows"/> is null.</exception>
        /// <exception cref="ArgumentException"><paramref name="rows"/> is not 3 x 3.</exception>
        public unsafe TransMatrix3(double[,] rows)
        {
            if (rows == null)
                throw new ArgumentNullException(nameof(rows));
            if (rows.GetLength(0) != 3 || rows.GetLength(1) != 3)
                throw new ArgumentException(
                    string.Format("rows is {0} x {1}; a matrix is 3 x 3", rows.GetLength(0), rows.GetLength(1)),
                    nameof(rows));
            fixed (double* p = rows)
                Native.mivolane_set_rows(ref m, p);
        }

        /// <summary>The matrix of a raw <see cref="Matrix3"/>, its bits moved.</summary>
        public TransMatrix3(Matrix3 matrix)
        {
            Native.mivolane_copy(ref m, ref matrix);
        }

        /// <summary>A copy of <paramref name="other"/>, every bit moved (signalling NaNs too).</summary>
        /// <exception cref="ArgumentNullException"><paramref name="other"/> is null.</exception>
        public TransMatrix3(TransMatrix3 other)
        {
            if (other == null)
                throw new ArgumentNullException(nameof(other));
            Native.mivolane_copy(ref m, ref other.m);
        }

        /// <summary>The nine entries as the raw struct of MivolaneC.</summary>
        public Matrix3 Matrix
        {
            get { return m; }
            set { Native.mivolane_copy(ref m, ref value); }
        }

        /// <summary>The entry of row <paramref name="row"/>, column <paramref name="column"/>.</summary>
        /// <exception cref="ArgumentOutOfRangeException">row or column is not 0, 1 or 2.</exception>
        public double this[int row, int column]
        {
            get
            {
                if (row < 0 || row > 2)
                    throw new ArgumentOutOfRangeException(nameof(row), row, "a row is 0, 1 or 2");
                if (column < 0 || column > 2)
                    throw new ArgumentOutOfRangeException(nameof(column), column, "a column is 0, 1 or 2");
                return m.ToArray()[3 * row + column];
            }
        }

        /// <summary>The nine entries, row by row.</summary>
        public double[] ToArray()
        {
            return m.ToArray();
        }

        /// <summary>A copy, every bit moved.</summary>
        public TransMatrix3 Clone()
        {
            return new TransMatrix3(this);
        }

        /// <summary>Sets this matrix to the identity.</summary>
        public TransMatrix3 SetIdentity()
        {
            Native.mivolane_identity(ref m);
            return this;
        }

        /// <summary>Then move by (tx, ty).</summary>
        public TransMatrix3 Translate(double tx, double ty)
        {
            Native.mivolane_translate(ref m, tx, ty);
            return this;
        }

        /// <summary>Then scale x by sx and y by sy.</summary>
        public TransMatrix3 Scale(double sx, double sy)
        {
            Native.mivolane_scale(ref m, sx, sy);
            return this;
        }

        /// <summary>Then turn by <paramref name="radians"/>, the x axis toward the y axis (correctly rounded sine and cosine).</summary>
        public TransMatrix3 Rotate(double radians)
        {
            Native.mivolane_rotate(ref m, radians);
            return this;
        }

        /// <summary>
        /// Then turn by <paramref name="degrees"/>, with the sine and cosine of the exact angle:
        /// a multiple of 90 gives entries exactly 0 and +-1, 30 a sine of exactly 0.5.
        /// </summary>
        public TransMatrix3 RotateDeg(double degrees)
        {
            Native.mivolane_rotate_deg(ref m, degrees);
            return this;
        }

        /// <summary>Then (x, y) to (x + h y, y).</summary>
        public TransMatrix3 XShear(double h)
        {
            Native.mivolane_xshear(ref m, h);
            return this;
        }

        /// <summary>Then (x, y) to (x, y + h x).</summary>
        public TransMatrix3 YShear(double h)
        {
            Native.mivolane_yshear(ref m, h);
            return this;
        }

        /// <summary>Then (x, y) to (a x + c y + e, b x + d y + f).</summary>
        public TransMatrix3 Affine(double a, double b, double c, double d, double e, double f)
        {
            Native.mivolane_affine(ref m, a, b, c, d, e, f);
            return this;
        }

        /// <summary>M = M . b: <paramref name="b"/> acts first. b may be this matrix (it is then squared).</summary>
        /// <exception cref="ArgumentNullException"><paramref name="b"/> is null.</exception>
        public TransMatrix3 Multiply(TransMatrix3 b)
        {
            if (b == null)
                throw new ArgumentNullException(nameof(b));
            Native.mivolane_mult(ref m, ref b.m);
            return this;
        }

        /// <summary>The product a . b, a new matrix: <paramref name="b"/> acts first.</summary>
        /// <exception cref="ArgumentNullException">a or b is null.</exception>
        public static TransMatrix3 operator *(TransMatrix3 a, TransMatrix3 b)
        {
            if (a == null)
                throw new ArgumentNullException(nameof(a));
            return new TransMatrix3(a).Multiply(b);
        }

        /// <summary>The determinant, expanded along column 0.</summary>
        public double Determinant()
        {
            return Native.mivolane_determinant(ref m);
        }

        /// <summary>
        /// Inverts this matrix and returns true; or, when the determinant is zero
        /// or NaN, leaves every bit as it is and returns false.
        /// </summary>
        public bool TryInvert()
        {
            double det = Determinant();
            if (det == 0 || double.IsNaN(det))
                return false;
            Native.mivolane_invert(ref m);
            return true;
        }

        /// <summary>Inverts this matrix.</summary>
        /// <exception cref="InvalidOperationException">The determinant is zero or NaN; the matrix is left as it was.</exception>
        public TransMatrix3 Invert()
        {
            if (!TryInvert())
                throw new InvalidOperationException(
                    string.Format("the matrix is singular (determinant {0}) and has no inverse", Determinant()));
            return this;
        }

        // Transforms from point pairs and rectangles: each coefficient the exact
        // solution rounded once in the current mode; null where none exists.

        static void Length(double[] a, string name, int length)
        {
            if (a == null)
                throw new ArgumentNullException(name);
            if (a.Length != length)
                throw new ArgumentException(string.Format("{0} must hold {1} doubles, not {2}", name, length, a.Length), name);
        }

        delegate int Fit(ref Matrix3 result);

        static TransMatrix3 Fitted(Fit fit)
        {
            var t = new TransMatrix3();
            return fit(ref t.m) == 1 ? t : null;
        }

        /// <summary>
        /// The affine map of three points (x0, y0, x1, y1, x2, y2) onto three; null
        /// where the source points are collinear (or a coordinate is NaN or infinite).
        /// </summary>
        /// <exception cref="ArgumentNullException">src or dst is null.</exception>
        /// <exception cref="ArgumentException">src or dst does not hold 6 doubles.</exception>
        public static unsafe TransMatrix3 FitAffine(double[] src, double[] dst)
        {
            Length(src, nameof(src), 6);
            Length(dst, nameof(dst), 6);
            fixed (double* s = src, d = dst)
            {
                double* ps = s, pd = d;
                return Fitted((ref Matrix3 r) => Native.mivolane_fit_affine(ps, pd, ref r));
            }
        }

        /// <summary>
        /// The projective map of a quad (8 doubles) onto a quad, corner i onto corner i,
        /// with M22 = 1; null where three corners of either are collinear or the exact map
        /// has M22 = 0.
        /// </summary>
        /// <exception cref="ArgumentNullException">src or dst is null.</exception>
        /// <exception cref="ArgumentException">src or dst does not hold 8 doubles.</exception>
        public static unsafe TransMatrix3 FitProjective(double[] src, double[] dst)
        {
            Length(src, nameof(src), 8);
            Length(dst, nameof(dst), 8);
            fixed (double* s = src, d = dst)
            {
                double* ps = s, pd = d;
                return Fitted((ref Matrix3 r) => Native.mivolane_fit_projective(ps, pd, ref r));
            }
        }

        /// <summary>
        /// The scale and translation that fit the rectangle src (x0, y0, x1, y1) into dst,
        /// as Skia's setRectToRect; null where src is empty or dst inverted.
        /// </summary>
        /// <exception cref="ArgumentNullException">src or dst is null.</exception>
        /// <exception cref="ArgumentException">src or dst does not hold 4 doubles.</exception>
        public static unsafe TransMatrix3 FitRect(double[] src, double[] dst, RectFit fit = RectFit.Fill)
        {
            Length(src, nameof(src), 4);
            Length(dst, nameof(dst), 4);
            fixed (double* s = src, d = dst)
            {
                double* ps = s, pd = d;
                return Fitted((ref Matrix3 r) => Native.mivolane_fit_rect(ps, pd, (int)fit, ref r));
            }
        }

        /// <summary>
        /// The least-squares affine map of the pairs src[i] to dst[i] (interleaved x, y),
        /// and in rms an upper bound (rounded up) on the RMS of its residuals; null where
        /// the source points are all collinear.
        /// </summary>
        /// <exception cref="ArgumentNullException">src or dst is null.</exception>
        /// <exception cref="ArgumentException">src has an odd length, or dst another length.</exception>
        public static TransMatrix3 FitAffineLsq(double[] src, double[] dst, out double rms)
        {
            return FitLsq(src, dst, false, out rms);
        }

        /// <summary>
        /// The least-squares rotation, uniform scale and translation, as
        /// <see cref="FitAffineLsq"/>; null where the source points all coincide.
        /// </summary>
        /// <exception cref="ArgumentNullException">src or dst is null.</exception>
        /// <exception cref="ArgumentException">src has an odd length, or dst another length.</exception>
        public static TransMatrix3 FitSimilarityLsq(double[] src, double[] dst, out double rms)
        {
            return FitLsq(src, dst, true, out rms);
        }

        static unsafe TransMatrix3 FitLsq(double[] src, double[] dst, bool similarity, out double rms)
        {
            if (src == null)
                throw new ArgumentNullException(nameof(src));
            if (src.Length % 2 != 0)
                throw new ArgumentException("src must hold x, y pairs: its length is odd", nameof(src));
            Length(dst, nameof(dst), src.Length);
            var t = new TransMatrix3();
            var n = (UIntPtr)(src.Length / 2);
            int found;
            fixed (double* s = src, d = dst)
                found = similarity ? Native.mivolane_fit_similarity_lsq(n, s, d, ref t.m, out rms)
                                   : Native.mivolane_fit_affine_lsq(n, s, d, ref t.m, out rms);
            if (found == 1)
                return t;
            rms = double.NaN;
            return null;
        }

        /// <summary>
        /// The smallest box of doubles that holds the exact image of the rectangle
        /// (x0, y0, x1, y1; corners in either order), rounded outward whatever the mode;
        /// null where the image is unbounded (the rectangle meets the line w = 0, or is
        /// infinite) or a coordinate or entry is NaN. The box is { xmin, ymin, xmax, ymax }.
        /// </summary>
        public unsafe double[] MapRect(double x0, double y0, double x1, double y1)
        {
            double* rect = stackalloc double[4];
            rect[0] = x0;
            rect[1] = y0;
            rect[2] = x1;
            rect[3] = y1;
            var box = new double[4];
            fixed (double* b = box)
                if (Native.mivolane_map_rect(ref m, rect, b) != 1)
                    return null;
            return box;
        }

        // Decomposition: M = T . R . S . K, each part the exact value rounded once.

        const string Projective =
            "the matrix is projective (its last row is not exactly 0, 0, 1) or has a NaN or infinite entry";

        /// <summary>
        /// The parts of this matrix (see <see cref="Parts"/>), each the exact value for the exact
        /// matrix rounded once in the current mode, and true; or false, parts all zero, where the
        /// last row is not exactly (0, 0, 1) or an entry is NaN or infinite.
        /// </summary>
        public bool TryDecompose(out Parts parts)
        {
            parts = new Parts();
            return Native.mivolane_decompose(ref m, out parts) == 1;
        }

        /// <summary>The parts of this matrix, as <see cref="TryDecompose"/> gives them.</summary>
        /// <exception cref="InvalidOperationException">The matrix is projective, or an entry is NaN or infinite.</exception>
        public Parts Decompose()
        {
            Parts parts;
            if (!TryDecompose(out parts))
                throw new InvalidOperationException("cannot decompose: " + Projective);
            return parts;
        }

        /// <summary>
        /// The singular values of the linear part, its largest and smallest stretch |L v| over unit
        /// vectors v, each the exact value rounded once in the current mode (largest * smallest =
        /// |det|), and true; or false, both zero, where <see cref="TryDecompose"/> refuses the matrix.
        /// </summary>
        public bool TrySingularValues(out double largest, out double smallest)
        {
            largest = smallest = 0;
            return Native.mivolane_singular_values(ref m, out largest, out smallest) == 1;
        }

        /// <summary>The singular values, as <see cref="TrySingularValues"/> gives them.</summary>
        /// <exception cref="InvalidOperationException">The matrix is projective, or an entry is NaN or infinite.</exception>
        public (double Largest, double Smallest) SingularValues()
        {
            double largest, smallest;
            if (!TrySingularValues(out largest, out smallest))
                throw new InvalidOperationException("no singular values: " + Projective);
            return (largest, smallest);
        }

        /// <summary>
        /// The rotation of the polar form L = R . P (P symmetric with no negative eigenvalue) in
        /// degrees, atan2(m10 - m01, m00 + m11) of the exact sums rounded once, and true; or false,
        /// angle zero, for a reflection (det &lt; 0: its orthogonal factor is no rotation) or where
        /// <see cref="TryDecompose"/> refuses the matrix.
        /// </summary>
        public bool TryPolarAngle(out double angle)
        {
            angle = 0;
            return Native.mivolane_polar_angle(ref m, out angle) == 1;
        }

        /// <summary>The rotation of the polar form, as <see cref="TryPolarAngle"/> gives it.</summary>
        /// <exception cref="InvalidOperationException">The determinant is negative, or as <see cref="Decompose"/>.</exception>
        public double PolarAngle()
        {
            double angle;
            if (!TryPolarAngle(out angle))
                throw new InvalidOperationException(
                    "no polar rotation: the determinant is negative (a reflection), or " + Projective);
            return angle;
        }

        /// <summary>
        /// The matrix of the parts, built with the library's own steps: XShear(K), Scale(Sx, Sy),
        /// RotateDeg(Angle); then Tx and Ty are moved into M02 and M12. Where the parts are exact
        /// (quarter turns, power-of-two scales, integer offsets, no shear) composing a
        /// decomposition gives the matrix back exactly.
        /// </summary>
        public static TransMatrix3 Compose(Parts parts)
        {
            var t = new TransMatrix3();
            Native.mivolane_compose(ref parts, ref t.m);
            return t;
        }

        /// <summary>
        /// The transform a fraction t of the way from a to b, in result, and true: their parts
        /// blended as x (1 - t) + y t, the angle along the shorter arc (an exact half turn
        /// counterclockwise) plus <paramref name="turns"/> whole turns, composed as
        /// <see cref="Compose"/> does; t = 0 and 1 give copies of a and b. False, result null,
        /// where a or b is projective or not finite, or t is not finite.
        /// </summary>
        /// <exception cref="ArgumentNullException">a or b is null.</exception>
        public static bool TryInterpolate(TransMatrix3 a, TransMatrix3 b, double t, int turns, out TransMatrix3 result)
        {
            if (a == null)
                throw new ArgumentNullException(nameof(a));
            if (b == null)
                throw new ArgumentNullException(nameof(b));
            var r = new TransMatrix3();
            result = Native.mivolane_interpolate(ref a.m, ref b.m, t, turns, ref r.m) == 1 ? r : null;
            return result != null;
        }

        /// <summary>The transform a fraction t of the way from a to b, as <see cref="TryInterpolate"/>.</summary>
        /// <exception cref="ArgumentNullException">a or b is null.</exception>
        /// <exception cref="ArgumentException">a or b is projective or has a NaN or infinite entry, or t is not finite.</exception>
        public static TransMatrix3 Interpolate(TransMatrix3 a, TransMatrix3 b, double t, int turns = 0)
        {
            TransMatrix3 result;
            if (!TryInterpolate(a, b, t, turns, out result))
                throw new ArgumentException(
                    "cannot interpolate: " + Projective.Replace("the matrix is", "a or b is") + ", or t is not finite");
            return result;
        }

        // Correctly rounded mapping: each coordinate the exact value rounded once.

        /// <summary>
        /// The image of (x, y) correctly rounded: each coordinate the exact value of
        /// m . (x, y, 1) divided by its exact third component, rounded once in the current mode
        /// (where that component is exactly zero, the numerators rounded, undivided).
        /// </summary>
        public (double X, double Y) TransformPointCR(double x, double y)
        {
            double px, py;
            Native.mivolane_transform_point_cr(ref m, x, y, out px, out py);
            return (px, py);
        }

        /// <summary>
        /// The point that maps to (x, y), correctly rounded, found by solving (never through the
        /// inverse matrix), and true; or false, the point NaN, where none does (a singular matrix,
        /// a point on the line sent to infinity, a NaN or infinite entry or coordinate).
        /// </summary>
        public bool TryInversePointCR(double x, double y, out double px, out double py)
        {
            return Native.mivolane_inverse_point_cr(ref m, x, y, out px, out py) == 1;
        }

        /// <summary>The point that maps to (x, y), as <see cref="TryInversePointCR"/>.</summary>
        /// <exception cref="InvalidOperationException">No point maps to (x, y).</exception>
        public (double X, double Y) InversePointCR(double x, double y)
        {
            double px, py;
            if (!TryInversePointCR(x, y, out px, out py))
                throw new InvalidOperationException(
                    string.Format(System.Globalization.CultureInfo.InvariantCulture, "no point maps to ({0:R}, {1:R})", x, y));
            return (px, py);
        }

        /// <summary>
        /// The sign of the exact determinant of the nine entries: -1, 0 or 1, with no rounding
        /// and no tolerance.
        /// </summary>
        /// <exception cref="InvalidOperationException">An entry is NaN or infinite.</exception>
        public int DeterminantSign()
        {
            int sign = Native.mivolane_determinant_sign(ref m);
            if (sign == 2)
                throw new InvalidOperationException("the determinant has no sign: an entry is NaN or infinite");
            return sign;
        }

        /// <summary>Whether the last row is exactly (0, 0, 1), zeros of either sign.</summary>
        public bool IsAffine
        {
            get { return Native.mivolane_is_affine(ref m) != 0; }
        }

        /// <summary>
        /// Maps the interleaved points of <paramref name="xy"/> into <paramref name="result"/>, each
        /// as <see cref="TransformPointCR"/> maps it; result may be xy itself.
        /// </summary>
        /// <exception cref="ArgumentNullException">xy or result is null.</exception>
        /// <exception cref="ArgumentException">xy has an odd length, or result another length.</exception>
        public void MapPointsCR(double[] xy, double[] result)
        {
            if (xy == null)
                throw new ArgumentNullException(nameof(xy));
            if (result == null)
                throw new ArgumentNullException(nameof(result));
            MapPointsCR(new ReadOnlySpan<double>(xy), new Span<double>(result));
        }

        /// <summary>Maps the interleaved points of <paramref name="xy"/> in place, correctly rounded.</summary>
        /// <exception cref="ArgumentNullException">xy is null.</exception>
        /// <exception cref="ArgumentException">xy has an odd length.</exception>
        public void MapPointsCR(double[] xy)
        {
            if (xy == null)
                throw new ArgumentNullException(nameof(xy));
            Span<double> points = xy;
            MapPointsCR(points, points);
        }

        /// <summary>The correctly rounded form of <see cref="MapPoints(ReadOnlySpan{double}, Span{double})"/>.</summary>
        /// <exception cref="ArgumentException">
        /// xy has an odd length, result another length, or the two overlap without being the same memory.
        /// </exception>
        public unsafe void MapPointsCR(ReadOnlySpan<double> xy, Span<double> result)
        {
            Pairs(xy, result);
            fixed (double* pin = &MemoryMarshal.GetReference(xy))
            fixed (double* pout = &MemoryMarshal.GetReference(result))
                Native.mivolane_map_points_cr(ref m, pin, pout, (UIntPtr)(xy.Length / 2));
        }

        /// <summary>
        /// The correctly rounded form of <see cref="MapPointsXY(ReadOnlySpan{double}, ReadOnlySpan{double}, Span{double}, Span{double})"/>.
        /// </summary>
        /// <exception cref="ArgumentException">
        /// The lengths differ, or the spans overlap otherwise than resultX = x and resultY = y.
        /// </exception>
        public unsafe void MapPointsXYCR(ReadOnlySpan<double> x, ReadOnlySpan<double> y, Span<double> resultX,
                                         Span<double> resultY)
        {
            Planar(x, y, resultX, resultY);
            fixed (double* px = &MemoryMarshal.GetReference(x))
            fixed (double* py = &MemoryMarshal.GetReference(y))
            fixed (double* ox = &MemoryMarshal.GetReference(resultX))
            fixed (double* oy = &MemoryMarshal.GetReference(resultY))
                Native.mivolane_map_points_xy_cr(ref m, px, py, ox, oy, (UIntPtr)x.Length);
        }

        /// <summary>
        /// Each interleaved point of <paramref name="xy"/> mapped back as
        /// <see cref="TryInversePointCR"/> does, into <paramref name="result"/> (NaN where no point
        /// maps there); returns how many had no preimage. result may be xy itself.
        /// </summary>
        /// <exception cref="ArgumentException">
        /// xy has an odd length, result another length, or the two overlap without being the same memory.
        /// </exception>
        public unsafe int InversePointsCR(ReadOnlySpan<double> xy, Span<double> result)
        {
            Pairs(xy, result);
            fixed (double* pin = &MemoryMarshal.GetReference(xy))
            fixed (double* pout = &MemoryMarshal.GetReference(result))
                return (int)Native.mivolane_inverse_points_cr(ref m, pin, pout, (UIntPtr)(xy.Length / 2));
        }

        /// <summary>
        /// The image of (x, y). Where the third component of the result is zero or
        /// NaN the point comes back undivided.
        /// </summary>
        public (double X, double Y) TransformPoint(double x, double y)
        {
            double px, py;
            Native.mivolane_transform_point(ref m, x, y, out px, out py);
            return (px, py);
        }

        /// <summary>
        /// Maps the points of <paramref name="xy"/> (x0, y0, x1, y1, ...) into
        /// <paramref name="result"/>, each exactly as <see cref="TransformPoint"/> maps it.
        /// result may be xy itself.
        /// </summary>
        /// <exception cref="ArgumentNullException">xy or result is null.</exception>
        /// <exception cref="ArgumentException">xy has an odd length, or result another length.</exception>
        public void MapPoints(double[] xy, double[] result)
        {
            if (xy == null)
                throw new ArgumentNullException(nameof(xy));
            if (result == null)
                throw new ArgumentNullException(nameof(result));
            MapPoints(new ReadOnlySpan<double>(xy), new Span<double>(result));
        }

        /// <summary>Maps the points of <paramref name="xy"/> in place.</summary>
        /// <exception cref="ArgumentNullException">xy is null.</exception>
        /// <exception cref="ArgumentException">xy has an odd length.</exception>
        public void MapPoints(double[] xy)
        {
            if (xy == null)
                throw new ArgumentNullException(nameof(xy));
            MapPoints(new Span<double>(xy));
        }

        /// <summary>Maps the interleaved points of <paramref name="xy"/> into <paramref name="result"/>.</summary>
        /// <exception cref="ArgumentException">
        /// xy has an odd length, result another length, or the two overlap without being the same memory.
        /// </exception>
        public unsafe void MapPoints(ReadOnlySpan<double> xy, Span<double> result)
        {
            Pairs(xy, result);
            fixed (double* pin = &MemoryMarshal.GetReference(xy))
            fixed (double* pout = &MemoryMarshal.GetReference(result))
                Native.mivolane_map_points(ref m, pin, pout, (UIntPtr)(xy.Length / 2));
        }

        /// <summary>Maps the interleaved points of <paramref name="xy"/> in place.</summary>
        /// <exception cref="ArgumentException">xy has an odd length.</exception>
        public void MapPoints(Span<double> xy)
        {
            MapPoints((ReadOnlySpan<double>)xy, xy);
        }

        /// <summary>
        /// Maps the points (x[i], y[i]) into (resultX[i], resultY[i]): the planar form.
        /// resultX may be x, and resultY may be y.
        /// </summary>
        /// <exception cref="ArgumentNullException">An array is null.</exception>
        /// <exception cref="ArgumentException">The arrays' lengths differ, or they overlap otherwise.</exception>
        public void MapPointsXY(double[] x, double[] y, double[] resultX, double[] resultY)
        {
            if (x == null)
                throw new ArgumentNullException(nameof(x));
            if (y == null)
                throw new ArgumentNullException(nameof(y));
            if (resultX == null)
                throw new ArgumentNullException(nameof(resultX));
            if (resultY == null)
                throw new ArgumentNullException(nameof(resultY));
            MapPointsXY(new ReadOnlySpan<double>(x), new ReadOnlySpan<double>(y), new Span<double>(resultX),
                      new Span<double>(resultY));
        }

        /// <summary>The planar form over spans.</summary>
        /// <exception cref="ArgumentException">
        /// The lengths differ, or the spans overlap otherwise than resultX = x and resultY = y.
        /// </exception>
        public unsafe void MapPointsXY(ReadOnlySpan<double> x, ReadOnlySpan<double> y, Span<double> resultX,
                                       Span<double> resultY)
        {
            Planar(x, y, resultX, resultY);
            fixed (double* px = &MemoryMarshal.GetReference(x))
            fixed (double* py = &MemoryMarshal.GetReference(y))
            fixed (double* ox = &MemoryMarshal.GetReference(resultX))
            fixed (double* oy = &MemoryMarshal.GetReference(resultY))
                Native.mivolane_map_points_xy(ref m, px, py, ox, oy, (UIntPtr)x.Length);
        }

        /// <summary>The planar form in place.</summary>
        /// <exception cref="ArgumentException">The lengths differ, or x and y overlap.</exception>
        public void MapPointsXY(Span<double> x, Span<double> y)
        {
            MapPointsXY(x, y, x, y);
        }

        // The interleaved points and their output: whole pairs, the same length, apart or the same memory.
        static void Pairs(ReadOnlySpan<double> xy, ReadOnlySpan<double> result)
        {
            if (xy.Length % 2 != 0)
                throw new ArgumentException(
                    string.Format("xy holds {0} values, not whole (x, y) pairs", xy.Length), nameof(xy));
            SameLength(result.Length, xy.Length, nameof(result));
            Apart(xy, result, nameof(result));
        }

        // The planar arrays: one length, each output apart from the other arrays or its own input.
        static void Planar(ReadOnlySpan<double> x, ReadOnlySpan<double> y, ReadOnlySpan<double> resultX,
                           ReadOnlySpan<double> resultY)
        {
            SameLength(y.Length, x.Length, nameof(y));
            SameLength(resultX.Length, x.Length, nameof(resultX));
            SameLength(resultY.Length, x.Length, nameof(resultY));
            Apart(x, resultX, nameof(resultX));
            Apart(y, resultY, nameof(resultY));
            Disjoint(y, resultX, nameof(resultX));
            Disjoint(x, resultY, nameof(resultY));
            Disjoint(resultX, resultY, nameof(resultY));
        }

        static void SameLength(int found, int expected, string name)
        {
            if (found != expected)
                throw new ArgumentException(string.Format("{0} holds {1} values, the input {2}", name, found, expected),
                                            name);
        }

        // An output is its input exactly, or apart from it.
        static void Apart(ReadOnlySpan<double> input, ReadOnlySpan<double> output, string name)
        {
            int offset;
            if (input.Overlaps(output, out offset) && offset != 0)
                throw new ArgumentException(string.Format("{0} overlaps the input, {1} values away", name, offset),
                                            name);
        }

        static void Disjoint(ReadOnlySpan<double> a, ReadOnlySpan<double> b, string name)
        {
            if (a.Length > 0 && a.Overlaps(b))
                throw new ArgumentException(string.Format("{0} overlaps another array of the call", name), name);
        }

        /// <summary>Whether the six entries off the diagonal are within 1e-6 of 0 (a NaN passes; C++: IsDiagnoal).</summary>
        public bool IsDiagonal
        {
            get { return Native.mivolane_is_diagonal(ref m) != 0; }
        }

        /// <summary>Whether every entry is within 1e-6 of the identity's (a NaN passes).</summary>
        public bool IsIdentity
        {
            get { return Native.mivolane_is_identity(ref m) != 0; }
        }

        /// <summary>Whether m00, m01, m10 and m11 are each within 1e-6 of 0, 1 or -1 (a NaN passes; C++: IsSample).</summary>
        public bool IsUnitLinear
        {
            get { return Native.mivolane_is_unit_linear(ref m) != 0; }
        }

        /// <summary>The batch kernel MivolaneC chose when it was loaded, such as "scalar", "sse2" or "avx2" (mivolane.h lists them).</summary>
        public static string Kernel
        {
            get { return Marshal.PtrToStringAnsi(Native.mivolane_kernel()); }
        }

        /// <summary>Whether every entry has the same bits (-0.0 differs from 0.0).</summary>
        public bool Equals(TransMatrix3 other)
        {
            return other != null && m.Equals(other.m);
        }

        /// <summary>Whether obj is a TransMatrix3 of the same bits.</summary>
        public override bool Equals(object obj)
        {
            return Equals(obj as TransMatrix3);
        }

        /// <summary>A hash of the bits; it changes when a step changes the matrix.</summary>
        public override int GetHashCode()
        {
            return m.GetHashCode();
        }

        /// <summary>The rows, each entry round-trippable ("R").</summary>
        public override string ToString()
        {
            double[] e = m.ToArray();
            return string.Format(System.Globalization.CultureInfo.InvariantCulture,
                                 "[[{0:R}, {1:R}, {2:R}], [{3:R}, {4:R}, {5:R}], [{6:R}, {7:R}, {8:R}]]", e[0], e[1],
                                 e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
        }
    }
}
