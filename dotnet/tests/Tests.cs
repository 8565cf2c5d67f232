// The binding's suite under Mono: the shared case tables (tests/cases/
// cases.txt), the seeded digests in the four rounding modes (digests.txt),
// and bad input. Each case is one test; the last line says how many passed.
//   mono Tests.exe <tests/cases directory>
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using Mivolane;

static class Tests
{
    static int passed, failed;

    static void Test(string name, List<string> problems)
    {
        if (problems.Count == 0)
        {
            ++passed;
            return;
        }
        ++failed;
        Console.WriteLine("FAIL " + name);
        foreach (string p in problems.Take(20))
            Console.WriteLine("  " + p);
    }

    // ---------------------------------------------------------------------
    // Values: bit for bit, any NaN matching any NaN where a result is computed.

    static ulong Bits(double d)
    {
        return (ulong)BitConverter.DoubleToInt64Bits(d);
    }

    static double Double(ulong bits)
    {
        return BitConverter.Int64BitsToDouble((long)bits);
    }

    static string Show(double d)
    {
        return d.ToString("R") + " (" + Bits(d).ToString("x16") + ")";
    }

    static void Same(List<string> problems, string what, double got, double want)
    {
        if (double.IsNaN(want) ? !double.IsNaN(got) : Bits(got) != Bits(want))
            problems.Add(what + ": " + Show(got) + ", want " + Show(want));
    }

    static void SameBits(List<string> problems, string what, double got, double want)
    {
        if (Bits(got) != Bits(want))
            problems.Add(what + ": bits " + Show(got) + ", want " + Show(want));
    }

    static void Entries(List<string> problems, string what, TransMatrix3 t, double[] want, bool exact)
    {
        double[] got = t.ToArray();
        for (int k = 0; k < 9; ++k)
            if (exact)
                SameBits(problems, what + " entry " + k, got[k], want[k]);
            else
                Same(problems, what + " entry " + k, got[k], want[k]);
    }

    // ---------------------------------------------------------------------
    // The rounding mode, through the C runtime: x86's <fenv.h> values, or
    // AArch64's where those are refused.

    [DllImport("libm.so.6", CallingConvention = CallingConvention.Cdecl)]
    static extern int fesetround(int mode);

    static readonly string[] ModeNames = { "nearest", "upward", "downward", "towardzero" };
    static readonly int[][] ModeValues = { new[] { 0, 0 }, new[] { 0x800, 0x400000 }, new[] { 0x400, 0x800000 },
                                           new[] { 0xc00, 0xc00000 } };

    static void SetMode(int mode)
    {
        if (ModeValues[mode].All(v => fesetround(v) != 0))
            throw new InvalidOperationException("fesetround refuses the mode " + ModeNames[mode]);
    }

    static T InMode<T>(int mode, Func<T> f)
    {
        SetMode(mode);
        try
        {
            return f();
        }
        finally
        {
            SetMode(0);
        }
    }

    // ---------------------------------------------------------------------
    // The committed tables.

    sealed class Reader
    {
        readonly string[] words;
        int next = 1;
        public Reader(string[] words)
        {
            this.words = words;
        }
        public string Word()
        {
            return words[next++];
        }
        public ulong Hex()
        {
            return Convert.ToUInt64(Word(), 16);
        }
        public double Double()
        {
            return Tests.Double(Hex());
        }
        public double[] Doubles(int n)
        {
            var v = new double[n];
            for (int i = 0; i < n; ++i)
                v[i] = Double();
            return v;
        }
        public int Int()
        {
            return int.Parse(Word());
        }
        public string Rest()
        {
            string name = string.Join(" ", words.Skip(next));
            next = words.Length;
            return name;
        }
    }

    static List<string[]> Lines(string dir, string file)
    {
        return File.ReadAllLines(Path.Combine(dir, file))
            .Where(l => l.Length > 0 && !l.StartsWith("#"))
            .Select(l => l.Split(' '))
            .ToList();
    }

    static TransMatrix3 Make(double[] e)
    {
        return new TransMatrix3(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    }

    static double[,] Rows(double[] e)
    {
        return new double[,] { { e[0], e[1], e[2] }, { e[3], e[4], e[5] }, { e[6], e[7], e[8] } };
    }

    static void Copies(IEnumerable<string[]> copies, IEnumerable<string[]> victims)
    {
        int i = 0;
        foreach (string[] line in copies)
        {
            double[] e = new Reader(line).Doubles(9);
            var p = new List<string>();
            TransMatrix3 nine = Make(e);
            var assigned = new TransMatrix3();
            assigned.Matrix = nine.Matrix;
            Entries(p, "nine-value constructor", nine, e, true);
            Entries(p, "rows constructor", new TransMatrix3(Rows(e)), e, true);
            Entries(p, "copy constructor", new TransMatrix3(nine), e, true);
            Entries(p, "Clone", nine.Clone(), e, true);
            Entries(p, "Matrix set", assigned, e, true);
            Entries(p, "Matrix3 constructor", new TransMatrix3(nine.Matrix), e, true);
            SameBits(p, "indexer [2, 1]", nine[2, 1], e[7]);
            Test("copy " + i++, p);
        }
        double[] identity = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
        var q = new List<string>();
        Entries(q, "default constructor", new TransMatrix3(), identity, true);
        foreach (string[] line in victims)
            Entries(q, "SetIdentity", Make(new Reader(line).Doubles(9)).SetIdentity(), identity, true);
        Test("identity", q);
    }

    static void Points(IEnumerable<string[]> lines)
    {
        foreach (string[] line in lines)
        {
            var c = new Reader(line);
            TransMatrix3 t = Make(c.Doubles(9));
            double[] v = c.Doubles(4);
            string name = c.Rest();
            double x = v[0], y = v[1];
            var p = new List<string>();
            var ways = new List<KeyValuePair<string, double[]>>();
            var point = t.TransformPoint(x, y);
            ways.Add(new KeyValuePair<string, double[]>("TransformPoint", new[] { point.X, point.Y }));
            var result = new double[2];
            t.MapPoints(new[] { x, y }, result);
            ways.Add(new KeyValuePair<string, double[]>("MapPoints(double[], double[])", result));
            var inPlace = new[] { x, y };
            t.MapPoints(inPlace);
            ways.Add(new KeyValuePair<string, double[]>("MapPoints(double[])", inPlace));
            // A point inside a longer buffer: the spans are slices.
            var buffer = new[] { 7.0, x, y, 7.0, 0, 0, 7.0 };
            t.MapPoints(new ReadOnlySpan<double>(buffer, 1, 2), new Span<double>(buffer, 4, 2));
            ways.Add(new KeyValuePair<string, double[]>("MapPoints(ReadOnlySpan, Span)", new[] { buffer[4], buffer[5] }));
            t.MapPoints(new Span<double>(buffer, 1, 2));
            ways.Add(new KeyValuePair<string, double[]>("MapPoints(Span)", new[] { buffer[1], buffer[2] }));
            double[] ox = new double[1], oy = new double[1];
            t.MapPointsXY(new[] { x }, new[] { y }, ox, oy);
            ways.Add(new KeyValuePair<string, double[]>("MapPointsXY(x, y, ox, oy)", new[] { ox[0], oy[0] }));
            double[] px = { x }, py = { y };
            t.MapPointsXY(new Span<double>(px), new Span<double>(py));
            ways.Add(new KeyValuePair<string, double[]>("MapPointsXY(Span x, Span y)", new[] { px[0], py[0] }));
            foreach (var way in ways)
            {
                Same(p, way.Key + " x", way.Value[0], v[2]);
                Same(p, way.Key + " y", way.Value[1], v[3]);
            }
            foreach (int k in new[] { 0, 3, 6 })
                SameBits(p, "the buffer around the spans, at " + k, buffer[k], 7.0);
            Test("point: " + name, p);
        }
    }

    static void Step(TransMatrix3 t, string op, double[] a)
    {
        switch (op)
        {
        case "translate": t.Translate(a[0], a[1]); break;
        case "scale": t.Scale(a[0], a[1]); break;
        case "rotate": t.Rotate(a[0]); break;
        case "xshear": t.XShear(a[0]); break;
        case "yshear": t.YShear(a[0]); break;
        case "affine": t.Affine(a[0], a[1], a[2], a[3], a[4], a[5]); break;
        case "mult": t.Multiply(Make(a)); break;
        case "mult_self": t.Multiply(t); break;
        case "invert": t.TryInvert(); break;
        case "identity": t.SetIdentity(); break;
        default: throw new InvalidDataException("cases.txt: unknown step " + op);
        }
    }

    static void Matrices(IEnumerable<string[]> lines)
    {
        foreach (string[] line in lines)
        {
            var c = new Reader(line);
            TransMatrix3 t = Make(c.Doubles(9));
            var p = new List<string>();
            for (int steps = c.Int(), s = 0; s < steps; ++s)
            {
                string op = c.Word();
                double[] a = c.Doubles(c.Int());
                // Invert throws exactly where TryInvert would refuse, and then keeps every bit.
                if (op == "invert" && (t.Determinant() == 0 || double.IsNaN(t.Determinant())))
                {
                    double[] before = t.ToArray();
                    try
                    {
                        t.Invert();
                        p.Add("Invert of a singular matrix did not throw");
                    }
                    catch (InvalidOperationException)
                    {
                    }
                    Entries(p, "after Invert threw", t, before, true);
                }
                Step(t, op, a);
            }
            double[] expected = c.Doubles(9);
            var probes = new List<double[]>();
            for (int n = c.Int(), i = 0; i < n; ++i)
                probes.Add(c.Doubles(4));
            string name = c.Rest();
            Entries(p, "matrix", t, expected, false);
            for (int i = 0; i < probes.Count; ++i)
            {
                var got = t.TransformPoint(probes[i][0], probes[i][1]);
                Same(p, "probe " + i + " x", got.X, probes[i][2]);
                Same(p, "probe " + i + " y", got.Y, probes[i][3]);
            }
            Test("matrix: " + name, p);
        }
    }

    static void Determinants(IEnumerable<string[]> lines)
    {
        foreach (string[] line in lines)
        {
            var c = new Reader(line);
            double[] e = c.Doubles(9);
            double want = c.Double();
            string name = c.Rest();
            var p = new List<string>();
            TransMatrix3 t = Make(e);
            Same(p, "determinant", t.Determinant(), want);
            Entries(p, "receiver", t, e, true);
            Test("determinant: " + name, p);
        }
        // A NaN anywhere: a NaN determinant, and no inverse.
        var q = new List<string>();
        for (int k = 0; k < 9; ++k)
        {
            double[] e = { 1.5, -2, 0.25, 3, 7, -1, 0.5, 0.125, 2 };
            e[k] = Double(0x7ff00007a5a5a5a5);
            TransMatrix3 t = Make(e);
            if (!double.IsNaN(t.Determinant()))
                q.Add("NaN at entry " + k + ": determinant " + Show(t.Determinant()));
            if (t.TryInvert())
                q.Add("NaN at entry " + k + ": TryInvert gave true");
            Entries(q, "NaN at entry " + k + " after TryInvert", t, e, true);
        }
        Test("determinant: NaN entries", q);
    }

    static void Predicates(IEnumerable<string[]> lines)
    {
        foreach (string[] line in lines)
        {
            var c = new Reader(line);
            double[] e = c.Doubles(9);
            int[] want = { c.Int(), c.Int(), c.Int() };
            string name = c.Rest();
            TransMatrix3 t = Make(e);
            bool[] got = { t.IsDiagonal, t.IsIdentity, t.IsUnitLinear };
            string[] what = { "IsDiagonal", "IsIdentity", "IsUnitLinear" };
            var p = new List<string>();
            for (int i = 0; i < 3; ++i)
                if (got[i] != (want[i] == 1))
                    p.Add(what[i] + ": " + got[i] + ", want " + (want[i] == 1));
            Entries(p, "receiver", t, e, true);
            Test("predicate: " + name, p);
        }
    }

    // Rotate on the identity gives m00 = m11 = cos, m10 = sin and m01 = -sin
    // exactly, in each of the four modes.
    static void Rotations(IEnumerable<string[]> lines)
    {
        foreach (string[] line in lines)
        {
            var c = new Reader(line);
            double angle = c.Double();
            ulong[] sin = { c.Hex(), c.Hex(), c.Hex(), c.Hex() };
            ulong[] cos = { c.Hex(), c.Hex(), c.Hex(), c.Hex() };
            var p = new List<string>();
            for (int mode = 0; mode < 4; ++mode)
            {
                double[] e = InMode(mode, () => new TransMatrix3().Rotate(angle).ToArray());
                ulong[] want = { cos[mode], sin[mode] ^ (1UL << 63), sin[mode], cos[mode] };
                int[] where = { 0, 1, 3, 4 };
                for (int i = 0; i < 4; ++i)
                    SameBits(p, ModeNames[mode] + " entry " + where[i], e[where[i]], Double(want[i]));
            }
            Test("rotate " + Show(angle), p);
        }
    }

    // ---------------------------------------------------------------------
    // The seeded random cases (js/test/model.mjs's generator), digested as
    // tests/cases/export.cpp digests the native library's results.

    struct Rng
    {
        uint state;
        public Rng(uint seed)
        {
            state = seed;
        }
        public uint Next()
        {
            state += 0x9e3779b9u;
            uint z = state;
            z = (z ^ (z >> 16)) * 0x85ebca6bu;
            z = (z ^ (z >> 13)) * 0xc2b2ae35u;
            return z ^ (z >> 16);
        }
    }

    static readonly double[] Specials = { 0.0, -0.0, double.PositiveInfinity, double.NegativeInfinity, double.NaN,
                                          double.Epsilon, -double.Epsilon, double.MaxValue, -double.MaxValue,
                                          Double(0x0010000000000000), 1.0, -1.0, 0.5, 2.0, 1e-6, -1e-6 };

    static double Near(ref Rng r)
    {
        double[] bases = { 0.0, 1.0, -1.0 };
        double b = bases[r.Next() % 3];
        return b + ((double)(r.Next() % 65) - 32.0) * (1.0 / 16777216.0);
    }

    static double Pick(ref Rng r, bool near)
    {
        if (near)
            return Near(ref r);
        uint kind = r.Next() % 16;
        if (kind == 0)
            return Specials[r.Next() % (uint)Specials.Length];
        if (kind == 1)
            return (double)(r.Next() % 17) - 8.0;
        if (kind == 2)
        {
            ulong high = r.Next();
            return Double(high << 32 | r.Next());
        }
        if (kind == 3)
            return Near(ref r);
        ulong sign = r.Next() & 1u;
        ulong exponent = 1023 + r.Next() % 41 - 20;
        ulong h = (sign << 31) | (exponent << 20) | (r.Next() & 0xfffffu);
        return Double(h << 32 | r.Next());
    }

    sealed class Case
    {
        public double[] A = new double[9], B = new double[9], S = new double[6];
    }

    const uint RotateDegMember = 18;

    static Case Generate(uint seed, uint member, uint index)
    {
        var r = new Rng(seed ^ ((member + 1) * 0x27d4eb2du) ^ (index * 0x165667b1u));
        r.Next();
        var c = new Case();
        bool near = r.Next() % 4 == 0;
        for (int i = 0; i < 9; ++i)
            c.A[i] = Pick(ref r, near);
        for (int i = 0; i < 9; ++i)
            c.B[i] = Pick(ref r, false);
        for (int i = 0; i < 6; ++i)
            c.S[i] = Pick(ref r, false);
        if (member == RotateDegMember && r.Next() % 2 == 0)
            c.S[0] = ((double)(r.Next() % 97) - 48.0) * 15.0;
        return c;
    }

    static double Flag(bool b)
    {
        return b ? 1 : 0;
    }

    // The members in export.cpp's order, as the binding offers them: the nine
    // entries afterwards, or the scalar results. A new member is one line here.
    static readonly KeyValuePair<string, Func<Case, double[]>>[] Members = {
        M("new", c => Make(c.A).ToArray()),
        M("from", c => new TransMatrix3(Rows(c.A)).ToArray()),
        M("identity", c => Make(c.A).SetIdentity().ToArray()),
        M("copy", c => new TransMatrix3(Make(c.A)).ToArray()),
        M("translate", c => Make(c.A).Translate(c.S[0], c.S[1]).ToArray()),
        M("scale", c => Make(c.A).Scale(c.S[0], c.S[1]).ToArray()),
        M("rotate", c => Make(c.A).Rotate(c.S[0]).ToArray()),
        M("xShear", c => Make(c.A).XShear(c.S[0]).ToArray()),
        M("yShear", c => Make(c.A).YShear(c.S[0]).ToArray()),
        M("affine", c => Make(c.A).Affine(c.S[0], c.S[1], c.S[2], c.S[3], c.S[4], c.S[5]).ToArray()),
        M("mult", c => (Make(c.A) * Make(c.B)).ToArray()),
        M("multSelf", c => { TransMatrix3 t = Make(c.A); return t.Multiply(t).ToArray(); }),
        M("invert", c => { TransMatrix3 t = Make(c.A); t.TryInvert(); return t.ToArray(); }),
        M("determinant", c => new[] { Make(c.A).Determinant() }),
        M("transformPoint", c => { var p = Make(c.A).TransformPoint(c.S[0], c.S[1]); return new[] { p.X, p.Y }; }),
        M("isDiagonal", c => new[] { Flag(Make(c.A).IsDiagonal) }),
        M("isIdentity", c => new[] { Flag(Make(c.A).IsIdentity) }),
        M("isUnitLinear", c => new[] { Flag(Make(c.A).IsUnitLinear) }),
        M("rotateDeg", c => Make(c.A).RotateDeg(c.S[0]).ToArray()),
        M("mapPoints", c => { var o = new double[6]; Make(c.A).MapPoints(c.S, o); return o; }),
        M("mapPointsXy", c => {
            double[] ox = new double[3], oy = new double[3];
            Make(c.A).MapPointsXY(new[] { c.S[0], c.S[2], c.S[4] }, new[] { c.S[1], c.S[3], c.S[5] }, ox, oy);
            return new[] { ox[0], oy[0], ox[1], oy[1], ox[2], oy[2] };
        }),
    };

    static KeyValuePair<string, Func<Case, double[]>> M(string name, Func<Case, double[]> run)
    {
        return new KeyValuePair<string, Func<Case, double[]>>(name, run);
    }

    static void Digests(List<string[]> lines)
    {
        string[] header = lines[0];
        if (header[0] != "seed" || header[2] != "cases")
            throw new InvalidDataException("digests.txt: no seed line");
        uint seed = uint.Parse(header[1]), cases = uint.Parse(header[3]);
        foreach (string[] line in lines.Where(l => l[0] == "digest"))
        {
            int mode = Array.IndexOf(ModeNames, line[1]);
            int member = Array.FindIndex(Members, m => m.Key == line[2]);
            var p = new List<string>();
            if (member < 0)
            {
                p.Add("no binding of this member in Members");
                Test("digest " + line[1] + " " + line[2], p);
                continue;
            }
            uint h1 = 0x811c9dc5u, h2 = 0x9747b28cu;
            for (uint i = 0; i < cases; ++i)
            {
                Case c = Generate(seed, (uint)member, i);
                foreach (double v in InMode(mode, () => Members[member].Value(c)))
                {
                    ulong bits = double.IsNaN(v) ? 0x7ff8000000000000 : Bits(v);
                    foreach (uint word in new[] { (uint)(bits >> 32), (uint)bits })
                    {
                        h1 = (h1 ^ word) * 0x01000193u;
                        h2 = ((h2 ^ word) * 0x5bd1e995u) ^ (h2 >> 13);
                    }
                }
            }
            string got = h1.ToString("x8") + h2.ToString("x8");
            if (got != line[3])
                p.Add("digest " + got + ", want " + line[3] + "; the native results of a case: mivolane-cases-export results " +
                      seed + " " + line[1] + " " + line[2] + " FROM N");
            Test("digest " + line[1] + " " + line[2], p);
        }
    }

    // ---------------------------------------------------------------------
    // Bad input: an exception of the documented type with a message, nothing
    // written, never a crash.

    static void Throws<E>(string name, Action call) where E : Exception
    {
        var p = new List<string>();
        try
        {
            call();
            p.Add("no exception; want " + typeof(E).Name);
        }
        catch (E e)
        {
            if (string.IsNullOrEmpty(e.Message))
                p.Add(typeof(E).Name + " without a message");
        }
        catch (Exception e)
        {
            p.Add(e.GetType().Name + " (" + e.Message + "); want " + typeof(E).Name);
        }
        Test("bad input: " + name, p);
    }

    static void BadInput()
    {
        var t = new TransMatrix3().Translate(1, 2);
        double[] buffer = new double[8];
        Throws<ArgumentException>("odd xy", () => t.MapPoints(new double[3], new double[3]));
        Throws<ArgumentException>("odd xy in place", () => t.MapPoints(new double[5]));
        Throws<ArgumentException>("result shorter", () => t.MapPoints(new double[4], new double[2]));
        Throws<ArgumentException>("result longer", () => t.MapPoints(new double[4], new double[6]));
        Throws<ArgumentException>("result overlapping xy, shifted",
                                  () => t.MapPoints(new ReadOnlySpan<double>(buffer, 0, 4), new Span<double>(buffer, 2, 4)));
        Throws<ArgumentException>("planar: y shorter", () => t.MapPointsXY(new double[2], new double[1], new double[2], new double[2]));
        Throws<ArgumentException>("planar: resultY longer", () => t.MapPointsXY(new double[2], new double[2], new double[2], new double[3]));
        Throws<ArgumentException>("planar: resultX is y",
                                  () => t.MapPointsXY(new ReadOnlySpan<double>(buffer, 0, 2), new ReadOnlySpan<double>(buffer, 2, 2),
                                                    new Span<double>(buffer, 2, 2), new Span<double>(buffer, 4, 2)));
        Throws<ArgumentException>("planar in place: x and y the same",
                                  () => t.MapPointsXY(new Span<double>(buffer, 0, 2), new Span<double>(buffer, 0, 2)));
        Throws<ArgumentNullException>("null xy", () => t.MapPoints((double[])null, new double[2]));
        Throws<ArgumentNullException>("null result", () => t.MapPoints(new double[2], null));
        Throws<ArgumentNullException>("null planar array", () => t.MapPointsXY(new double[1], new double[1], null, new double[1]));
        Throws<ArgumentNullException>("null rows", () => new TransMatrix3((double[,])null));
        Throws<ArgumentException>("rows 2 x 3", () => new TransMatrix3(new double[2, 3]));
        Throws<ArgumentNullException>("null copy", () => new TransMatrix3((TransMatrix3)null));
        Throws<ArgumentNullException>("null Multiply", () => t.Multiply(null));
        Throws<ArgumentNullException>("null * b", () => Console.WriteLine((TransMatrix3)null * t));
        Throws<ArgumentNullException>("a * null", () => Console.WriteLine(t * (TransMatrix3)null));
        Throws<ArgumentOutOfRangeException>("indexer row 3", () => Console.WriteLine(t[3, 0]));
        Throws<ArgumentOutOfRangeException>("indexer column -1", () => Console.WriteLine(t[0, -1]));
        Throws<InvalidOperationException>("Invert singular", () => new TransMatrix3().Scale(0, 1).Invert());
        Throws<InvalidOperationException>("Invert NaN", () => new TransMatrix3().Scale(double.NaN, 1).Invert());

        // What the bad calls must leave: the buffer, and the matrix.
        var p = new List<string>();
        foreach (double d in buffer)
            SameBits(p, "buffer", d, 0.0);
        Entries(p, "matrix", t, new double[] { 1, 0, 1, 0, 1, 2, 0, 0, 1 }, true);
        Test("bad input leaves its arguments", p);
    }

    static void Api()
    {
        // a * b applies b first; steps apply last.
        var p = new List<string>();
        var moveThenDouble = new TransMatrix3().Translate(3, 4).Scale(2, 2);
        var product = new TransMatrix3().Scale(2, 2) * new TransMatrix3().Translate(3, 4);
        if (!product.Equals(moveThenDouble))
            p.Add("Scale * Translate: " + product + ", want " + moveThenDouble);
        var q = moveThenDouble.TransformPoint(1, 1);
        if (q.X != 8 || q.Y != 10)
            p.Add("(1, 1) maps to " + q + ", want (8, 10)");
        if (new TransMatrix3().Scale(-0.0, 1).Equals(new TransMatrix3().Scale(0.0, 1)))
            p.Add("-0.0 and 0.0 compare equal");
        if (new TransMatrix3().GetHashCode() != new TransMatrix3().GetHashCode())
            p.Add("equal matrices hash differently");
        if (string.IsNullOrEmpty(TransMatrix3.Kernel))
            p.Add("Kernel: no name");
        Test("api: order, equality, kernel", p);
    }

    // The fits and MapRect through the binding: exact answers, "none" as null,
    // and bad lengths (the C library's own suites check the rounding).
    static void Fits()
    {
        var p = new List<string>();
        var affine = TransMatrix3.FitAffine(new double[] { 0, 0, 1, 0, 0, 1 }, new double[] { 2, 3, 4, 3, 2, 7 });
        if (affine == null)
            p.Add("FitAffine: null");
        else
            Entries(p, "FitAffine", affine, new double[] { 2, 0, 2, 0, 4, 3, 0, 0, 1 }, true);
        if (TransMatrix3.FitAffine(new double[] { 0, 0, 1, 1, 2, 2 }, new double[6]) != null)
            p.Add("FitAffine of collinear points: not null");
        var m = new TransMatrix3(2, 1, -3, 0, 3, 1, 1, 0, 1);
        double[] quad = { 0, 0, 1, 0, 1, 2, 3, 5 }, image = new double[8];
        m.MapPoints(quad, image);
        var projective = TransMatrix3.FitProjective(quad, image);
        if (projective == null || !projective.Equals(m))
            p.Add("FitProjective round trip: " + projective);
        var rect = TransMatrix3.FitRect(new double[] { 0, 0, 2, 1 }, new double[] { 10, 10, 14, 14 }, RectFit.Center);
        if (rect == null)
            p.Add("FitRect: null");
        else
            Entries(p, "FitRect center", rect, new double[] { 2, 0, 10, 0, 2, 11, 0, 0, 1 }, true);
        double[] src = { 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1 }, dst = { 1, 1, -1, -1, 3, 1, 1, -1, 1, 3, -1, 1 };
        double rms;
        var lsq = TransMatrix3.FitAffineLsq(src, dst, out rms);
        if (lsq == null)
            p.Add("FitAffineLsq: null");
        else
            Entries(p, "FitAffineLsq", lsq, new double[] { 2, 0, 0, 0, 2, 0, 0, 0, 1 }, true);
        SameBits(p, "FitAffineLsq rms", rms, Math.Sqrt(2));
        if (TransMatrix3.FitSimilarityLsq(new double[] { 1, 1, 1, 1 }, new double[4], out rms) != null)
            p.Add("FitSimilarityLsq of one point twice: not null");
        // The corner (1, 1) rounds to 0.30000000000000004, above the exact image;
        // the box's lower bound is the double below it.
        var shear = new TransMatrix3(0.1, 0.2, 0, 0, 1, 0, 0, 0, 1);
        var box = shear.MapRect(1, 1, 2, 2);
        if (box == null)
            p.Add("MapRect: null");
        else
            SameBits(p, "MapRect xmin", box[0], Double(0x3fd3333333333333));
        SameBits(p, "the rounded corner", shear.TransformPoint(1, 1).X, Double(0x3fd3333333333334));
        if (new TransMatrix3(1, 0, 0, 0, 1, 0, 1, 0, -0.5).MapRect(0, 0, 1, 1) != null)
            p.Add("MapRect across w = 0: not null");
        Test("fits and MapRect", p);
        Throws<ArgumentException>("FitAffine src of 4", () => TransMatrix3.FitAffine(new double[4], new double[6]));
        Throws<ArgumentNullException>("FitProjective null dst", () => TransMatrix3.FitProjective(new double[8], null));
        Throws<ArgumentException>("FitAffineLsq odd src", () => TransMatrix3.FitAffineLsq(new double[5], new double[5], out rms));
        Throws<ArgumentException>("FitAffineLsq dst shorter", () => TransMatrix3.FitAffineLsq(new double[6], new double[4], out rms));
    }

    // atan2, decompose, compose and interpolate through the binding (the C
    // library's own suites hold them to MPFR in every mode): bits known, the
    // mode passed through, exact parts and blends, refusals.
    static void Angles()
    {
        var p = new List<string>();
        // (y, x, the bits to nearest, upward, downward, toward zero)
        var radians = new[] {
            Tuple.Create(1.0, 1.0, new ulong[] { 0x3fe921fb54442d18, 0x3fe921fb54442d19, 0x3fe921fb54442d18, 0x3fe921fb54442d18 }),
            Tuple.Create(0.0, -1.0, new ulong[] { 0x400921fb54442d18, 0x400921fb54442d19, 0x400921fb54442d18, 0x400921fb54442d18 }),
            Tuple.Create(-1.0, 0.0, new ulong[] { 0xbff921fb54442d18, 0xbff921fb54442d18, 0xbff921fb54442d19, 0xbff921fb54442d18 }),
        };
        foreach (var c in radians)
            for (int mode = 0; mode < 4; ++mode)
                SameBits(p, "Atan2(" + c.Item1 + ", " + c.Item2 + ") " + ModeNames[mode],
                         InMode(mode, () => Mivolane.Angles.Atan2(c.Item1, c.Item2)), Double(c.Item3[mode]));
        double inf = double.PositiveInfinity;
        var degrees = new double[][] { new double[] { 1, -1, 135 }, new[] { -0.0, -0.0, -180 }, new[] { -inf, inf, -45 },
                                       new[] { 5e-324, 5e-324, 45 }, new double[] { 3, 0, 90 }, new[] { -0.0, 2, -0.0 },
                                       new[] { -2, -inf, -180 } };
        foreach (double[] c in degrees)
            for (int mode = 0; mode < 4; ++mode)
                SameBits(p, "Atan2Deg(" + Show(c[0]) + ", " + c[1] + ") " + ModeNames[mode],
                         InMode(mode, () => Mivolane.Angles.Atan2Deg(c[0], c[1])), c[2]);
        Test("atan2 and atan2 in degrees", p);
    }

    static void SameParts(List<string> p, string what, Parts got, Parts want)
    {
        double[] g = got.ToArray(), w = want.ToArray();
        string[] names = { "Tx", "Ty", "Angle", "Sx", "Sy", "K" };
        for (int k = 0; k < 6; ++k)
            SameBits(p, what + " " + names[k], g[k], w[k]);
    }

    static double[] Rotation(double degrees)
    {
        return new TransMatrix3().RotateDeg(degrees).ToArray();
    }

    static void Decomposition()
    {
        var p = new List<string>();
        double r2 = Math.Sqrt(2);
        var known = new[] {
            // a reflection: Sy < 0
            Tuple.Create(new double[] { 1, 2, 5, 0, -1, 7, 0, 0, 1 }, new Parts(5, 7, 0, 1, -1, 2)),
            Tuple.Create(new double[] { 0, -2, 3, 2, 0, -4, -0.0, -0.0, 1 }, new Parts(3, -4, 90, 2, 2, 0)),
            Tuple.Create(new double[] { 1, -1, 0, 1, 1, 0, 0, 0, 1 }, new Parts(0, 0, 45, r2, r2, 0)),
            Tuple.Create(new double[] { 3, 1, -0.0, 0, 3, 0.1, 0, 0, 1 }, new Parts(-0.0, 0.1, 0, 3, 3, 1.0 / 3)),
            // column 0 zero: the linear part is column 1 alone, turned onto y
            Tuple.Create(new double[] { 0, 3, 1, 0, 0, 2, 0, 0, 1 }, new Parts(1, 2, -90, 0, 3, 0)),
        };
        foreach (var c in known)
        {
            double[] e = c.Item1;
            var t = new TransMatrix3(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
            SameParts(p, "Decompose " + t, t.Decompose(), c.Item2);
        }
        foreach (double angle in new double[] { 0, 90, 180, -90 })
            foreach (double[] s in new[] { new double[] { 1, 1 }, new double[] { 2, 0.5 }, new double[] { 0.25, -8 } })
                foreach (double[] o in new[] { new double[] { 0, 0 }, new double[] { 3, -4 }, new double[] { -1e6, 7 } })
                {
                    var parts = new Parts(o[0], o[1], angle, s[0], s[1], 0);
                    var t = TransMatrix3.Compose(parts);
                    SameParts(p, "round trip of " + parts, t.Decompose(), parts);
                    Entries(p, "Compose(Decompose()) of " + parts, TransMatrix3.Compose(t.Decompose()), t.ToArray(), true);
                }
        // The steps: the shear first, then the scale, the rotation, the offsets.
        Entries(p, "Compose's steps", TransMatrix3.Compose(new Parts(3, -4, 90, 2, 0.5, 1)),
                new double[] { 0, -0.5, 3, 2, 2, -4, 0, 0, 1 }, true);
        Test("decompose and compose: exact parts", p);

        p = new List<string>();
        double phi = 1.618033988749895; // (1 + sqrt 5) / 2 rounded, and its reciprocal below
        var stretches = new[] {
            Tuple.Create(new double[] { 1, 1, 0, 0, 1, 0, 0, 0, 1 }, new[] { phi, 0.6180339887498949, -26.56505117707799 }),
            Tuple.Create(new double[] { 2, 0, 5, 0, 3, 7, 0, 0, 1 }, new double[] { 3, 2, 0 }),
            Tuple.Create(new double[] { 0, -3, 0, 2, 0, 0, -0.0, -0.0, 1 }, new double[] { 3, 2, 90 }),
            Tuple.Create(new double[] { -1, 0, 0, 0, -1, 0, 0, 0, 1 }, new double[] { 1, 1, 180 }),
            Tuple.Create(new double[] { 0, 0, 1, 0, 0, 2, 0, 0, 1 }, new double[] { 0, 0, 0 }),
            Tuple.Create(new double[] { 1, 0, 0, 0, -1, 0, 0, 0, 1 }, new[] { 1, 1, double.NaN }), // a reflection
        };
        foreach (var c in stretches)
        {
            double[] e = c.Item1, want = c.Item2;
            var t = new TransMatrix3(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
            var sv = t.SingularValues();
            SameBits(p, "SingularValues largest of " + t, sv.Largest, want[0]);
            SameBits(p, "SingularValues smallest of " + t, sv.Smallest, want[1]);
            double angle;
            bool found = t.TryPolarAngle(out angle);
            if (found == double.IsNaN(want[2]))
                p.Add("TryPolarAngle of " + t + ": " + found);
            else if (found)
                SameBits(p, "PolarAngle of " + t, t.PolarAngle(), want[2]);
            else
                Throws<InvalidOperationException>("PolarAngle of a reflection", () => t.PolarAngle());
        }
        var slanted = new TransMatrix3(1, 0, 0, 0, 1, 0, 0, 1e-300, 1);
        double l, s0;
        if (slanted.TrySingularValues(out l, out s0))
            p.Add("TrySingularValues of a projective matrix: true");
        Throws<InvalidOperationException>("SingularValues projective", () => slanted.SingularValues());
        Throws<InvalidOperationException>("PolarAngle projective", () => slanted.PolarAngle());
        Test("singular values and the polar angle", p);

        p = new List<string>();
        var blends = new[] { new double[] { 0, 90, 0.25, 0, 22.5 },  // entry by entry gives 18.43 degrees
                             new double[] { 0, 0, 0.5, 1, 180 },     // entry by entry does nothing
                             new double[] { 0, 180, 0.5, 0, 90 },    // an exact half turn goes counterclockwise
                             new double[] { 0, 180, 0.5, -1, -90 },
                             new double[] { 135, -135, 0.5, 0, 180 } };
        foreach (double[] c in blends)
        {
            var got = TransMatrix3.Interpolate(new TransMatrix3().RotateDeg(c[0]), new TransMatrix3().RotateDeg(c[1]), c[2],
                                               (int)c[3]);
            double[] want = Rotation(c[4]);
            want[2] = want[5] = 0; // the blended offsets
            Entries(p, c[0] + " to " + c[1] + " at " + c[2] + ", " + c[3] + " turns", got, want, true);
        }
        var a = new TransMatrix3(-0.0, 0.1, -0.0, 0.3, -0.0, 7, 0, -0.0, 1);
        var b = new TransMatrix3(1e-310, -3, 1e300, 2, 0.7, -0.0, 0, 0, 1);
        Entries(p, "t = 0", TransMatrix3.Interpolate(a, b, 0, 2), a.ToArray(), true);
        Entries(p, "t = 1", TransMatrix3.Interpolate(a, b, 1), b.ToArray(), true);
        Test("interpolate: the exact blends", p);

        p = new List<string>();
        var identity = new TransMatrix3();
        foreach (double[] row in new[] { new double[] { 0, 1, 0 }, new double[] { 0, 0, 2 }, new double[] { 5e-324, 0, 1 },
                                         new double[] { double.NaN, 0, 1 } })
        {
            var t = new TransMatrix3(1, 0, 0, 0, 1, 0, row[0], row[1], row[2]);
            Parts none;
            TransMatrix3 blend;
            if (t.TryDecompose(out none) || !none.Equals(new Parts()))
                p.Add("TryDecompose of " + t + ": true, or parts " + none);
            if (TransMatrix3.TryInterpolate(identity, t, 0.5, 0, out blend) || blend != null)
                p.Add("TryInterpolate to " + t + ": true, or not null");
            Throws<InvalidOperationException>("Decompose " + t, () => t.Decompose());
            Throws<ArgumentException>("Interpolate from " + t, () => TransMatrix3.Interpolate(t, identity, 0));
        }
        foreach (double t in new[] { double.NaN, double.PositiveInfinity, double.NegativeInfinity })
            Throws<ArgumentException>("Interpolate at " + t, () => TransMatrix3.Interpolate(identity, identity, t));
        Throws<ArgumentNullException>("Interpolate null b", () => TransMatrix3.Interpolate(identity, null, 0.5));
        Test("decompose and interpolate refuse projective matrices", p);
    }

    // The correctly rounded mapping through the binding: a known case, the
    // batch forms equal to the single point in every mode, no preimage.
    static void CorrectRounding()
    {
        var p = new List<string>();
        // X = 3 x - 3 + 2^-51 with x = 1 + 2^-52 is exactly 5 2^-52.
        var t = new TransMatrix3(3, 0, -3 + Math.Pow(2, -51), 0, 1, 0, 0, 0, 1);
        double x = 1 + Math.Pow(2, -52);
        SameBits(p, "TransformPointCR", t.TransformPointCR(x, 1).X, 5 * Math.Pow(2, -52));
        SameBits(p, "TransformPoint", t.TransformPoint(x, 1).X, 6 * Math.Pow(2, -52));
        var tenth = new TransMatrix3(1, 0, 0, 0, 1, 0, 0, 0, 10);
        ulong[] want = { 0x3fb999999999999a, 0x3fb999999999999a, 0x3fb9999999999999, 0x3fb9999999999999 };
        for (int mode = 0; mode < 4; ++mode)
            SameBits(p, "1/10 " + ModeNames[mode], InMode(mode, () => tenth.TransformPointCR(1, 0).X), Double(want[mode]));

        var m = new TransMatrix3(1.5, -0.25, 3, 0.1, 2, -1, 1e-3, -2e-3, 1);
        double[] xy = Enumerable.Range(0, 74).Select(i => i % 2 == 0 ? i * 0.37 - 5 : 1.0 / (i + 1)).ToArray();
        for (int mode = 0; mode < 4; ++mode)
        {
            SetMode(mode);
            try
            {
                double[] single = new double[xy.Length], batch = new double[xy.Length], inPlace = (double[])xy.Clone();
                double[] px = new double[37], py = new double[37], ox = new double[37], oy = new double[37];
                for (int i = 0; i < 37; ++i)
                {
                    var q = m.TransformPointCR(xy[2 * i], xy[2 * i + 1]);
                    single[2 * i] = ox[i] = q.X;
                    single[2 * i + 1] = oy[i] = q.Y;
                    px[i] = xy[2 * i];
                    py[i] = xy[2 * i + 1];
                }
                m.MapPointsCR(xy, batch);
                m.MapPointsCR(inPlace);
                double[] rx = new double[37], ry = new double[37];
                m.MapPointsXYCR(px, py, rx, ry);
                for (int k = 0; k < xy.Length; ++k)
                {
                    SameBits(p, "MapPointsCR " + ModeNames[mode] + " " + k, batch[k], single[k]);
                    SameBits(p, "MapPointsCR in place " + ModeNames[mode] + " " + k, inPlace[k], single[k]);
                }
                for (int i = 0; i < 37; ++i)
                {
                    SameBits(p, "MapPointsXYCR x " + ModeNames[mode] + " " + i, rx[i], ox[i]);
                    SameBits(p, "MapPointsXYCR y " + ModeNames[mode] + " " + i, ry[i], oy[i]);
                }
                double[] back = new double[xy.Length];
                if (m.InversePointsCR(batch, back) != 0)
                    p.Add("InversePointsCR " + ModeNames[mode] + ": points without a preimage");
                for (int i = 0; i < 37; ++i)
                {
                    var q = m.InversePointCR(batch[2 * i], batch[2 * i + 1]);
                    SameBits(p, "InversePointsCR x " + ModeNames[mode] + " " + i, back[2 * i], q.X);
                    SameBits(p, "InversePointsCR y " + ModeNames[mode] + " " + i, back[2 * i + 1], q.Y);
                }
            }
            finally
            {
                SetMode(0);
            }
        }
        // w = x + 1, a power of two at each point: every image is exact, and maps back exactly.
        var exact = new TransMatrix3(2, 1, -3, 0, 3, 1, 1, 0, 1);
        foreach (double[] q in new[] { new double[] { 0, 0 }, new double[] { 1, 2 }, new double[] { 3, 5 }, new double[] { 7, -1 } })
        {
            var image = exact.TransformPointCR(q[0], q[1]);
            var back = exact.InversePointCR(image.X, image.Y);
            SameBits(p, "InversePointCR x of " + q[0], back.X, q[0]);
            SameBits(p, "InversePointCR y of " + q[1], back.Y, q[1]);
        }
        double e = Math.Pow(2, -52), nx, ny;
        if (new TransMatrix3(1, 1, 0, 1, 1 + e, 0, 0, 0, 1).DeterminantSign() != 1)
            p.Add("DeterminantSign of a determinant 2^-52: not 1");
        if (new TransMatrix3(1, 2, 0, 2, 4, 0, 0, 0, 1).DeterminantSign() != 0)
            p.Add("DeterminantSign of a singular matrix: not 0");
        if (new TransMatrix3(1 + e, 1, 0, 1 + e, 1 + e, 0, 0, 0, -1).DeterminantSign() != -1)
            p.Add("DeterminantSign of a determinant -2^-52 - 2^-104: not -1");
        var singular = new TransMatrix3(1, 2, 0, 2, 4, 0, 0, 0, 1);
        if (singular.TryInversePointCR(1, 1, out nx, out ny) || !double.IsNaN(nx) || !double.IsNaN(ny))
            p.Add("TryInversePointCR of a singular matrix: true, or not NaN");
        double[] none = { 1, 1, 0, 0 }, nan = new double[4];
        if (singular.InversePointsCR(none, nan) != 2 || !nan.All(double.IsNaN))
            p.Add("InversePointsCR of a singular matrix: not 2 points without a preimage, all NaN");
        if (!new TransMatrix3(1, 0, 0, 0, 1, 0, -0.0, -0.0, 1).IsAffine || m.IsAffine)
            p.Add("IsAffine");
        Test("correctly rounded mapping and the exact predicates", p);
        Throws<InvalidOperationException>("InversePointCR singular", () => singular.InversePointCR(1, 1));
        Throws<InvalidOperationException>("DeterminantSign of NaN", () => new TransMatrix3().Scale(double.NaN, 1).DeterminantSign());
        Throws<ArgumentException>("MapPointsCR odd xy", () => m.MapPointsCR(new double[3]));
        Throws<ArgumentException>("MapPointsCR result shorter", () => m.MapPointsCR(new double[4], new double[2]));
        Throws<ArgumentException>("MapPointsXYCR y shorter",
                                  () => m.MapPointsXYCR(new double[2], new double[1], new double[2], new double[2]));
        Throws<ArgumentException>("InversePointsCR result longer", () => m.InversePointsCR(new double[2], new double[4]));
    }

    static int Main(string[] args)
    {
        if (args.Length != 1)
        {
            Console.Error.WriteLine("usage: mono Tests.exe <tests/cases directory>");
            return 2;
        }
        List<string[]> cases = Lines(args[0], "cases.txt");
        Func<string, IEnumerable<string[]>> kind = k => cases.Where(l => l[0] == k);
        Copies(kind("copy"), kind("victim"));
        Points(kind("point"));
        Matrices(kind("matrix"));
        Determinants(kind("determinant"));
        Predicates(kind("predicate"));
        Rotations(kind("rotate"));
        Digests(Lines(args[0], "digests.txt"));
        BadInput();
        Api();
        Fits();
        Angles();
        Decomposition();
        CorrectRounding();
        Console.WriteLine("kernel " + TransMatrix3.Kernel);
        Console.WriteLine(passed + " passed, " + failed + " failed");
        return failed == 0 && passed > 0 ? 0 : 1;
    }
}
