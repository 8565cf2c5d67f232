// The fits and mapRect (MivolaneC's own tests hold them to exact rationals
// in every mode); here the binding, to nearest: exact answers known by
// construction, "no transform" as a RangeError, and bad arguments.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { importPackage } from './compare.mjs';

for (const entry of ['index', 'scalar', 'simd']) {
  const { TransMatrix3 } = await importPackage(entry);

  test(`${entry}: exact fits come out exact`, () => {
    const t = TransMatrix3.fitAffine([0, 0, 1, 0, 0, 1], new Float64Array([2, 3, 4, 3, 2, 7]));
    assert.deepEqual(Array.from(t.m), [2, 0, 2, 0, 4, 3, 0, 0, 1]);
    assert.equal(TransMatrix3.fitAffine([0, 0, 1, 0, 0, 3], [0, 0, 1, 0, 0, 1]).m[4], 1 / 3);
    const m = new TransMatrix3(2, 1, -3, 0, 3, 1, 1, 0, 1);
    const quad = new Float64Array([0, 0, 1, 0, 1, 2, 3, 5]); // w = x + 1: powers of two
    assert.deepEqual(Array.from(TransMatrix3.fitProjective(quad, m.mapPoints(quad)).m), Array.from(m.m));
    assert.deepEqual(Array.from(TransMatrix3.fitRect([0, 0, 2, 1], [10, 10, 14, 14], 'center').m),
      [2, 0, 10, 0, 2, 11, 0, 0, 1]);
    assert.deepEqual(Array.from(TransMatrix3.fitRect([0, 0, 2, 1], [10, 10, 14, 14]).m), [2, 0, 10, 0, 4, 10, 0, 0, 1]);
  });

  test(`${entry}: least squares give the matrix and its rms`, () => {
    const src = [], dst = [];
    for (let x = -3; x <= 3; ++x)
      for (let y = -2; y <= 2; ++y)
        for (const s of [1, -1]) {
          src.push(x, y);
          dst.push(3 * x - 4 * y + 7 + 0.75 * s, 4 * x + 3 * y - 2 + s);
        }
    for (const fit of [TransMatrix3.fitAffineLsq, TransMatrix3.fitSimilarityLsq]) {
      const [t, rms] = fit(src, dst);
      assert.deepEqual(Array.from(t.m), [3, -4, 7, 4, 3, -2, 0, 0, 1]);
      assert.equal(rms, 1.25);
    }
  });

  test(`${entry}: mapRect rounds outward and reports unbounded images`, () => {
    const t = new TransMatrix3(0.1, 0.2, 0, 0, 1, 0, 0, 0, 1);
    const [xmin] = t.mapRect([1, 1, 2, 2]);
    assert.equal(t.transformPoint(1, 1)[0], 0.30000000000000004); // the rounded corner, above the exact image
    assert.equal(xmin, 0.3); // 0x1.3333333333333p-2, the double below it: it holds the exact image
    const behind = new TransMatrix3(1, 0, 0, 0, 1, 0, 1, 0, -0.5);
    assert.deepEqual(behind.mapRect([0, 0, 1, 1]), [-Infinity, -Infinity, Infinity, Infinity]);
    assert.ok(t.mapRect([0, NaN, 1, 1]).every(Number.isNaN));
  });

  test(`${entry}: no transform, and bad arguments`, () => {
    assert.throws(() => TransMatrix3.fitAffine([0, 0, 1, 1, 2, 2], [0, 0, 1, 0, 0, 1]), RangeError);
    assert.throws(() => TransMatrix3.fitProjective([0, 0, 1, 1, 2, 2, 0, 1], [0, 0, 1, 0, 1, 1, 0, 1]), RangeError);
    assert.throws(() => TransMatrix3.fitRect([0, 0, 0, 1], [0, 0, 1, 1]), RangeError);
    assert.throws(() => TransMatrix3.fitRect([0, 0, 1, 1], [0, 0, 1, 1], 'stretch'), RangeError);
    assert.throws(() => TransMatrix3.fitSimilarityLsq([1, 1, 1, 1, 1, 1], [0, 0, 1, 0, 0, 1]), RangeError);
    assert.throws(() => TransMatrix3.fitAffineLsq([0, 0, 1, 0], [0, 0]), RangeError);
    assert.throws(() => TransMatrix3.fitAffine([0, 0, 1, 0], [0, 0, 1, 0, 0, 1]), RangeError);
    assert.throws(() => TransMatrix3.fitAffine('abc', [0, 0, 1, 0, 0, 1]), TypeError);
    assert.throws(() => TransMatrix3.fitAffineLsq(new Float64Array(2 * 4097), new Float64Array(2 * 4097)), RangeError);
  });
}
