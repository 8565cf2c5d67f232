// 'mivolane/simd': the SIMD128 module; the import fails where the engine
// cannot compile it.
import { load } from './core.js';

export const { TransMatrix3, mapPoints, kernel } = await load('simd128');
