// The correctly rounded calls (MivolaneC's own tests hold them to MPFR in
// every mode); here the binding, to nearest: exact answers known by
// construction, the batch as the single call, and bad arguments.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { importPackage } from './compare.mjs';

for (const entry of ['index', 'scalar', 'simd']) {
  const { TransMatrix3 } = await importPackage(entry);

  test(`${entry}: a cancelling row comes out exact`, () => {
    const t = new TransMatrix3(3, 0, -3 + 2 ** -51, 0, 1, 0, 0, 0, 1);
    assert.deepEqual(t.transformPointCR(1 + 2 ** -52, 1), [5 * 2 ** -52, 1]);
    assert.deepEqual(t.transformPoint(1 + 2 ** -52, 1), [6 * 2 ** -52, 1]);
    const w = new TransMatrix3(1, 0, 0, 0, 1, 0, 1, 2 ** -60, -1); // the exact w is 2^-60
    assert.deepEqual(w.transformPointCR(1, 1), [2 ** 60, 2 ** 60]);
    const zero = new TransMatrix3(1, -1, 0, -1, 1, 0, 0, 0, 1).transformPointCR(0.5, 0.5);
    assert.ok(Object.is(zero[0], 0) && Object.is(zero[1], 0));
  });

  test(`${entry}: the batch is the single call`, () => {
    const t = new TransMatrix3(1.5, -2, 0.25, 3, 7, -1, 0.5, 0.125, 2);
    const xy = new Float64Array(2 * 3000).map((_, i) => Math.sin(i) * 1000);
    const out = t.mapPointsCR(xy);
    for (let i = 0; i < xy.length; i += 2)
      assert.deepEqual([out[i], out[i + 1]], t.transformPointCR(xy[i], xy[i + 1]), `point ${i / 2}`);
    assert.equal(t.mapPointsCR(xy, xy), xy);
    assert.deepEqual(Array.from(xy), Array.from(out));
  });

  test(`${entry}: the inverse by solving, and the exact predicates`, () => {
    const t = new TransMatrix3(2, 0, 5, 0, 4, -7, 0, 0, 4);
    assert.deepEqual(t.transformPointCR(3, 11), [2.75, 9.25]);
    assert.deepEqual(t.inversePointCR(2.75, 9.25), [3, 11]);
    assert.throws(() => new TransMatrix3(1, 0, 0, 0, 1, 0, 1, 0, 1).inversePointCR(1, 5), RangeError);
    assert.equal(new TransMatrix3(1e-200, 0, 0, 0, 1e-200, 0, 0, 0, 1e-200).determinantSign(), 1);
    assert.equal(new TransMatrix3(1, 2, 3, 2, 4, 6, 0, 0, 1).determinantSign(), 0);
    assert.throws(() => new TransMatrix3(1, 0, 0, 0, 1, 0, 0, 0, NaN).determinantSign(), RangeError);
    assert.equal(new TransMatrix3(1, 0, 0, 0, 1, 0, -0, -0, 1).isAffine(), true);
    assert.equal(t.isAffine(), false);
  });

  test(`${entry}: bad arguments`, () => {
    const t = new TransMatrix3();
    assert.throws(() => t.transformPointCR(1), TypeError);
    assert.throws(() => t.inversePointCR('1', 2), TypeError);
    assert.throws(() => t.mapPointsCR([1, 2]), TypeError);
  });
}
