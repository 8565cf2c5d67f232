export { TransMatrix3, PointBuffer, mapPoints, interpolate, atan2, atan2Deg, kernel } from './index.js';
