// Types of the package mivolane: a 3 x 3 homogeneous transform of the plane
// whose every result has the native library's round-to-nearest bits.

/** Nine doubles in storage order m00, m01, m02, m10, ..., m22. */
export type Entries = Float64Array | readonly number[];

/**
 * The parts of M = T . R . S . K, the shear K = [[1, k], [0, 1]] acting first, then the scale (sx, sy), the
 * rotation by angle degrees and the translation (tx, ty): sx = |column 0|, angle = atan2Deg(m10, m00),
 * k = (c0 . c1) / sx^2 and sy = det / sx (negative for a reflection).
 */
export interface Parts {
  tx: number;
  ty: number;
  angle: number;
  sx: number;
  sy: number;
  k: number;
}

export declare class TransMatrix3 {
  /** The identity. */
  constructor();
  /** The nine entries in storage order (row by row). */
  constructor(m00: number, m01: number, m02: number, m10: number, m11: number, m12: number,
              m20: number, m21: number, m22: number);
  /** A matrix of the nine entries, in storage order. */
  static from(entries: Entries): TransMatrix3;

  /** The affine map of 3 points (interleaved x, y) onto 3, each coefficient the exact solution rounded once; a RangeError where the source points are collinear. */
  static fitAffine(src: Entries, dst: Entries): TransMatrix3;
  /** Quad onto quad (8 numbers each), m22 = 1; a RangeError where either is degenerate or m22 would be 0. */
  static fitProjective(src: Entries, dst: Entries): TransMatrix3;
  /** Rectangle (x0, y0, x1, y1) into rectangle, as Skia's setRectToRect; a RangeError for an empty source. */
  static fitRect(src: Entries, dst: Entries, fit?: 'fill' | 'start' | 'center' | 'end'): TransMatrix3;
  /** [matrix, rms]: the exact least-squares affine fit, rms an upper bound rounded up (at most 4096 pairs). */
  static fitAffineLsq(src: Entries, dst: Entries): [TransMatrix3, number];
  /** [matrix, rms]: the exact least-squares similarity fit (at most 4096 pairs). */
  static fitSimilarityLsq(src: Entries, dst: Entries): [TransMatrix3, number];

  /** The matrix of the parts, built with the library's steps: xShear(k), scale(sx, sy), rotateDeg(angle), the offsets moved in. */
  static compose(parts: Parts): TransMatrix3;

  /** The nine entries in storage order, a copy; assigning sets all nine. */
  get m(): Float64Array;
  set m(entries: Entries);

  // The elementary steps compute M <- E . M (the new step acts on a point
  // last); mult computes M <- M . b (b acts first). Each returns this.
  identity(): this;
  translate(tx: number, ty: number): this;
  scale(sx: number, sy: number): this;
  /** A positive angle (radians) turns the x axis toward the y axis. */
  rotate(radians: number): this;
  /** rotate in degrees, the angle reduced exactly: rotateDeg(90) is an exact quarter turn. */
  rotateDeg(degrees: number): this;
  xShear(h: number): this;
  yShear(h: number): this;
  /** The step x' = a x + c y + e, y' = b x + d y + f. */
  affine(a: number, b: number, c: number, d: number, e: number, f: number): this;
  mult(b: TransMatrix3): this;
  /** A silent no-op when the determinant is zero or NaN. */
  invert(): this;

  /** A bit-exact copy. */
  copy(): TransMatrix3;
  determinant(): number;
  /** m . (x, y, 1) divided by its third component (undivided where that is zero or NaN). */
  transformPoint(x: number, y: number): [number, number];
  isDiagonal(): boolean;
  isIdentity(): boolean;
  isUnitLinear(): boolean;
  /** Maps interleaved points x0, y0, x1, y1, ... into out (default: a new array); out may be xy. */
  mapPoints(xy: Float64Array | PointBuffer, out?: Float64Array): Float64Array;
  /** Maps into a PointBuffer (it may be xy): from a PointBuffer, nothing is copied. */
  mapPoints(xy: Float64Array | PointBuffer, out: PointBuffer): PointBuffer;
  /** Each coordinate the exact value, rounded once. */
  transformPointCR(x: number, y: number): [number, number];
  mapPointsCR(xy: Float64Array, out?: Float64Array): Float64Array;
  /** [xmin, ymin, xmax, ymax]: the box of the exact image of a rectangle, rounded outward; infinite where it meets w = 0. */
  mapRect(rect: Entries): [number, number, number, number];
  /** The exact preimage, rounded once; a RangeError where none exists. */
  inversePointCR(X: number, Y: number): [number, number];
  /** -1, 0 or 1; a RangeError for a NaN or infinite entry. */
  determinantSign(): number;
  isAffine(): boolean;
  /** The parts, each the exact value rounded once; a RangeError for a projective matrix or a NaN or infinite entry. */
  decompose(): Parts;
  /** [largest, smallest]: the linear part's largest and smallest stretch, each rounded once; largest * smallest = |det|. */
  singularValues(): [number, number];
  /** The rotation of the polar form M = R . P in degrees, rounded once; a RangeError for a reflection (det < 0). */
  polarAngle(): number;
  toString(): string;
}

/**
 * Interleaved points x0, y0, x1, y1, ... in the module's memory, which mapPoints maps where they are.
 * Call free() when done: the FinalizationRegistry frees a dropped buffer only once the event loop turns.
 */
export declare class PointBuffer {
  /** n points, all zero. */
  constructor(n?: number);
  /** A buffer holding a copy of the interleaved points. */
  static from(xy: Float64Array | readonly number[]): PointBuffer;
  /** The number of points. */
  readonly length: number;
  /**
   * The 2 * length coordinates, a view of the module's memory. A new or resized buffer may grow that memory,
   * which detaches the views taken before: read xy again after one.
   */
  readonly xy: Float64Array;
  /** n points: the first ones kept, new ones zero. Returns this. */
  resize(n: number): this;
  /** Gives the memory back; any later use but free() throws. */
  free(): void;
  readonly freed: boolean;
}

/** t.mapPoints(xy, out). */
export declare function mapPoints(t: TransMatrix3, xy: Float64Array | PointBuffer, out?: Float64Array): Float64Array;
export declare function mapPoints(t: TransMatrix3, xy: Float64Array | PointBuffer, out: PointBuffer): PointBuffer;

/**
 * The transform a fraction t of the way from a to b: their parts blended, the angle along the shorter arc (an exact
 * half turn counterclockwise) plus `turns` whole turns, recomposed through rotateDeg; t = 0 and 1 give copies of a
 * and b. A RangeError for a projective matrix or a t that is not finite.
 */
export declare function interpolate(a: TransMatrix3, b: TransMatrix3, t: number, turns?: number): TransMatrix3;

/** The angle of the point (x, y) in radians, in [-pi, pi], correctly rounded (MivolaneC's mivolane_atan2). */
export declare function atan2(y: number, x: number): number;
/** The same angle in degrees, rounded once; 0, 45, 90, 135 and 180 (signed) are exact. */
export declare function atan2Deg(y: number, x: number): number;

/** The batch kernel of the module loaded: "simd128" or "scalar". */
export declare const kernel: 'simd128' | 'scalar';
