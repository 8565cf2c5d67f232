// 'mivolane/scalar': the module without SIMD, whatever the engine supports.
import { load } from './core.js';

export const { TransMatrix3, PointBuffer, mapPoints, interpolate, atan2, atan2Deg, kernel } = await load('scalar');
