// Test-only entry points to the sine and cosine's paths, so that each can be
// checked against the accurate path; the library calls none of them.
#ifndef MIVOLANE_SINCOS_PATHS_H
#define MIVOLANE_SINCOS_PATHS_H

namespace mivolane_internal {

// Every path but the exact one (special values, tiny and small arguments,
// the fast path): false, leaving *s and *c alone, where a rounding test
// hands over to the accurate path.
bool sincos_before_accurate(double x, double *s, double *c);

// The accurate path's widths alone, for finite |x| >= 2^-27: on 128 bits
// (false, leaving *s and *c alone, where its rounding test hands over to
// 320 bits) and on 320 bits, which always decides.
bool sincos_accurate128(double x, double *s, double *c);
void sincos_accurate320(double x, double *s, double *c);

// The fast path's terms at node j of its reduced (direct false: j pi/1024,
// r on 2^-73) or direct table (j/256, r on 2^-72), in the current mode:
// r1, r2, rd, then h and t for sin z and cos z (see FastTermsAt).
void sincos_fast_terms(bool direct, unsigned j, unsigned long long r, double out[7]);

} // namespace mivolane_internal

#endif
