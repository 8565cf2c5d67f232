// import { TransMatrix3, mapPoints } from 'mivolane': the SIMD128 module where
// the engine compiles it, the scalar one elsewhere. Both give the same bits.
import { load, simdSupported } from './core.js';

export const { TransMatrix3, PointBuffer, mapPoints, interpolate, atan2, atan2Deg, kernel } = await load(simdSupported() ? 'simd128' : 'scalar');
