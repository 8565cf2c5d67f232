/*
 * Maps plane coordinates to pixels and writes each SVG element straight to the stream, so the
 * order of calls is the order of painting. The constructor fixes a binary exponent, a padded view
 * and one pixel scale, and the drawing methods only read them. Polyline and Dot take plane
 * coordinates and map them through Px and Py, while Line and Text take pixels.
 */
#include "svg_canvas.h"

namespace mvmap {

double NiceStep(double raw) {
    // A raw of zero would send log10 to minus infinity.
    raw = std::max(raw, std::numeric_limits<double>::denorm_min());
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    if (!(p >= DBL_MIN) || !std::isfinite(p))
        return raw;
    const double f = raw / p;
    // For raw = 40, p is 10 and f is 4, so the step is 50.
    const double step = (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * p;
    // Rounding up can overflow: 1.7e308 would become 2e308, so raw is kept.
    return std::isfinite(step) ? step : raw;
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
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
            // and be blanked.
            r += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
        }
    }
    return r;
}

Canvas::Canvas(const Box &all, std::FILE *f) : f_(f) {
    const double m = std::max({std::fabs(all.x0), std::fabs(all.x1), std::fabs(all.y0), std::fabs(all.y1)});
    // For m = 1000 the exponent is 9, and S(1000) is 1000 / 512, about 1.95.
    exp_ = m > 0 && std::isfinite(m) ? std::ilogb(m) : 0;
    u0_ = S(all.x0);
    v1_ = S(all.y1);
    dx_ = S(all.x1) - u0_;
    dy_ = v1_ - S(all.y0);
    if (!(std::max(dx_, dy_) > 0)) { // a single spot: a unit square around it
        u0_ -= 0.5;
        v1_ += 0.5;
        dx_ = dy_ = 1;
    }
    const double pad = 0.04 * std::max(dx_, dy_);
    u0_ -= pad;
    v1_ += pad;
    // Twice the pad, since the left and top edges have already moved out by one.
    dx_ += 2 * pad;
    dy_ += 2 * pad;
    // One scale for both directions keeps angles and proportions.
    scale_ = kPlot / std::max(dx_, dy_);
    width_ = std::max(2 * kMargin + dx_ * scale_, 600.0);
    plotHeight_ = 2 * kMargin + dy_ * scale_;
    // Centres a plot narrower than the minimum width: 200 pixels plus margins make 248, leaving
    // 176 on each side of 600.
    offset_ = (width_ - (2 * kMargin + dx_ * scale_)) / 2;
}

void Canvas::ClipPath(const char *id) const {
    std::fprintf(f_,
                 "<defs><clipPath id=\"%s\"><rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"/>"
                 "</clipPath></defs>\n",
                 id,
                 offset_ + kMargin,
                 kMargin,
                 dx_ * scale_,
                 dy_ * scale_);
}

void Canvas::Polyline(const Path &p, const char *colour, double width, bool closed) const {
    std::fprintf(f_,
                 R"(<%s fill="none" stroke="%s" stroke-width="%g" stroke-linejoin="round" points=")",
                 closed ? "polygon" : "polyline",
                 colour,
                 width);
    for (const Point &q : p)
        std::fprintf(f_, "%.2f,%.2f ", Px(q.first), Py(q.second));
    std::fprintf(f_, "\"/>\n");
}

void Canvas::Line(double px0, double py0, double px1, double py1, const char *colour, double width) const {
    std::fprintf(f_,
                 "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"%g\"/>\n",
                 px0,
                 py0,
                 px1,
                 py1,
                 colour,
                 width);
}

void Canvas::Dot(double x, double y, double r, const char *colour) const {
    std::fprintf(f_, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%g\" fill=\"%s\"/>\n", Px(x), Py(y), r, colour);
}

void Canvas::Text(double px, double py, const std::string &s, const char *colour, int size, const char *anchor) const {
    std::fprintf(f_,
                 "<text x=\"%.2f\" y=\"%.2f\" fill=\"%s\" font-size=\"%d\" text-anchor=\"%s\">%s</text>\n",
                 px,
                 py,
                 colour,
                 size,
                 anchor,
                 Escape(s).c_str());
}

} // namespace mvmap
