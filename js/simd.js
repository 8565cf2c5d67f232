// 'mivolane/simd': the SIMD128 module; the import fails where the engine
// cannot compile it.
import { load } from './core.js';

export const { TransMatrix3, PointBuffer, mapPoints, interpolate, atan2, atan2Deg, kernel } = await load('simd128');
