export { TransMatrix3, mapPoints, atan2, atan2Deg, kernel } from './index.js';
