// 'mivolane/scalar': the module without SIMD, whatever the engine supports.
import { load } from './core.js';

export const { TransMatrix3, mapPoints, kernel } = await load('scalar');
