#include "block_mapper.h"

#include <mivolane/mivolane.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace mvmap {

namespace {

// Binary points are little-endian binary64 on every host.
// NOLINTNEXTLINE(readability-non-const-parameter): swapped in place on big-endian hosts
void ToLittleEndian(double *v, std::size_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t u;
        std::memcpy(&u, &v[i], 8);
        u = __builtin_bswap64(u);
        std::memcpy(&v[i], &u, 8);
    }
#else
    (void)v;
    (void)n;
#endif
}

// Through the C library's batch calls: the bits of TransformPoint, or of
// the correctly rounded image or preimage.
void MapPoints(const CTransMatrix3 &t, Mapping mapping, const double *xy, double *out, std::size_t n) {
    mivolane_matrix m;
    std::memcpy(m.m, t.m, sizeof m.m);
    if (mapping == Mapping::Rule)
        mivolane_map_points(&m, xy, out, n);
    else if (mapping == Mapping::Exact)
        mivolane_map_points_cr(&m, xy, out, n);
    else
        mivolane_inverse_points_cr(&m, xy, out, n);
}

// Parses, maps and formats the text block from pos on, until its end, its
// first bad line, or until out is full (the caller then calls again).
void MapTextBlock(Block &b, const CTransMatrix3 &t, Format outFormat, Mapping mapping) {
    const char *p = b.In() + b.pos, *end = b.In() + b.size;
    const std::size_t perPoint = outFormat == Format::Text ? kTextPoint : kPointBytes;
    char *o = b.Out(), *oend = o + b.OutBytes();
    while (p != end && oend - o >= static_cast<std::ptrdiff_t>(perPoint)) {
        double xy[2];
        const TextLine line = NextPointLine(&p, end, xy, &b.message);
        if (line == TextLine::Bad) {
            b.bad = true;
            break;
        }
        ++b.lines;
        if (line == TextLine::Empty)
            continue;
        double m[2];
        MapPoint(t, mapping, xy[0], xy[1], &m[0], &m[1]);
        ++b.points;
        if (outFormat == Format::Text) {
            o = FormatNumber(o, m[0]);
            *o++ = ' ';
            o = FormatNumber(o, m[1]);
            *o++ = '\n';
        } else {
            ToLittleEndian(m, 2);
            std::memcpy(o, m, kPointBytes);
            o += kPointBytes;
        }
    }
    b.pos = static_cast<std::size_t>(p - b.In());
    b.used = static_cast<std::size_t>(o - b.Out());
}

// The same for binary points, through the C library's batch kernel. The
// points are swapped to the host's order in place, where the picture takes
// them again.
void MapBinaryBlock(Block &b, const CTransMatrix3 &t, Format outFormat, Mapping mapping) {
    double *src = b.in.data() + b.pos / sizeof(double);
    std::size_t n = (b.size - b.pos) / kPointBytes;
    if (outFormat == Format::Text) {
        n = std::min(n, b.OutBytes() / kTextPoint);
        ToLittleEndian(src, 2 * n);
        char *o = b.Out();
        double m[2 * 256];
        for (std::size_t i = 0; i < n; i += 256) {
            const std::size_t k = std::min<std::size_t>(256, n - i);
            MapPoints(t, mapping, src + 2 * i, m, k);
            for (std::size_t j = 0; j < k; ++j) {
                o = FormatNumber(o, m[2 * j]);
                *o++ = ' ';
                o = FormatNumber(o, m[2 * j + 1]);
                *o++ = '\n';
            }
        }
        b.used = static_cast<std::size_t>(o - b.Out());
    } else {
        n = std::min(n, b.OutBytes() / kPointBytes);
        ToLittleEndian(src, 2 * n);
        MapPoints(t, mapping, src, b.out.data(), n);
        ToLittleEndian(b.out.data(), 2 * n);
        b.used = n * kPointBytes;
    }
    b.points = n;
    b.pos += n * kPointBytes;
}

} // namespace

void MapPoint(const CTransMatrix3 &t, Mapping mapping, double x, double y, double *X, double *Y) {
    const auto *m = reinterpret_cast<const mivolane_matrix *>(&t);
    if (mapping == Mapping::Rule)
        t.TransformPoint(x, y, X, Y);
    else if (mapping == Mapping::Exact)
        mivolane_transform_point_cr(m, x, y, X, Y);
    else
        mivolane_inverse_point_cr(m, x, y, X, Y);
}

void MapBlock(Block &b, const CTransMatrix3 &t, Format inputFormat, Format outputFormat, Mapping mapping) {
    b.start = b.pos;
    b.used = 0;
    b.lines = 0;
    b.points = 0;
    if (inputFormat == Format::Text)
        MapTextBlock(b, t, outputFormat, mapping);
    else
        MapBinaryBlock(b, t, outputFormat, mapping);
}

} // namespace mvmap
