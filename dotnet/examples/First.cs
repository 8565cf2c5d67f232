using System;
using Mivolane;

static class First
{
    static void Main()
    {
        // One tick of a simulation: turn by 30 degrees about the origin, then
        // move by (2, 0). Each step acts after the ones before it.
        var tick = new TransMatrix3().RotateDeg(30).Translate(2, 0);

        double[] body = { 1, 0, 0, 1 };   // two points, x and y interleaved
        for (int i = 0; i < 12; ++i)
            tick.MapPoints(body);          // in place
        // The same bits on every machine: print them.
        for (int i = 0; i < body.Length; i += 2)
            Console.WriteLine("{0:x16} {1:x16}", BitConverter.DoubleToInt64Bits(body[i]),
                              BitConverter.DoubleToInt64Bits(body[i + 1]));

        // Undo one tick; a singular matrix cannot be inverted.
        var back = new TransMatrix3(tick).Invert();
        var (x, y) = back.TransformPoint(3, 4);
        Console.WriteLine(tick.TransformPoint(x, y));
        Console.WriteLine(new TransMatrix3().Scale(0, 1).TryInvert());
    }
}
