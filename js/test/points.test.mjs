// mapPoints against transformPoint, point by point and bit for bit, on both
// modules: every length from 0 to 300, and past 1 MiB (several of the
// chunks in which points pass through the module's memory).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { importPackage } from './compare.mjs';

const specials = [0, -0, 1, -1, 0.5, Infinity, -Infinity, NaN, 2 ** -1074, Number.MAX_VALUE, 3, -7.25, 1e300, 1e-300];

// One coordinate in four is special (x = -1 makes w zero for the zero-w
// matrix below); the others spread over forty binades.
function points(n, seed) {
  const xy = new Float64Array(2 * n);
  let s = seed;
  for (let i = 0; i < xy.length; ++i) {
    s = (Math.imul(s, 1103515245) + 12345) >>> 0;
    xy[i] = (s >>> 28) % 4 === 0 ? specials[(s >>> 16) % specials.length] : (s / 2 ** 32 - 0.5) * 2 ** ((s % 40) - 20);
  }
  return xy;
}

const same = (a, b) => (Number.isNaN(b) ? Number.isNaN(a) : Object.is(a, b));

function firstDifference(t, xy, got) {
  for (let i = 0; i < xy.length / 2; ++i) {
    const [X, Y] = t.transformPoint(xy[2 * i], xy[2 * i + 1]);
    if (!same(got[2 * i], X) || !same(got[2 * i + 1], Y))
      return `point ${i} (${xy[2 * i]}, ${xy[2 * i + 1]}): mapPoints (${got[2 * i]}, ${got[2 * i + 1]}), transformPoint (${X}, ${Y})`;
  }
  return null;
}

// An affine matrix (the kernels' shortcut), a projective one, and one whose
// third row makes w zero for some points.
const matrices = {
  affine: [1.5, -0.25, 3, 0.5, 2, -1, 0, 0, 1],
  projective: [1.5, -0.25, 3, 0.5, 2, -1, 1e-3, -2e-3, 1],
  'zero w': [1, 0, 0, 0, 1, 0, 1, 0, 1],
};

for (const entry of ['scalar', 'simd']) {
  test(`${entry}: mapPoints equals transformPoint`, async (t) => {
    const api = await importPackage(entry);
    for (const [name, m] of Object.entries(matrices)) {
      const tm = api.TransMatrix3.from(m);
      await t.test(`${name}: n = 0 .. 300, new array and in place`, () => {
        for (let n = 0; n <= 300; ++n) {
          const xy = points(n, n + 1);
          assert.equal(firstDifference(tm, xy, tm.mapPoints(xy)), null, `n = ${n}`);
          const inPlace = xy.slice();
          assert.equal(tm.mapPoints(inPlace, inPlace), inPlace);
          assert.equal(firstDifference(tm, xy, inPlace), null, `n = ${n}, in place`);
        }
      });
      await t.test(`${name}: past 1 MiB`, () => {
        const n = 70001; // 1.07 MiB of points, eight chunks and a part
        const xy = points(n, 99);
        const out = new Float64Array(2 * n + 2).fill(42);
        assert.equal(api.mapPoints(tm, xy, out), out);
        assert.equal(firstDifference(tm, xy, out), null);
        assert.deepEqual(Array.from(out.subarray(2 * n)), [42, 42], 'writes past the points');
      });
    }
    await t.test('out overlapping the points, shifted by one point', () => {
      const tm = api.TransMatrix3.from(matrices.projective);
      const buffer = points(40001, 7);
      const xy = buffer.subarray(0, 2 * 40000), want = tm.mapPoints(xy);
      tm.mapPoints(xy, buffer.subarray(2));
      assert.deepEqual(buffer.subarray(2), want);
    });
  });
}

test('both modules map the same bits', async () => {
  const [scalar, simd] = await Promise.all([importPackage('scalar'), importPackage('simd')]);
  const xy = points(5000, 3);
  const a = scalar.TransMatrix3.from(matrices.projective).mapPoints(xy);
  const b = simd.TransMatrix3.from(matrices.projective).mapPoints(xy);
  for (let i = 0; i < a.length; ++i) assert.ok(same(a[i], b[i]), `entry ${i}: ${a[i]} and ${b[i]}`);
});
