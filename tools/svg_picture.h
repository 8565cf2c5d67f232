// The --svg picture of mivolane-map: the input points and a reference grid
// before the transform (grey), their images after it (coloured), the axes of
// the plane and a legend. Only this picture keeps points in memory, and only
// up to its limit; the mapped output itself is streamed.
#ifndef MIVOLANE_TOOLS_SVG_PICTURE_H
#define MIVOLANE_TOOLS_SVG_PICTURE_H

#include <mivolane/TransMatrix3.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace mvmap {

enum class SvgShape { Points, Polyline, Polygon };

class SvgPicture {
public:
    SvgPicture(std::size_t limit, SvgShape shape, std::string caption);

    // Each input file starts a new polyline or polygon.
    void StartPath();
    void Add(double x, double y, double mappedX, double mappedY);
    // Counts n more points, past the limit.
    void Skip(std::size_t n) { total_ += n; }
    bool Full() const { return samples_.size() >= limit_; }

    // Writes the picture of the transform t to f (not closed; the caller
    // checks the stream's error state).
    void Write(std::FILE *f, const CTransMatrix3 &t) const;

    struct Sample {
        double x, y, mx, my;
        bool startsPath;
    };

private:
    std::size_t limit_;
    SvgShape shape_;
    std::string caption_;
    std::vector<Sample> samples_;
    std::size_t total_ = 0;
    std::size_t nonFiniteBefore_ = 0, nonFiniteAfter_ = 0; // points left out
    bool pathPending_ = true;
};

} // namespace mvmap

#endif
