export { TransMatrix3, PointBuffer, mapPoints, atan2, atan2Deg, kernel } from './index.js';
