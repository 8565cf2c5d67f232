// PointBuffer: points in the module's memory, mapped where they are, with
// the bits mapPoints gives through the scratch; its views after the memory
// grows; its blocks given back and reused without the event loop.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { importPackage, packageDir } from './compare.mjs';

const same = (a, b) => (Number.isNaN(b) ? Number.isNaN(a) : Object.is(a, b));
function firstDifference(got, want) {
  for (let i = 0; i < want.length; ++i) if (!same(got[i], want[i])) return `entry ${i}: ${got[i]}, wanted ${want[i]}`;
  return got.length === want.length ? null : `length ${got.length}, wanted ${want.length}`;
}

const specials = [0, -0, 1, -1, Infinity, -Infinity, NaN, 2 ** -1074, Number.MAX_VALUE, 1e300];
function points(n, seed) {
  const xy = new Float64Array(2 * n);
  for (let i = 0, s = seed; i < xy.length; ++i) {
    s = (Math.imul(s, 1103515245) + 12345) >>> 0;
    xy[i] = (s >>> 28) % 4 === 0 ? specials[(s >>> 16) % specials.length] : (s / 2 ** 32 - 0.5) * 2 ** ((s % 40) - 20);
  }
  return xy;
}

const matrices = {
  affine: [1.5, -0.25, 3, 0.5, 2, -1, 0, 0, 1],
  projective: [1.5, -0.25, 3, 0.5, 2, -1, 1e-3, -2e-3, 1],
  'zero w': [1, 0, 0, 0, 1, 0, 1, 0, 1],
};

for (const entry of ['scalar', 'simd']) {
  test(`${entry}: PointBuffer`, async (t) => {
    const { TransMatrix3, PointBuffer, mapPoints } = await importPackage(entry);

    await t.test('maps in place, into another buffer and through views, as mapPoints on a Float64Array', () => {
      for (const [name, m] of Object.entries(matrices)) {
        const tm = TransMatrix3.from(m);
        for (const n of [0, 1, 2, 3, 5, 8, 17, 1000]) {
          const xy = points(n, n + 5), want = tm.mapPoints(xy);
          const src = PointBuffer.from(xy), dst = new PointBuffer(n + 1);
          assert.equal(mapPoints(tm, src, dst), dst);
          assert.equal(firstDifference(dst.xy.subarray(0, 2 * n), want), null, `${name}, n = ${n}, into another`);
          assert.deepEqual(Array.from(dst.xy.subarray(2 * n)), [0, 0], `${name}, n = ${n}: past the points`);
          assert.equal(firstDifference(src.xy, xy), null, `${name}, n = ${n}: the points changed`);
          assert.equal(firstDifference(tm.mapPoints(src), want), null, `${name}, n = ${n}, into a new array`);
          assert.equal(tm.mapPoints(src, src), src);
          assert.equal(firstDifference(src.xy, want), null, `${name}, n = ${n}, in place`);
          if (n > 2) {
            const view = dst.xy.subarray(2, 2 * n);
            view.set(xy.subarray(2));
            tm.mapPoints(view, view);
            assert.equal(firstDifference(view, want.subarray(2)), null, `${name}, n = ${n}, a view one point in`);
          }
          src.free();
          dst.free();
        }
      }
    });

    await t.test('overlapping buffers views, shifted by one point', () => {
      const tm = TransMatrix3.from(matrices.projective);
      const b = PointBuffer.from(points(301, 9));
      const xy = b.xy.subarray(0, 600), want = tm.mapPoints(xy);
      tm.mapPoints(xy, b.xy.subarray(2));
      assert.equal(firstDifference(b.xy.subarray(2), want), null);
      b.free();
    });

    // Memory.grow gives the memory a new buffer and detaches every view of
    // the old one, the package's own scratch views included.
    await t.test('after the memory grows, views are made again and every call still works', () => {
      const tm = TransMatrix3.from(matrices.projective);
      const xy = points(20000, 3), want = tm.mapPoints(xy);
      const cr = tm.transformPointCR(0.1, 0.7), det = new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 10).invert().m;
      const small = PointBuffer.from(xy.subarray(0, 8));
      const held = small.xy;
      const big = new PointBuffer(1 << 21); // 32 MiB: more than the memory had
      assert.equal(held.length, 0, 'the memory did not grow: the test proves nothing');
      assert.equal(firstDifference(small.xy, xy.subarray(0, 8)), null, 'the points moved');
      assert.equal(firstDifference(tm.mapPoints(xy), want), null, 'mapPoints through the scratch');
      assert.equal(firstDifference(tm.transformPointCR(0.1, 0.7), cr), null, 'a result read back from memory');
      assert.equal(firstDifference(new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 10).invert().m, det), null, 'a matrix call');
      small.resize(20000).xy.set(xy);
      assert.equal(firstDifference(tm.mapPoints(small, big).xy.subarray(0, xy.length), want), null, 'in memory');
      small.free();
      big.free();
    });

    await t.test('resize keeps the points and zeroes the new ones', () => {
      const xy = points(100, 4);
      const b = PointBuffer.from(xy.subarray(0, 20));
      const other = PointBuffer.from([7, 7]); // the next block: growing must move, not overwrite it
      assert.equal(b.resize(100), b);
      assert.equal(b.length, 100);
      assert.equal(firstDifference(b.xy.subarray(0, 20), xy.subarray(0, 20)), null);
      assert.ok(b.xy.subarray(20).every((v) => Object.is(v, 0)), 'new points are not zero');
      assert.deepEqual(Array.from(other.xy), [7, 7]);
      b.xy.set(xy);
      b.resize(3).resize(5);
      assert.equal(firstDifference(b.xy, [...xy.subarray(0, 6), 0, 0, 0, 0]), null, 'shrunk and grown again');
      b.free();
      other.free();
    });

    await t.test('a freed block is used again, first fit and zeroed, before fresh memory', () => {
      const a = new PointBuffer(100), pin = new PointBuffer(1); // pin: a's block is not at the top
      const at = a.xy.byteOffset;
      a.xy.fill(5);
      a.free();
      const b = new PointBuffer(60), c = new PointBuffer(40), d = new PointBuffer(1);
      assert.deepEqual([b.xy.byteOffset, c.xy.byteOffset], [at, at + 60 * 16]);
      assert.ok(d.xy.byteOffset > pin.xy.byteOffset, 'a block past the pin');
      assert.ok([...b.xy, ...c.xy].every((v) => Object.is(v, 0)), 'a reused block keeps old points');
      [b, c, d, pin].forEach((x) => x.free());
    });

    // Freed blocks are used again at once: code that never lets the event
    // loop turn (so no FinalizationRegistry callback runs) needs no more memory.
    await t.test('buffers made and freed in one synchronous loop need no more memory', () => {
      const warm = [new PointBuffer(5000), new PointBuffer(300)];
      warm.forEach((b) => b.free());
      const grow = WebAssembly.Memory.prototype.grow;
      WebAssembly.Memory.prototype.grow = () => {
        throw new Error('the module memory grew');
      };
      try {
        const tm = new TransMatrix3().translate(1, 2);
        for (let i = 0; i < 20000; ++i) {
          const b = new PointBuffer(1 + (i % 5000)), c = new PointBuffer(1 + (i % 300));
          b.xy[0] = i;
          assert.equal(tm.mapPoints(b, b).xy[0], i + 1);
          c.free();
          b.free();
        }
      } finally {
        WebAssembly.Memory.prototype.grow = grow;
      }
    });

    await t.test('a freed buffer throws; bad sizes and points are refused', async () => {
      const tm = new TransMatrix3();
      const b = new PointBuffer(2);
      const other = (await importPackage(entry === 'simd' ? 'scalar' : 'simd')).PointBuffer.from([1, 2]);
      b.free();
      b.free();
      assert.equal(b.freed, true);
      const cases = [
        ['xy of a freed buffer', () => b.xy, TypeError, /xy: the PointBuffer was freed/],
        ['resize of a freed buffer', () => b.resize(1), TypeError, /resize: the PointBuffer was freed/],
        ['mapPoints of a freed buffer', () => tm.mapPoints(b), TypeError, /mapPoints: the PointBuffer was freed/],
        ['mapPoints into a freed buffer', () => tm.mapPoints(new Float64Array(2), b), TypeError, /mapPoints: the PointBuffer was freed/],
        ["the other module's buffer", () => tm.mapPoints(other), TypeError, /mapPoints: a PointBuffer of another module; pass its xy/],
        ["into the other module's buffer", () => tm.mapPoints(new Float64Array(2), other), TypeError, /a PointBuffer of another module/],
        ['into a shorter buffer', () => tm.mapPoints(new Float64Array(6), new PointBuffer(2)), RangeError, /out holds 4 numbers, the points need 6/],
        ['new PointBuffer(-1)', () => new PointBuffer(-1), RangeError, /whole number >= 0, got -1/],
        ['new PointBuffer(1.5)', () => new PointBuffer(1.5), RangeError, /whole number >= 0, got 1.5/],
        ["new PointBuffer('2')", () => new PointBuffer('2'), TypeError, /must be a number, got string/],
        ['new PointBuffer(2 ** 40)', () => new PointBuffer(2 ** 40), RangeError, /do not fit/],
        ['resize(NaN)', () => new PointBuffer(1).resize(NaN), RangeError, /got NaN/],
        ['from an odd length', () => PointBuffer.from([1, 2, 3]), RangeError, /even length, got 3/],
        ['from a string', () => PointBuffer.from('12'), TypeError, /Float64Array or an array of numbers, got string/],
      ];
      for (const [name, f, type, message] of cases) assert.throws(f, (e) => e instanceof type && message.test(e.message), name);
    });
  });
}

// The fallback: a buffer dropped unfreed gets its block back once it is
// collected and the event loop has turned (a Node with gc() exposed).
test('a dropped buffer is freed by the registry after a turn of the event loop', () => {
  const script = `
    const { PointBuffer } = await import(${JSON.stringify(pathToFileURL(join(packageDir(), 'simd.js')).href)});
    const pin = new PointBuffer(1);
    const at = (() => { const b = new PointBuffer(1000); new PointBuffer(1); return b.xy.byteOffset; })();
    gc();
    const before = new PointBuffer(1000).xy.byteOffset;
    await new Promise((resolve) => setTimeout(resolve, 10));
    gc();
    await new Promise((resolve) => setTimeout(resolve, 10));
    console.log(JSON.stringify({ before: before === at, after: new PointBuffer(1000).xy.byteOffset === at }), pin.length);`;
  const out = execFileSync(process.execPath, ['--expose-gc', '--input-type=module', '-e', script], { encoding: 'utf8' });
  assert.equal(out, '{"before":false,"after":true} 1\n', 'reused before the turn, or never');
});
