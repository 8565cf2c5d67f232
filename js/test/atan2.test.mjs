// atan2 and atan2Deg: MivolaneC's correctly rounded angle of a point (its own
// tests check it against MPFR in every mode); here the binding, to nearest:
// bits known, the exact degrees, signed zeros, and bad arguments.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { importPackage } from './compare.mjs';

const bitsOf = (v) => new BigUint64Array(new Float64Array([v]).buffer)[0];

for (const entry of ['index', 'scalar', 'simd']) {
  const { atan2, atan2Deg } = await importPackage(entry);

  test(`${entry}: radians, correctly rounded to nearest`, () => {
    assert.equal(bitsOf(atan2(1, 1)), 0x3fe921fb54442d18n); // pi/4, below it
    assert.equal(bitsOf(atan2(0, -1)), 0x400921fb54442d18n); // pi
    assert.equal(bitsOf(atan2(-1, 0)), 0xbff921fb54442d18n);
    assert.ok(Object.is(atan2(-0, 0), -0));
    assert.ok(Number.isNaN(atan2(NaN, 1)));
  });

  test(`${entry}: the exact degrees`, () => {
    const cases = [[1, -1, 135], [-0, -0, -180], [-Infinity, Infinity, -45], [5e-324, 5e-324, 45],
      [3, 0, 90], [-0, 2, -0], [-2, -Infinity, -180]];
    for (const [y, x, want] of cases) assert.ok(Object.is(atan2Deg(y, x), want), `atan2Deg(${y}, ${x})`);
  });

  test(`${entry}: bad arguments`, () => {
    for (const f of [atan2, atan2Deg]) {
      assert.throws(() => f(1), TypeError);
      assert.throws(() => f(1, 2, 3), TypeError);
      assert.throws(() => f('1', 2), TypeError);
      assert.throws(() => f(1, undefined), TypeError);
    }
  });
}
