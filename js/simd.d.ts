export { TransMatrix3, mapPoints, kernel } from './index.js';
