// The canvas of mivolane-map's picture: the view of the plane, its pixels,
// and the SVG elements drawn on it. Finite coordinates of any size give
// short, finite numbers in the file.
#ifndef MIVOLANE_TOOLS_SVG_CANVAS_H
#define MIVOLANE_TOOLS_SVG_CANVAS_H

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace mvmap {

using Point = std::pair<double, double>;
using Path = std::vector<Point>;

constexpr double kPlot = 720; // pixels for the longer side of the plane's view
constexpr double kMargin = 24;

inline bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }
inline double ClampFinite(double v) { return std::max(-DBL_MAX, std::min(DBL_MAX, v)); }

struct Box {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    void Add(double x, double y) {
        if (!Finite(x, y))
            return;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
};

// 1, 2 or 5 times a power of ten near raw (> 0, finite). Below the normal
// range, where powers of ten are not representable, raw itself.
double NiceStep(double raw);

// Text for SVG: markup characters escaped, control characters as blanks.
std::string Escape(const std::string &s);

// The view of the plane and its pixels. Coordinates are drawn scaled by a
// power of two (exact) into [-2, 2], so that no span overflows or vanishes,
// however large or small the points are.
class Canvas {
public:
    Canvas(const Box &all, std::FILE *f);
    std::FILE *File() const { return f_; }
    double Width() const { return width_; }
    // The plot's rectangle as a clip path, for the images that reach past it.
    void ClipPath(const char *id) const;
    double PlotHeight() const { return plotHeight_; }

    // The view's bounds and a round tick step, in the plane's coordinates.
    double X0() const { return R(u0_); }
    double X1() const { return R(u0_ + dx_); }
    double Y0() const { return R(v1_ - dy_); }
    double Y1() const { return R(v1_); }
    double Tick() const { return NiceStep(R(std::max(dx_, dy_) / 8)); }

    // Pixels, y downwards; far-off points are clamped so that the numbers
    // stay short (they are off the canvas either way).
    double Px(double x) const { return Clamp(offset_ + kMargin + (S(x) - u0_) * scale_); }
    double Py(double y) const { return Clamp(kMargin + (v1_ - S(y)) * scale_); }

    void Polyline(const Path &p, const char *colour, double width, bool closed = false) const;
    void Line(double px0, double py0, double px1, double py1, const char *colour, double width = 1) const;
    void Dot(double x, double y, double r, const char *colour) const;
    void
    Text(double px, double py, const std::string &s, const char *colour, int size, const char *anchor = "start") const;

private:
    double S(double x) const { return std::ldexp(x, -exp_); }
    double R(double u) const { return ClampFinite(std::ldexp(u, exp_)); }
    static double Clamp(double v) { return std::max(-1e5, std::min(1e5, v)); }
    std::FILE *f_;
    int exp_ = 0;
    double u0_, v1_, dx_, dy_; // the view, scaled: left, top, width, height
    double scale_, width_, plotHeight_, offset_;
};

} // namespace mvmap

#endif
