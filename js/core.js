// A matrix keeps its nine doubles in the JS heap (a Float64Array(9)); a call copies them into one fixed slot
// of module memory (unless it still holds them) and back if it changed them: the module owns no matrix.

// The package's core: loads one of the two WebAssembly modules and builds
// the JavaScript API over its C functions. Every number comes from the
// module; this file only moves values in and out of its memory.

const kDoubles = 8;
const kMatrixBytes = 9 * kDoubles;
// Points go through the module's memory in chunks of this many, so that a
// call of any size needs no more memory, and the chunk stays in cache.
const kChunkPoints = 8192;

// (func (result v128) (f64x2.add (v128.const 0) (v128.const 0))): compiles
// only where the engine has SIMD128.
const kSimdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // header
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // type: () -> v128
  0x03, 0x02, 0x01, 0x00, // one function of that type
  0x0a, 0x2b, 0x01, 0x29, 0x00, // code: one body, no locals
  0xfd, 0x0c, ...new Array(16).fill(0), // v128.const 0
  0xfd, 0x0c, ...new Array(16).fill(0), // v128.const 0
  0xfd, 0xf0, 0x01, // f64x2.add
  0x0b,
]);

export const simdSupported = () => WebAssembly.validate(kSimdProbe);

const kFiles = { scalar: 'mivolane.wasm', simd128: 'mivolane-simd.wasm' };

// Node reads the file beside this one; a browser fetches it from there.
async function moduleBytes(file) {
  const url = new URL(file, import.meta.url);
  if (url.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`mivolane: cannot load ${url}: HTTP ${response.status}`);
  return response.arrayBuffer();
}

// The typed array under any subclass, read through %TypedArray%'s own
// getters, which a subclass cannot override: a plain Float64Array of the
// same memory, or null for anything that is not a Float64Array.
const typedArrayPrototype = Object.getPrototypeOf(Float64Array.prototype);
const intrinsic = (key) => Object.getOwnPropertyDescriptor(typedArrayPrototype, key).get;
const [kindOf, bufferOf, offsetOf, lengthOf] = [Symbol.toStringTag, 'buffer', 'byteOffset', 'length'].map(intrinsic);
function plainFloat64(a) {
  if (kindOf.call(a) !== 'Float64Array') return null;
  return new Float64Array(bufferOf.call(a), offsetOf.call(a), lengthOf.call(a));
}

function typeName(v) {
  if (v === null) return 'null';
  if (typeof v === 'object') return v.constructor?.name ?? 'object';
  return typeof v;
}

function checkCount(name, args, counts) {
  if (!counts.includes(args.length)) {
    const want = counts.join(' or ');
    throw new TypeError(`${name}: expected ${want} argument${want === '1' ? '' : 's'}, got ${args.length}`);
  }
}

function checkNumbers(name, args) {
  for (let i = 0; i < args.length; ++i)
    if (typeof args[i] !== 'number')
      throw new TypeError(`${name}: argument ${i + 1} must be a number, got ${typeName(args[i])}`);
}

// Called once a method's inline test failed: throws what was wrong.
function reject(name, args, count) {
  checkCount(name, args, [count]);
  checkNumbers(name, args);
}

// Nine entries from a Float64Array (moved as bits) or an array of numbers.
function checkNine(name, a) {
  const plain = plainFloat64(a);
  if (plain) {
    if (plain.length !== 9) throw new RangeError(`${name}: expected 9 entries, got ${plain.length}`);
    return plain;
  }
  if (!Array.isArray(a)) throw new TypeError(`${name}: expected a Float64Array or an array of 9 numbers, got ${typeName(a)}`);
  if (a.length !== 9) throw new RangeError(`${name}: expected 9 entries, got ${a.length}`);
  const nine = Array.from({ length: 9 }, (_, i) => a[i]);
  checkNumbers(name, nine);
  return nine;
}

// The points and out as plain Float64Arrays of their real memory (a
// subclass's length getter may lie), and what mapPoints returns.
function checkPoints(name, points, result) {
  const xy = plainFloat64(points);
  if (!xy) throw new TypeError(`${name}: points must be a Float64Array of interleaved x, y, got ${typeName(points)}`);
  if (xy.length % 2 !== 0) throw new RangeError(`${name}: points must have an even length, got ${xy.length}`);
  if (result === undefined) result = new Float64Array(xy.length);
  const out = plainFloat64(result);
  if (!out) throw new TypeError(`${name}: out must be a Float64Array, got ${typeName(result)}`);
  if (out.length < xy.length)
    throw new RangeError(`${name}: out holds ${out.length} numbers, the points need ${xy.length}`);
  return { xy, out, result };
}

function overlaps(a, b) {
  return a.buffer === b.buffer && a.byteOffset < b.byteOffset + b.byteLength && b.byteOffset < a.byteOffset + a.byteLength;
}

// Interleaved x, y from a Float64Array (moved as bits) or an array of
// numbers: exactly `count` numbers, or any even number where count is null.
function checkFlat(name, what, a, count) {
  let v = plainFloat64(a);
  if (!v) {
    if (!Array.isArray(a)) throw new TypeError(`${name}: ${what} must be a Float64Array or an array of numbers, got ${typeName(a)}`);
    checkNumbers(`${name}: ${what}`, a);
    v = Float64Array.from(a);
  }
  if (count !== null && v.length !== count) throw new RangeError(`${name}: ${what} must hold ${count} numbers, got ${v.length}`);
  if (count === null && v.length % 2 !== 0) throw new RangeError(`${name}: ${what} must have an even length, got ${v.length}`);
  return v;
}

const kFits = { fill: 0, start: 1, center: 2, end: 3 };

// mivolane_parts' six doubles, in its order.
const kPartNames = ['tx', 'ty', 'angle', 'sx', 'sy', 'k'];

function checkParts(name, parts) {
  if (typeof parts !== 'object' || parts === null)
    throw new TypeError(`${name}: expected parts { tx, ty, angle, sx, sy, k }, got ${typeName(parts)}`);
  return kPartNames.map((key) => {
    const v = parts[key];
    if (typeof v !== 'number') throw new TypeError(`${name}: parts.${key} must be a number, got ${typeName(v)}`);
    return v;
  });
}

const kRefusedParts = 'the matrix is projective (its last row is not exactly 0, 0, 1) or has a NaN or infinite entry';

export async function load(kernel) {
  const { instance } = await WebAssembly.instantiate(await moduleBytes(kFiles[kernel]), {});
  const c = instance.exports;
  c.mivolane_wasm_start();

  // Memory: the module's data and stack, then the scratch: a point's result,
  // the two matrices of a call, a chunk of points; past it, the point
  // buffers. Only this file grows the memory (the module allocates nothing),
  // and a grown memory has a new buffer, which detaches every view of the
  // old one: grow() makes the views again.
  const memory = c.memory;
  let top = (c.__heap_base.value + 15) & ~15;
  let f64, inA, inB, chunkView;
  function views() {
    f64 = new Float64Array(memory.buffer);
    inA = new Float64Array(memory.buffer, slotA, 9);
    inB = new Float64Array(memory.buffer, slotB, 9);
    chunkView = new Float64Array(memory.buffer, chunk, 2 * kChunkPoints);
  }
  function reserve(bytes) {
    const missing = top + bytes - memory.buffer.byteLength;
    if (missing > 0) {
      memory.grow(Math.ceil(missing / 65536));
      if (f64) views();
    }
    const start = top;
    top += bytes;
    return start;
  }
  const pointOut = reserve(2 * kDoubles);
  const slotA = reserve(kMatrixBytes);
  const slotB = reserve(kMatrixBytes);
  const chunk = reserve(2 * kDoubles * kChunkPoints);
  views();

  // The point buffers' blocks: first fit among the freed ones (kept in
  // address order, neighbours merged), else fresh memory at the top.
  const freeBlocks = [];
  function allocate(bytes) {
    const i = freeBlocks.findIndex((b) => b.bytes >= bytes);
    if (i < 0) return reserve(bytes);
    const block = freeBlocks[i];
    const start = block.at;
    block.at += bytes;
    block.bytes -= bytes;
    if (block.bytes === 0) freeBlocks.splice(i, 1);
    return start;
  }
  function release(at, bytes) {
    if (bytes === 0) return;
    let i = freeBlocks.findIndex((b) => b.at > at);
    if (i < 0) i = freeBlocks.length;
    freeBlocks.splice(i, 0, { at, bytes });
    const next = freeBlocks[i + 1];
    if (next && at + bytes === next.at) {
      freeBlocks[i].bytes += next.bytes;
      freeBlocks.splice(i + 1, 1);
    }
    const prev = freeBlocks[i - 1];
    if (prev && prev.at + prev.bytes === at) {
      prev.bytes += freeBlocks[i].bytes;
      freeBlocks.splice(i, 1);
      --i;
    }
    const last = freeBlocks[freeBlocks.length - 1];
    if (last.at + last.bytes === top) {
      top = last.at;
      freeBlocks.pop();
    }
  }

  const nameAt = (p) => {
    const bytes = new Uint8Array(memory.buffer, p);
    return String.fromCharCode(...bytes.subarray(0, bytes.indexOf(0)));
  };

  // The identity's entries, as the module sets them.
  c.mivolane_identity(slotA);
  const identityEntries = inA.slice();

  // The entries slot A holds, unchanged since they were copied in or out:
  // calls on the same matrix, one after another, skip the copy in.
  let inSlotA = null;
  function enter(e) {
    if (inSlotA !== e) {
      inA.set(e);
      inSlotA = e;
    }
  }
  function forget(e) {
    if (inSlotA === e) inSlotA = null;
  }

  // The arrays of a fit copied into the scratch chunk, one after another;
  // their addresses.
  function staged(name, arrays, count) {
    const at = [];
    let offset = 0;
    arrays.forEach((a, i) => {
      const v = checkFlat(name, i === 0 ? 'src' : 'dst', a, count);
      chunkView.set(v, offset);
      at.push(chunk + offset * kDoubles);
      offset += v.length;
    });
    return at;
  }

  // The fit written into slot B as a new matrix, or a RangeError.
  function fitted(name, why, call) {
    if (call(slotB) !== 1) throw new RangeError(`${name}: no transform exists: ${why} (or a NaN or infinity)`);
    return TransMatrix3.from(inB.slice());
  }

  function fittedLsq(name, fit, src, dst, why) {
    const s = checkFlat(name, 'src', src, null);
    checkFlat(name, 'dst', dst, s.length);
    if (s.length > kChunkPoints)
      throw new RangeError(`${name}: at most ${kChunkPoints / 2} pairs, got ${s.length / 2}`);
    const [ps, pd] = staged(name, [src, dst], s.length);
    const t = fitted(name, why, (out) => fit(s.length / 2, ps, pd, out, pointOut));
    return [t, f64[pointOut / kDoubles]];
  }

  // Points that live in the module's memory, interleaved x0, y0, x1, y1, ...:
  // mapPoints reads and writes them where they are. free() gives the memory
  // back; the registry does so only for a buffer dropped unfreed, and only
  // once the event loop turns.
  let isPointBuffer;
  const unfreed = new FinalizationRegistry((block) => release(block.at, block.bytes));
  const kPointBytes = 2 * kDoubles;

  function checkCapacity(name, n) {
    if (typeof n !== 'number') throw new TypeError(`${name}: the number of points must be a number, got ${typeName(n)}`);
    if (!Number.isSafeInteger(n) || n < 0) throw new RangeError(`${name}: the number of points must be a whole number >= 0, got ${n}`);
    if (n * kPointBytes > 2 ** 32) throw new RangeError(`${name}: ${n} points do not fit in the module's memory`);
  }

  class PointBuffer {
    #block; // { at, bytes }, also held by the registry
    #length = 0;
    #view = null;

    // n points, all zero.
    constructor(n = 0) {
      if (arguments.length > 1) checkCount('PointBuffer', [...arguments], [0, 1]);
      checkCapacity('PointBuffer', n);
      this.#block = { at: allocate(n * kPointBytes), bytes: n * kPointBytes };
      this.#length = n;
      this.xy.fill(0);
      unfreed.register(this, this.#block, this);
    }

    // A buffer holding a copy of the interleaved points xy.
    static from(xy) {
      if (arguments.length !== 1) checkCount('PointBuffer.from', [...arguments], [1]);
      const plain = plainFloat64(xy) ?? (Array.isArray(xy) ? Float64Array.from(xy) : null);
      if (Array.isArray(xy)) checkNumbers('PointBuffer.from', xy);
      if (!plain) throw new TypeError(`PointBuffer.from: expected a Float64Array or an array of numbers, got ${typeName(xy)}`);
      if (plain.length % 2 !== 0) throw new RangeError(`PointBuffer.from: expected an even length, got ${plain.length}`);
      const b = new PointBuffer(plain.length / 2);
      b.xy.set(plain);
      return b;
    }

    get length() {
      return this.#length;
    }

    // The points as a Float64Array over the module's memory. Any growth of
    // that memory (a new or resized buffer) detaches views taken before:
    // read xy again after one.
    get xy() {
      const block = this.#live('xy');
      if (this.#view === null || this.#view.buffer !== memory.buffer)
        this.#view = new Float64Array(memory.buffer, block.at, 2 * this.#length);
      return this.#view;
    }

    // n points: the first ones kept, new ones zero. Grows into a new block
    // at least twice as large, so that growing point by point stays linear.
    resize(n) {
      if (arguments.length !== 1) checkCount('resize', [...arguments], [1]);
      checkCapacity('resize', n);
      const block = this.#live('resize');
      const bytes = n * kPointBytes;
      if (bytes > block.bytes) {
        const wanted = Math.max(bytes, Math.min(2 * block.bytes, 2 ** 32));
        const at = allocate(wanted);
        new Uint8Array(memory.buffer).copyWithin(at, block.at, block.at + this.#length * kPointBytes);
        release(block.at, block.bytes);
        block.at = at;
        block.bytes = wanted;
      }
      const kept = Math.min(this.#length, n);
      this.#length = n;
      this.#view = null;
      this.xy.fill(0, 2 * kept);
      return this;
    }

    // Gives the memory back; the buffer is unusable after (a second free
    // does nothing).
    free() {
      if (this.#block === null) return;
      unfreed.unregister(this);
      release(this.#block.at, this.#block.bytes);
      this.#block = null;
      this.#view = null;
      this.#length = 0;
    }

    get freed() {
      return this.#block === null;
    }

    #live(name) {
      if (this.#block === null) throw new TypeError(`${name}: the PointBuffer was freed`);
      return this.#block;
    }

    static {
      isPointBuffer = (b) => typeof b === 'object' && b !== null && #block in b;
    }
  }
  function viewOf(name, b) {
    if (!isPointBuffer(b)) {
      if (typeName(b) === 'PointBuffer') throw new TypeError(`${name}: a PointBuffer of another module; pass its xy`);
      return b;
    }
    if (b.freed) throw new TypeError(`${name}: the PointBuffer was freed`);
    return b.xy;
  }
  if (Symbol.dispose) PointBuffer.prototype[Symbol.dispose] = PointBuffer.prototype.free;

  let blend; // interpolate's call, which reads the matrices' private entries

  class TransMatrix3 {
    #e;

    // new TransMatrix3() is the identity; new TransMatrix3(m00, ..., m22)
    // takes the nine entries in storage order.
    constructor(...args) {
      checkCount('TransMatrix3', args, [0, 9]);
      checkNumbers('TransMatrix3', args);
      if (args.length === 0) {
        this.#e = identityEntries.slice();
      } else {
        c.mivolane_set(slotA, ...args);
        this.#e = inA.slice();
        inSlotA = this.#e;
      }
    }

    static from(entries) {
      if (arguments.length !== 1) checkCount('TransMatrix3.from', [...arguments], [1]);
      const t = new TransMatrix3();
      t.m = checkNine('TransMatrix3.from', entries);
      return t;
    }

    // The nine entries in storage order, a copy (Python's m is a view).
    get m() {
      return this.#e.slice();
    }

    set m(entries) {
      const nine = checkNine('m', entries);
      forget(this.#e);
      this.#e.set(nine);
    }

    identity() {
      if (arguments.length !== 0) reject('identity', arguments, 0);
      forget(this.#e);
      this.#e.set(identityEntries);
      return this;
    }

    copy() {
      if (arguments.length !== 0) reject('copy', arguments, 0);
      const t = new TransMatrix3();
      t.#e.set(this.#e);
      return t;
    }

    translate(tx, ty) {
      if (arguments.length !== 2 || typeof tx !== 'number' || typeof ty !== 'number') reject('translate', arguments, 2);
      enter(this.#e);
      c.mivolane_translate(slotA, tx, ty);
      this.#e.set(inA);
      return this;
    }

    scale(sx, sy) {
      if (arguments.length !== 2 || typeof sx !== 'number' || typeof sy !== 'number') reject('scale', arguments, 2);
      enter(this.#e);
      c.mivolane_scale(slotA, sx, sy);
      this.#e.set(inA);
      return this;
    }

    rotate(radians) {
      if (arguments.length !== 1 || typeof radians !== 'number') reject('rotate', arguments, 1);
      enter(this.#e);
      c.mivolane_rotate(slotA, radians);
      this.#e.set(inA);
      return this;
    }

    rotateDeg(degrees) {
      if (arguments.length !== 1 || typeof degrees !== 'number') reject('rotateDeg', arguments, 1);
      enter(this.#e);
      c.mivolane_rotate_deg(slotA, degrees);
      this.#e.set(inA);
      return this;
    }

    xShear(h) {
      if (arguments.length !== 1 || typeof h !== 'number') reject('xShear', arguments, 1);
      enter(this.#e);
      c.mivolane_xshear(slotA, h);
      this.#e.set(inA);
      return this;
    }

    yShear(h) {
      if (arguments.length !== 1 || typeof h !== 'number') reject('yShear', arguments, 1);
      enter(this.#e);
      c.mivolane_yshear(slotA, h);
      this.#e.set(inA);
      return this;
    }

    affine(a, b, cc, d, e, f) {
      const numbers = typeof a === 'number' && typeof b === 'number' && typeof cc === 'number';
      if (arguments.length !== 6 || !numbers || typeof d !== 'number' || typeof e !== 'number' || typeof f !== 'number')
        reject('affine', arguments, 6);
      enter(this.#e);
      c.mivolane_affine(slotA, a, b, cc, d, e, f);
      this.#e.set(inA);
      return this;
    }

    mult(b) {
      if (arguments.length !== 1) reject('mult', arguments, 1);
      if (!(b instanceof TransMatrix3)) throw new TypeError(`mult: expected a TransMatrix3, got ${typeName(b)}`);
      enter(this.#e);
      inB.set(b.#e);
      c.mivolane_mult(slotA, slotB);
      this.#e.set(inA);
      return this;
    }

    invert() {
      if (arguments.length !== 0) reject('invert', arguments, 0);
      enter(this.#e);
      c.mivolane_invert(slotA);
      this.#e.set(inA);
      return this;
    }

    determinant() {
      if (arguments.length !== 0) reject('determinant', arguments, 0);
      enter(this.#e);
      return c.mivolane_determinant(slotA);
    }

    transformPoint(x, y) {
      if (arguments.length !== 2 || typeof x !== 'number' || typeof y !== 'number')
        reject('transformPoint', arguments, 2);
      // TransformPoint's formula in JavaScript itself, with the same bits:
      // binary64, rounded to nearest, never fused, no transcendental.
      const e = this.#e;
      const w = x * e[6] + y * e[7] + e[8];
      const q = w === 0 || w !== w ? 1 : 1 / w;
      return [(x * e[0] + y * e[1] + e[2]) * q, (x * e[3] + y * e[4] + e[5]) * q];
    }

    // Transforms from point pairs and rectangles: each coefficient the exact
    // solution rounded once (to nearest); a RangeError where none exists.
    // Points are interleaved x, y; rectangles x0, y0, x1, y1.
    static fitAffine(src, dst) {
      checkCount('fitAffine', arguments, [2]);
      return fitted('fitAffine', 'the source points are collinear', (out) =>
        c.mivolane_fit_affine(...staged('fitAffine', [src, dst], 6), out));
    }

    static fitProjective(src, dst) {
      checkCount('fitProjective', arguments, [2]);
      return fitted('fitProjective', 'three corners of a quad are collinear, or the map would have m22 = 0', (out) =>
        c.mivolane_fit_projective(...staged('fitProjective', [src, dst], 8), out));
    }

    // fit: 'fill', 'start', 'center' or 'end', as Skia's setRectToRect.
    static fitRect(src, dst, fit = 'fill') {
      checkCount('fitRect', arguments, [2, 3]);
      if (typeof fit !== 'string' || !Object.hasOwn(kFits, fit))
        throw new RangeError(`fitRect: fit must be 'fill', 'start', 'center' or 'end', got ${String(fit)}`);
      return fitted('fitRect', 'the source rectangle is empty, or the destination inverted', (out) =>
        c.mivolane_fit_rect(...staged('fitRect', [src, dst], 4), kFits[fit], out));
    }

    // [matrix, rms]: the exact least-squares fit, rms an upper bound on the
    // RMS of its residuals. At most half a chunk of pairs (they are staged in
    // the scratch memory, which never grows).
    static fitAffineLsq(src, dst) {
      checkCount('fitAffineLsq', arguments, [2]);
      return fittedLsq('fitAffineLsq', c.mivolane_fit_affine_lsq, src, dst, 'the source points are collinear');
    }

    static fitSimilarityLsq(src, dst) {
      checkCount('fitSimilarityLsq', arguments, [2]);
      return fittedLsq('fitSimilarityLsq', c.mivolane_fit_similarity_lsq, src, dst, 'the source points all coincide');
    }

    // [xmin, ymin, xmax, ymax], the box of the exact image rounded outward;
    // infinite where the rectangle meets the line w = 0, NaN for a NaN.
    mapRect(rect) {
      checkCount('mapRect', arguments, [1]);
      const r = checkFlat('mapRect', 'rect', rect, 4);
      enter(this.#e);
      chunkView.set(r);
      c.mivolane_map_rect(slotA, chunk, chunk + 4 * kDoubles);
      return Array.from(chunkView.subarray(4, 8));
    }

    // The parts of M = T . R . S . K, the shear acting first, as
    // { tx, ty, angle (degrees), sx, sy, k }: each the exact value for the
    // exact matrix rounded once; a RangeError for a projective matrix.
    decompose() {
      if (arguments.length !== 0) reject('decompose', arguments, 0);
      enter(this.#e);
      if (c.mivolane_decompose(slotA, chunk) !== 1) throw new RangeError(`decompose: ${kRefusedParts}`);
      const [tx, ty, angle, sx, sy, k] = chunkView.subarray(0, 6);
      return { tx, ty, angle, sx, sy, k };
    }

    // [largest, smallest], the largest and smallest stretch of the linear
    // part, each the exact value rounded once; a RangeError for a projective
    // matrix.
    singularValues() {
      if (arguments.length !== 0) reject('singularValues', arguments, 0);
      enter(this.#e);
      if (c.mivolane_singular_values(slotA, pointOut, pointOut + kDoubles) !== 1)
        throw new RangeError(`singularValues: ${kRefusedParts}`);
      const k = pointOut / kDoubles;
      return [f64[k], f64[k + 1]];
    }

    // The rotation of the polar form M = R . P in degrees, rounded once; a
    // RangeError for a reflection (it has none) or a projective matrix.
    polarAngle() {
      if (arguments.length !== 0) reject('polarAngle', arguments, 0);
      enter(this.#e);
      if (c.mivolane_polar_angle(slotA, pointOut) !== 1)
        throw new RangeError(`polarAngle: the determinant is negative (a reflection has no polar rotation), or ${kRefusedParts}`);
      return f64[pointOut / kDoubles];
    }

    // The matrix of the parts, built with the library's steps: xShear(k),
    // scale(sx, sy), rotateDeg(angle), then tx and ty moved in.
    static compose(parts) {
      checkCount('compose', arguments, [1]);
      chunkView.set(checkParts('compose', parts));
      c.mivolane_compose(chunk, slotB);
      const t = new TransMatrix3();
      t.#e.set(inB);
      return t;
    }

    static {
      blend = (a, b, t, turns) => {
        enter(a.#e);
        inB.set(b.#e);
        if (c.mivolane_interpolate(slotA, slotB, t, turns, slotB) !== 1)
          throw new RangeError(`interpolate: ${kRefusedParts.replace('the matrix is', 'a or b is')}, or t is not finite`);
        const r = new TransMatrix3();
        r.#e.set(inB);
        return r;
      };
    }

    // The correctly rounded calls: each coordinate the exact value rounded
    // once (to nearest: WebAssembly has no other mode).
    transformPointCR(x, y) {
      if (arguments.length !== 2 || typeof x !== 'number' || typeof y !== 'number')
        reject('transformPointCR', arguments, 2);
      enter(this.#e);
      c.mivolane_transform_point_cr(slotA, x, y, pointOut, pointOut + kDoubles);
      const k = pointOut / kDoubles;
      return [f64[k], f64[k + 1]];
    }

    // The point that maps to (X, Y), solved exactly; a RangeError where none
    // does (a singular matrix, a point on the vanishing line, NaN).
    inversePointCR(X, Y) {
      if (arguments.length !== 2 || typeof X !== 'number' || typeof Y !== 'number')
        reject('inversePointCR', arguments, 2);
      enter(this.#e);
      if (c.mivolane_inverse_point_cr(slotA, X, Y, pointOut, pointOut + kDoubles) === 0)
        throw new RangeError(`inversePointCR: no point maps to (${X}, ${Y})`);
      const k = pointOut / kDoubles;
      return [f64[k], f64[k + 1]];
    }

    // -1, 0 or 1, the sign of the exact determinant; a RangeError for a NaN
    // or infinite entry.
    determinantSign() {
      if (arguments.length !== 0) reject('determinantSign', arguments, 0);
      enter(this.#e);
      const sign = c.mivolane_determinant_sign(slotA);
      if (sign === 2) throw new RangeError('determinantSign: an entry is NaN or infinite');
      return sign;
    }

    isAffine() {
      if (arguments.length !== 0) reject('isAffine', arguments, 0);
      enter(this.#e);
      return c.mivolane_is_affine(slotA) !== 0;
    }

    isDiagonal() {
      if (arguments.length !== 0) reject('isDiagonal', arguments, 0);
      enter(this.#e);
      return c.mivolane_is_diagonal(slotA) !== 0;
    }

    isIdentity() {
      if (arguments.length !== 0) reject('isIdentity', arguments, 0);
      enter(this.#e);
      return c.mivolane_is_identity(slotA) !== 0;
    }

    isUnitLinear() {
      if (arguments.length !== 0) reject('isUnitLinear', arguments, 0);
      enter(this.#e);
      return c.mivolane_is_unit_linear(slotA) !== 0;
    }

    // Maps n interleaved points x0, y0, x1, y1, ... into out (a new array by
    // default; it may be xy itself), each exactly as transformPoint does.
    // The counts come from the arrays' real lengths, and no chunk is longer
    // than the scratch area.
    mapPoints(points, out) {
      checkCount('mapPoints', arguments, [1, 2]);
      return this.#map('mapPoints', c.mivolane_map_points, points, out);
    }

    // mapPoints with each point as transformPointCR maps it.
    mapPointsCR(points, out) {
      checkCount('mapPointsCR', arguments, [1, 2]);
      return this.#map('mapPointsCR', c.mivolane_map_points_cr, points, out);
    }

    // Points in the module's memory (a PointBuffer or a view of one) are
    // mapped where they are; others pass through the scratch chunk by chunk.
    #map(name, batch, points, out) {
      const buffer = isPointBuffer(out) ? out : null;
      const checked = checkPoints(name, viewOf(name, points), viewOf(name, out));
      let xy = checked.xy;
      const into = checked.out;
      const inPlace = into.buffer === xy.buffer && into.byteOffset === xy.byteOffset;
      if (!inPlace && overlaps(xy, into)) xy = xy.slice();
      enter(this.#e);
      if (xy.buffer === memory.buffer && into.buffer === memory.buffer) {
        batch(slotA, xy.byteOffset, into.byteOffset, xy.length / 2);
      } else {
        for (let i = 0; i < xy.length; i += 2 * kChunkPoints) {
          const part = xy.subarray(i, i + 2 * kChunkPoints);
          chunkView.set(part);
          batch(slotA, chunk, chunk, part.length / 2);
          into.set(chunkView.subarray(0, part.length), i);
        }
      }
      return buffer ?? checked.result;
    }

    toString() {
      const text = Array.from(this.m, (v) => (Object.is(v, -0) ? '-0' : String(v)));
      return `TransMatrix3(${text.join(', ')})`;
    }

    // What Node's console.log shows: the entries live in a private field,
    // not in a property.
    [Symbol.for('nodejs.util.inspect.custom')]() {
      return this.toString();
    }
  }

  function mapPoints(t, xy, out) {
    checkCount('mapPoints', arguments, [2, 3]);
    if (!(t instanceof TransMatrix3)) throw new TypeError(`mapPoints: expected a TransMatrix3, got ${typeName(t)}`);
    return out === undefined ? t.mapPoints(xy) : t.mapPoints(xy, out);
  }

  // The transform a fraction t of the way from a to b: their parts blended,
  // the angle along the shorter arc (an exact half turn counterclockwise)
  // plus `turns` whole turns, and recomposed; t = 0 and 1 copy a and b.
  function interpolate(a, b, t, turns = 0) {
    checkCount('interpolate', arguments, [3, 4]);
    for (const [what, m] of [['a', a], ['b', b]])
      if (!(m instanceof TransMatrix3)) throw new TypeError(`interpolate: ${what} must be a TransMatrix3, got ${typeName(m)}`);
    for (const [what, v] of [['t', t], ['turns', turns]])
      if (typeof v !== 'number') throw new TypeError(`interpolate: ${what} must be a number, got ${typeName(v)}`);
    if (!Number.isInteger(turns) || Math.abs(turns) > 2 ** 31 - 1)
      throw new RangeError(`interpolate: turns must be a whole number of turns (a 32-bit integer), got ${turns}`);
    return blend(a, b, t, turns);
  }

  // The angle of the point (x, y), MivolaneC's correctly rounded atan2 (to
  // nearest, WebAssembly's only mode).
  function atan2(y, x) {
    reject('atan2', arguments, 2);
    return c.mivolane_atan2(y, x);
  }
  function atan2Deg(y, x) {
    reject('atan2Deg', arguments, 2);
    return c.mivolane_atan2_deg(y, x);
  }

  return { TransMatrix3, PointBuffer, mapPoints, interpolate, atan2, atan2Deg, kernel: nameAt(c.mivolane_kernel()) };
}
