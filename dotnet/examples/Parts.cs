using System;
using Mivolane;

static class PartsExample
{
    static void Main()
    {
        // The angle of a point, correctly rounded: the same bits everywhere.
        Console.WriteLine("{0:R} {1:R}", Angles.Atan2(1, 1), Angles.Atan2Deg(1, -1));

        // Take a transform apart (a reflection: Sy < 0), edit one part, build it again.
        var t = new TransMatrix3(1, 2, 5, 0, -1, 7, 0, 0, 1);
        Parts parts = t.Decompose();
        Console.WriteLine(parts);
        parts.Angle = 90;
        Console.WriteLine(TransMatrix3.Compose(parts));

        // A quarter of the way to a quarter turn is exactly RotateDeg(22.5).
        var identity = new TransMatrix3();
        var quarter = new TransMatrix3().RotateDeg(90);
        Console.WriteLine(TransMatrix3.Interpolate(identity, quarter, 0.25).Equals(new TransMatrix3().RotateDeg(22.5)));
        // Blending the entries instead, as peers do: 18.43 degrees, and shrunk.
        double[] e = identity.ToArray(), q = quarter.ToArray();
        var naive = new TransMatrix3(0.75 * e[0] + 0.25 * q[0], 0.75 * e[1] + 0.25 * q[1], 0, 0.75 * e[3] + 0.25 * q[3],
                                     0.75 * e[4] + 0.25 * q[4], 0, 0, 0, 1).Decompose();
        Console.WriteLine("{0:R} {1:R}", naive.Angle, naive.Sx);

        // A projective matrix has no parts.
        Parts none;
        Console.WriteLine(new TransMatrix3(1, 0, 0, 0, 1, 0, 0.5, 0, 1).TryDecompose(out none));
    }
}
