#include "svg_picture.h"

#include "svg_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace mvmap {

namespace {

using Sample = SvgPicture::Sample;

const char *const kBeforeGrid = "#d8d0c4"; // warm greys: told apart from black text by hue
const char *const kBeforeShape = "#7a7068";
const char *const kAfterGrid = "#a9c9ec";
const char *const kAfterAxes = "#1f5fa8";
const char *const kAfterShape = "#d9480f";
const double kLegend = 70;
const int kSegments = 32; // samples per grid line, so projective images bend correctly
const double kMaxLines = 40; // grid lines and ticks per direction, whatever the rounding

// The span of [a, b], a <= b, saturated instead of overflowing.
double Span(double a, double b) { return ClampFinite(b - a); }

// The third homogeneous component; where it is zero or changes sign the image
// of a line runs through infinity and must not be joined up.
double W(const CTransMatrix3 &t, double x, double y) { return (x * t.m[2][0] + y * t.m[2][1]) + t.m[2][2]; }

// Appends the image of the segment (ax, ay)-(bx, by), split where it leaves
// the finite plane. The samples are convex combinations, which stay finite.
void MapLine(const CTransMatrix3 &t, double ax, double ay, double bx, double by, std::vector<Path> *out) {
    Path cur;
    double lastW = 0;
    for (int k = 0; k <= kSegments; ++k) {
        const double s = static_cast<double>(k) / kSegments;
        const double x = ClampFinite(ax * (1 - s) + bx * s), y = ClampFinite(ay * (1 - s) + by * s);
        double mx, my;
        t.TransformPoint(x, y, &mx, &my);
        const double w = W(t, x, y);
        const bool ok = Finite(mx, my) && w != 0 && !std::isnan(w);
        if (!ok || (!cur.empty() && (w > 0) != (lastW > 0))) {
            if (cur.size() > 1)
                out->push_back(cur);
            cur.clear();
        }
        if (ok)
            cur.emplace_back(mx, my);
        lastW = w;
    }
    if (cur.size() > 1)
        out->push_back(cur);
}

// The reference grid over the input points and the origin, on a round step,
// and its image: whole lines, the images of the axes apart.
struct Grid {
    double step = 1, i0 = 0, i1 = 1, j0 = 0, j1 = 1; // lines at i * step, j * step
    std::vector<Path> before, after, afterAxes;

    double X(double i) const { return ClampFinite(i * step); }
    double Y(double j) const { return ClampFinite(j * step); }

    Grid(const std::vector<Sample> &samples, const CTransMatrix3 &t) {
        Box in;
        in.Add(0, 0);
        for (const Sample &s : samples)
            in.Add(s.x, s.y);
        step = NiceStep(std::max(Span(in.x0, in.x1), Span(in.y0, in.y1)) / 8);
        i0 = std::floor(in.x0 / step);
        i1 = std::max(std::ceil(in.x1 / step), i0 + 1);
        j0 = std::floor(in.y0 / step);
        j1 = std::max(std::ceil(in.y1 / step), j0 + 1);
        i1 = std::min(i1, i0 + kMaxLines);
        j1 = std::min(j1, j0 + kMaxLines);
        for (double i = i0; i <= i1; ++i) {
            before.push_back(Path{{X(i), Y(j0)}, {X(i), Y(j1)}});
            MapLine(t, X(i), Y(j0), X(i), Y(j1), i == 0 ? &afterAxes : &after);
        }
        for (double j = j0; j <= j1; ++j) {
            before.push_back(Path{{X(i0), Y(j)}, {X(i1), Y(j)}});
            MapLine(t, X(i0), Y(j), X(i1), Y(j), j == 0 ? &afterAxes : &after);
        }
    }
};

std::string Short(double v, double tick) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < tick * 1e-9 ? 0.0 : v);
    return buf;
}

void WriteGrids(const Canvas &c, const Grid &g) {
    std::fprintf(c.File(), "<g id=\"before-grid\">\n");
    for (const Path &p : g.before)
        c.Polyline(p, kBeforeGrid, 1);
    std::fprintf(c.File(), "</g>\n<g id=\"after-grid\" clip-path=\"url(#plot)\">\n");
    for (const Path &p : g.after)
        c.Polyline(p, kAfterGrid, 1);
    std::fprintf(c.File(), "</g>\n");
}

// The plane's axes with at most kMaxLines ticks each, under the shapes.
void WriteAxes(const Canvas &c) {
    std::fprintf(c.File(), "<g id=\"axes\">\n");
    const double x0 = c.X0(), x1 = c.X1(), y0 = c.Y0(), y1 = c.Y1(), tick = c.Tick();
    if (y0 <= 0 && 0 <= y1) {
        c.Polyline(Path{{x0, 0}, {x1, 0}}, "black", 1.2);
        const double first = std::ceil(x0 / tick);
        for (double i = first; i < first + kMaxLines && i * tick <= x1; ++i)
            if (i != 0) {
                const double x = ClampFinite(i * tick);
                c.Line(c.Px(x), c.Py(0) - 3, c.Px(x), c.Py(0) + 3, "black");
                c.Text(c.Px(x), c.Py(0) + 14, Short(x, tick), "black", 10, "middle");
            }
        c.Text(c.Px(x1) - 4, c.Py(0) - 6, "x", "black", 14, "end");
    }
    if (x0 <= 0 && 0 <= x1) {
        c.Polyline(Path{{0, y0}, {0, y1}}, "black", 1.2);
        const double first = std::ceil(y0 / tick);
        for (double j = first; j < first + kMaxLines && j * tick <= y1; ++j)
            if (j != 0) {
                const double y = ClampFinite(j * tick);
                c.Line(c.Px(0) - 3, c.Py(y), c.Px(0) + 3, c.Py(y), "black");
                c.Text(c.Px(0) - 6, c.Py(y) + 4, Short(y, tick), "black", 10, "end");
            }
        c.Text(c.Px(0) + 6, c.Py(y1) + 14, "y", "black", 14);
    }
    std::fprintf(c.File(), "</g>\n");
}

// Images of the axes within the grid, labelled at their positive ends.
void WriteAxisImages(const Canvas &c, const Grid &g, const CTransMatrix3 &t) {
    std::fprintf(c.File(), "<g id=\"after-axes\" clip-path=\"url(#plot)\">\n");
    for (const Path &p : g.afterAxes)
        c.Polyline(p, kAfterAxes, 2);
    double ex, ey;
    t.TransformPoint(g.X(g.i1), 0, &ex, &ey);
    if (g.i1 > 0 && Finite(ex, ey))
        c.Text(c.Px(ex) + 4, c.Py(ey) - 4, "x'", kAfterAxes, 14);
    t.TransformPoint(0, g.Y(g.j1), &ex, &ey);
    if (g.j1 > 0 && Finite(ex, ey))
        c.Text(c.Px(ex) + 4, c.Py(ey) - 4, "y'", kAfterAxes, 14);
    std::fprintf(c.File(), "</g>\n");
}

// The shape before and after: lines first, then the points on top, smaller
// where there are many so that the grid shows between them. A point that is
// not finite is left out and breaks its line.
void WriteShapes(const Canvas &c, const std::vector<Sample> &samples, SvgShape shape) {
    const double radius = samples.size() <= 200 ? 3 : samples.size() <= 2000 ? 1.8 : 1;
    for (int after = 0; after < 2; ++after) {
        const char *colour = after ? kAfterShape : kBeforeShape;
        std::fprintf(c.File(), "<g id=\"%s-shape\">\n", after ? "after" : "before");
        if (shape != SvgShape::Points) {
            Path cur;
            bool broken = false;
            auto flush = [&](bool endOfPath) {
                if (cur.size() > 1)
                    c.Polyline(cur, colour, 2, endOfPath && !broken && shape == SvgShape::Polygon);
                cur.clear();
            };
            for (const Sample &s : samples) {
                if (s.startsPath) {
                    flush(true);
                    broken = false;
                }
                const double x = after ? s.mx : s.x, y = after ? s.my : s.y;
                if (Finite(x, y)) {
                    cur.emplace_back(x, y);
                } else {
                    flush(false);
                    broken = true;
                }
            }
            flush(true);
        }
        for (const Sample &s : samples) {
            const double x = after ? s.mx : s.x, y = after ? s.my : s.y;
            if (Finite(x, y))
                c.Dot(x, y, radius, colour);
        }
        std::fprintf(c.File(), "</g>\n");
    }
}

void WriteLegend(const Canvas &c, const std::string &note) {
    const double ly = c.PlotHeight() + 8;
    std::fprintf(c.File(), "<g id=\"legend\">\n");
    c.Line(kMargin, ly + 6, kMargin + 24, ly + 6, kBeforeShape, 2);
    c.Text(kMargin + 32, ly + 10, "before: input points, reference grid (axes x, y in black)", kBeforeShape, 13);
    c.Line(kMargin, ly + 26, kMargin + 24, ly + 26, kAfterShape, 2);
    c.Text(kMargin + 32, ly + 30, "after: mapped points, image of the grid", kAfterShape, 13);
    c.Line(kMargin + 330, ly + 26, kMargin + 354, ly + 26, kAfterAxes, 2);
    c.Text(kMargin + 362, ly + 30, "x', y': images of the axes", kAfterAxes, 13);
    c.Text(kMargin, ly + 52, note, "black", 12);
    std::fprintf(c.File(), "</g>\n");
}

} // namespace

SvgPicture::SvgPicture(std::size_t limit, SvgShape shape, std::string caption)
    : limit_(limit), shape_(shape), caption_(std::move(caption)) {}

void SvgPicture::StartPath() { pathPending_ = true; }

void SvgPicture::Add(double x, double y, double mappedX, double mappedY) {
    ++total_;
    if (samples_.size() >= limit_)
        return;
    nonFiniteBefore_ += !Finite(x, y);
    nonFiniteAfter_ += !Finite(mappedX, mappedY);
    samples_.push_back(Sample{x, y, mappedX, mappedY, pathPending_});
    pathPending_ = false;
}

void SvgPicture::Write(std::FILE *f, const CTransMatrix3 &t) const {
    // The view holds the points, before and after, and the grid they lie
    // on; the grid's image is clipped to it, so that a projective map whose
    // horizon crosses the grid does not shrink the points into a corner.
    const Grid grid(samples_, t);
    Box all;
    for (const auto *paths : {&grid.before, &grid.after, &grid.afterAxes})
        for (const Path &p : *paths)
            for (const Point &q : p)
                if (paths == &grid.before || samples_.empty())
                    all.Add(q.first, q.second);
    for (const Sample &s : samples_)
        all.Add(s.mx, s.my);
    const Canvas c(all, f);

    const double height = c.PlotHeight() + kLegend;
    std::fprintf(f,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\">\n",
                 c.Width(),
                 height,
                 c.Width(),
                 height);
    std::fprintf(f, "<title>%s</title>\n", Escape(caption_).c_str());
    std::fprintf(f, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
    c.ClipPath("plot");
    WriteGrids(c, grid);
    WriteAxes(c);
    WriteAxisImages(c, grid, t);
    WriteShapes(c, samples_, shape_);

    std::string note = caption_;
    if (total_ > samples_.size())
        note += "   (first " + std::to_string(samples_.size()) + " of " + std::to_string(total_) + " points drawn)";
    if (nonFiniteBefore_ || nonFiniteAfter_)
        note += "   (not finite, left out: " + std::to_string(nonFiniteBefore_) + " input, " +
                std::to_string(nonFiniteAfter_) + " mapped points)";
    WriteLegend(c, note);
    std::fprintf(f, "</svg>\n");
}

} // namespace mvmap
