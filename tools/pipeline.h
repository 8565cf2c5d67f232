// The reader/writer pipeline of mivolane-map: an input read in blocks from
// where it stands, the blocks mapped on a pool of threads and written in
// input order, the picture fed as they are written. Memory stays bounded
// however long the input is.
#ifndef MIVOLANE_TOOLS_PIPELINE_H
#define MIVOLANE_TOOLS_PIPELINE_H

#include <mivolane/TransMatrix3.h>

#include "cli.h"
#include "input.h"
#include "output.h"
#include "svg_picture.h"

namespace mvmap {

struct MapSettings {
    const CTransMatrix3 *transform;
    Format inputFormat, outputFormat;
    unsigned threads; // 1: no worker threads
    SvgPicture *svg; // null: no picture
    Mapping mapping;
};

// Maps the input to out and closes it; false after reporting a bad line, a
// read error or a write error. Throws std::bad_alloc when the picture cannot
// grow.
bool MapInput(Input &in, const MapSettings &s, Output &out);

} // namespace mvmap

#endif
