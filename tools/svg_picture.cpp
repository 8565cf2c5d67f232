#include "svg_picture.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace mvmap {

namespace {

using Point = std::pair<double, double>;
using Path = std::vector<Point>;

const char *const kBeforeGrid = "#d8d0c4"; // warm greys: told apart from black text by hue
const char *const kBeforeShape = "#7a7068";
const char *const kAfterGrid = "#a9c9ec";
const char *const kAfterAxes = "#1f5fa8";
const char *const kAfterShape = "#d9480f";
const double kPlot = 720; // pixels for the longer side of the plane's view
const double kMargin = 24;
const double kLegend = 70;
const int kSegments = 32; // samples per grid line, so projective images bend correctly

struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    void Add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    bool Empty() const { return !(x0 <= x1); }
};

// 1, 2 or 5 times a power of ten, giving about eight intervals over extent.
double NiceStep(double extent) {
    if (!(extent > 0) || !std::isfinite(extent))
        return 1;
    double raw = extent / 8;
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    double f = raw / p;
    return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * p;
}

std::string Escape(const std::string &s) {
    std::string r;
    for (char c : s) {
        switch (c) {
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '&':
            r += "&amp;";
            break;
        case '"':
            r += "&quot;";
            break;
        default:
            r += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
        }
    }
    return r;
}

// The third homogeneous component; where it is zero or changes sign the image
// of a line runs through infinity and must not be joined up.
double W(const CTransMatrix3 &t, double x, double y) { return (x * t.m[2][0] + y * t.m[2][1]) + t.m[2][2]; }

// Appends the image of the segment (ax, ay)-(bx, by), split where it leaves
// the finite plane.
void MapLine(const CTransMatrix3 &t, double ax, double ay, double bx, double by, std::vector<Path> *out) {
    Path cur;
    double lastW = 0;
    for (int k = 0; k <= kSegments; ++k) {
        double s = static_cast<double>(k) / kSegments;
        double x = ax + (bx - ax) * s, y = ay + (by - ay) * s;
        double mx, my;
        t.TransformPoint(x, y, &mx, &my);
        double w = W(t, x, y);
        bool ok = std::isfinite(mx) && std::isfinite(my) && w != 0 && !std::isnan(w);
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

class Canvas {
public:
    Canvas(const Box &view, std::FILE *f) : f_(f), view_(view) {
        double dx = view.x1 - view.x0, dy = view.y1 - view.y0;
        scale_ = kPlot / std::max(dx, dy);
        width_ = std::max(2 * kMargin + dx * scale_, 600.0);
        plotHeight_ = 2 * kMargin + dy * scale_;
        offset_ = (width_ - (2 * kMargin + dx * scale_)) / 2;
    }
    double Width() const { return width_; }
    double PlotHeight() const { return plotHeight_; }
    // Pixels, y downwards; far-off points are clamped so that the numbers
    // stay short (they are off the canvas either way).
    double Px(double x) const { return Clamp(offset_ + kMargin + (x - view_.x0) * scale_); }
    double Py(double y) const { return Clamp(kMargin + (view_.y1 - y) * scale_); }

    void Polyline(const Path &p, const char *colour, double width, bool closed = false) const {
        std::fprintf(f_,
                     "<%s fill=\"none\" stroke=\"%s\" stroke-width=\"%g\" stroke-linejoin=\"round\" points=\"",
                     closed ? "polygon" : "polyline",
                     colour,
                     width);
        for (const Point &q : p)
            std::fprintf(f_, "%.2f,%.2f ", Px(q.first), Py(q.second));
        std::fprintf(f_, "\"/>\n");
    }
    void Dot(double x, double y, double r, const char *colour) const {
        std::fprintf(f_, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%g\" fill=\"%s\"/>\n", Px(x), Py(y), r, colour);
    }
    void
    Text(double px, double py, const std::string &s, const char *colour, int size, const char *anchor = "start") const {
        std::fprintf(f_,
                     "<text x=\"%.2f\" y=\"%.2f\" fill=\"%s\" font-size=\"%d\" text-anchor=\"%s\">%s</text>\n",
                     px,
                     py,
                     colour,
                     size,
                     anchor,
                     Escape(s).c_str());
    }

private:
    static double Clamp(double v) { return std::max(-1e5, std::min(1e5, v)); }
    std::FILE *f_;
    Box view_;
    double scale_, width_, plotHeight_, offset_;
};

std::string Short(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < 1e-12 ? 0.0 : v);
    return buf;
}

} // namespace

SvgPicture::SvgPicture(std::size_t limit, SvgShape shape, std::string caption)
    : limit_(limit), shape_(shape), caption_(std::move(caption)) {}

void SvgPicture::StartPath() { pathPending_ = true; }

void SvgPicture::Add(double x, double y, double mappedX, double mappedY) {
    ++total_;
    if (samples_.size() >= limit_)
        return;
    samples_.push_back(Sample{x, y, mappedX, mappedY, pathPending_});
    pathPending_ = false;
}

bool SvgPicture::Write(std::FILE *f, const CTransMatrix3 &t) const {
    // Reference grid: over the input points and the origin, on a round step.
    Box input;
    input.Add(0, 0);
    for (const Sample &s : samples_)
        input.Add(s.x, s.y);
    double step = NiceStep(std::max(input.x1 - input.x0, input.y1 - input.y0));
    double gx0 = std::floor(input.x0 / step), gx1 = std::ceil(input.x1 / step);
    double gy0 = std::floor(input.y0 / step), gy1 = std::ceil(input.y1 / step);
    if (gx0 == gx1)
        gx1 += 1;
    if (gy0 == gy1)
        gy1 += 1;

    std::vector<Path> beforeGrid, afterGrid, afterAxes;
    for (double i = gx0; i <= gx1; ++i) {
        double x = i * step;
        beforeGrid.push_back(Path{{x, gy0 * step}, {x, gy1 * step}});
        MapLine(t, x, gy0 * step, x, gy1 * step, i == 0 ? &afterAxes : &afterGrid);
    }
    for (double j = gy0; j <= gy1; ++j) {
        double y = j * step;
        beforeGrid.push_back(Path{{gx0 * step, y}, {gx1 * step, y}});
        MapLine(t, gx0 * step, y, gx1 * step, y, j == 0 ? &afterAxes : &afterGrid);
    }

    Box view;
    for (const auto *paths : {&beforeGrid, &afterGrid, &afterAxes})
        for (const Path &p : *paths)
            for (const Point &q : p)
                view.Add(q.first, q.second);
    for (const Sample &s : samples_)
        view.Add(s.mx, s.my);
    double dx = view.x1 - view.x0, dy = view.y1 - view.y0;
    if (!std::isfinite(dx) || !std::isfinite(dy)) { // images too far off to show with the input
        view = input;
        dx = view.x1 - view.x0;
        dy = view.y1 - view.y0;
    }
    double pad = 0.04 * std::max(dx, dy);
    view.x0 -= pad;
    view.x1 += pad;
    view.y0 -= pad;
    view.y1 += pad;

    Canvas c(view, f);
    double height = c.PlotHeight() + kLegend;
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

    std::fprintf(f, "<g id=\"before-grid\">\n");
    for (const Path &p : beforeGrid)
        c.Polyline(p, kBeforeGrid, 1);
    std::fprintf(f, "</g>\n<g id=\"after-grid\">\n");
    for (const Path &p : afterGrid)
        c.Polyline(p, kAfterGrid, 1);
    std::fprintf(f, "</g>\n");

    // The plane's axes with ticks, under the shapes.
    std::fprintf(f, "<g id=\"axes\">\n");
    double tick = NiceStep(std::max(dx, dy));
    if (view.y0 <= 0 && 0 <= view.y1) {
        c.Polyline(Path{{view.x0, 0}, {view.x1, 0}}, "black", 1.2);
        for (double i = std::ceil(view.x0 / tick); i * tick <= view.x1; ++i)
            if (i != 0) {
                std::fprintf(f,
                             "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\"/>\n",
                             c.Px(i * tick),
                             c.Py(0) - 3,
                             c.Px(i * tick),
                             c.Py(0) + 3);
                c.Text(c.Px(i * tick), c.Py(0) + 14, Short(i * tick), "black", 10, "middle");
            }
        c.Text(c.Px(view.x1) - 4, c.Py(0) - 6, "x", "black", 14, "end");
    }
    if (view.x0 <= 0 && 0 <= view.x1) {
        c.Polyline(Path{{0, view.y0}, {0, view.y1}}, "black", 1.2);
        for (double j = std::ceil(view.y0 / tick); j * tick <= view.y1; ++j)
            if (j != 0) {
                std::fprintf(f,
                             "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"black\"/>\n",
                             c.Px(0) - 3,
                             c.Py(j * tick),
                             c.Px(0) + 3,
                             c.Py(j * tick));
                c.Text(c.Px(0) - 6, c.Py(j * tick) + 4, Short(j * tick), "black", 10, "end");
            }
        c.Text(c.Px(0) + 6, c.Py(view.y1) + 14, "y", "black", 14);
    }
    std::fprintf(f, "</g>\n");

    // Images of the axes within the grid, labelled at their positive ends.
    std::fprintf(f, "<g id=\"after-axes\">\n");
    for (const Path &p : afterAxes)
        c.Polyline(p, kAfterAxes, 2);
    double ex, ey;
    t.TransformPoint(gx1 * step, 0, &ex, &ey);
    if (gx1 > 0 && std::isfinite(ex) && std::isfinite(ey))
        c.Text(c.Px(ex) + 4, c.Py(ey) - 4, "x'", kAfterAxes, 14);
    t.TransformPoint(0, gy1 * step, &ex, &ey);
    if (gy1 > 0 && std::isfinite(ex) && std::isfinite(ey))
        c.Text(c.Px(ex) + 4, c.Py(ey) - 4, "y'", kAfterAxes, 14);
    std::fprintf(f, "</g>\n");

    // The shape before and after: lines first, then the points on top,
    // smaller where there are many so that the grid shows between them.
    const double radius = samples_.size() <= 200 ? 3 : samples_.size() <= 2000 ? 1.8 : 1;
    for (int after = 0; after < 2; ++after) {
        const char *colour = after ? kAfterShape : kBeforeShape;
        std::fprintf(f, "<g id=\"%s-shape\">\n", after ? "after" : "before");
        if (shape_ != SvgShape::Points) {
            Path cur;
            bool broken = false; // a non-finite image splits the path
            auto flush = [&](bool endOfPath) {
                if (cur.size() > 1)
                    c.Polyline(cur, colour, 2, endOfPath && !broken && shape_ == SvgShape::Polygon);
                cur.clear();
            };
            for (const Sample &s : samples_) {
                if (s.startsPath) {
                    flush(true);
                    broken = false;
                }
                double x = after ? s.mx : s.x, y = after ? s.my : s.y;
                if (std::isfinite(x) && std::isfinite(y)) {
                    cur.emplace_back(x, y);
                } else {
                    flush(false);
                    broken = true;
                }
            }
            flush(true);
        }
        for (const Sample &s : samples_) {
            double x = after ? s.mx : s.x, y = after ? s.my : s.y;
            if (std::isfinite(x) && std::isfinite(y))
                c.Dot(x, y, radius, colour);
        }
        std::fprintf(f, "</g>\n");
    }

    // Legend under the plot.
    double ly = c.PlotHeight() + 8;
    std::fprintf(f, "<g id=\"legend\">\n");
    std::fprintf(f,
                 "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\" stroke-width=\"2\"/>\n",
                 kMargin,
                 ly + 6,
                 kMargin + 24,
                 ly + 6,
                 kBeforeShape);
    c.Text(kMargin + 32, ly + 10, "before: input points, reference grid (axes x, y in black)", kBeforeShape, 13);
    std::fprintf(f,
                 "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\" stroke-width=\"2\"/>\n",
                 kMargin,
                 ly + 26,
                 kMargin + 24,
                 ly + 26,
                 kAfterShape);
    c.Text(
        kMargin + 32, ly + 30, "after: mapped points, image of the grid (x', y': images of the axes)", kAfterShape, 13);
    std::string note = caption_;
    if (total_ > samples_.size())
        note += "   (first " + std::to_string(samples_.size()) + " of " + std::to_string(total_) + " points drawn)";
    c.Text(kMargin, ly + 52, note, "black", 12);
    std::fprintf(f, "</g>\n</svg>\n");

    bool ok = !std::ferror(f);
    int saved = errno;
    if (std::fclose(f) != 0)
        return false;
    errno = saved;
    return ok;
}

} // namespace mvmap
