// decompose, compose and interpolate: MivolaneC's own tests hold every part
// to exact rationals in every mode, and the random model cases compare the
// package with the native library; here the binding: parts known exactly,
// the blends that must be exact, bit for bit, refusals and bad arguments.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { importPackage } from './compare.mjs';
import { hex } from './model.mjs';

const bitsOf = (m) => Array.from(m, hex);

for (const entry of ['index', 'scalar', 'simd']) {
  const { TransMatrix3, interpolate } = await importPackage(entry);
  const rotation = (degrees) => new TransMatrix3().rotateDeg(degrees);

  test(`${entry}: parts known exactly`, () => {
    const cases = [
      [[1, 2, 5, 0, -1, 7, 0, 0, 1], { tx: 5, ty: 7, angle: 0, sx: 1, sy: -1, k: 2 }], // a reflection: sy < 0
      [[0, -2, 3, 2, 0, -4, -0, -0, 1], { tx: 3, ty: -4, angle: 90, sx: 2, sy: 2, k: 0 }],
      [[1, -1, 0, 1, 1, 0, 0, 0, 1], { tx: 0, ty: 0, angle: 45, sx: Math.SQRT2, sy: Math.SQRT2, k: 0 }],
      [[3, 1, -0, 0, 3, 0.1, 0, 0, 1], { tx: -0, ty: 0.1, angle: 0, sx: 3, sy: 3, k: 1 / 3 }],
      // Column 0 zero: the linear part is column 1 alone, turned onto y.
      [[0, 3, 1, 0, 0, 2, 0, 0, 1], { tx: 1, ty: 2, angle: -90, sx: 0, sy: 3, k: 0 }],
    ];
    for (const [m, want] of cases) {
      const got = TransMatrix3.from(m).decompose();
      assert.deepEqual(Object.keys(got), ['tx', 'ty', 'angle', 'sx', 'sy', 'k']);
      for (const key of Object.keys(want)) assert.ok(Object.is(got[key], want[key]), `${m}: ${key} ${got[key]}`);
    }
  });

  test(`${entry}: singular values and the polar angle`, () => {
    const phi = 1.618033988749895; // (1 + sqrt 5) / 2 rounded, and its reciprocal below
    const cases = [
      [[1, 1, 0, 0, 1, 0, 0, 0, 1], [phi, 0.6180339887498949], -26.56505117707799], // a shear: atan2(-1, 2)
      [[2, 0, 5, 0, 3, 7, 0, 0, 1], [3, 2], 0],
      [[0, -3, 0, 2, 0, 0, -0, -0, 1], [3, 2], 90], // turned a quarter
      [[-1, 0, 0, 0, -1, 0, 0, 0, 1], [1, 1], 180],
      [[0, 0, 1, 0, 0, 2, 0, 0, 1], [0, 0], 0],
      [[1, 0, 0, 0, -1, 0, 0, 0, 1], [1, 1], null], // a reflection has no polar rotation
    ];
    for (const [m, values, polar] of cases) {
      const t = TransMatrix3.from(m);
      assert.deepEqual(t.singularValues().map(hex), values.map(hex), `${m}`);
      if (polar === null) assert.throws(() => t.polarAngle(), { name: 'RangeError', message: /^polarAngle: the determinant is negative/ });
      else assert.ok(Object.is(t.polarAngle(), polar), `${m}: polar angle ${t.polarAngle()}`);
    }
    const projective = new TransMatrix3(1, 0, 0, 0, 1, 0, 0, 1e-300, 1);
    assert.throws(() => projective.singularValues(), { name: 'RangeError', message: /^singularValues: the matrix is projective/ });
    assert.throws(() => projective.polarAngle(), RangeError);
    assert.throws(() => projective.singularValues(1), TypeError);
  });

  test(`${entry}: exact parts come back exactly`, () => {
    for (const angle of [0, 90, 180, -90])
      for (const [sx, sy] of [[1, 1], [2, 0.5], [0.25, -8]])
        for (const [tx, ty] of [[0, 0], [3, -4], [-1e6, 7]]) {
          const parts = { tx, ty, angle, sx, sy, k: 0 };
          const t = TransMatrix3.compose(parts);
          assert.deepEqual(bitsOf(TransMatrix3.compose(t.decompose()).m), bitsOf(t.m), JSON.stringify(parts));
          assert.deepEqual(Object.values(t.decompose()).map(hex), Object.values(parts).map(hex), JSON.stringify(parts));
        }
    // compose's steps: the shear first, then the scale, the rotation, the offsets.
    const t = TransMatrix3.compose({ tx: 3, ty: -4, angle: 90, sx: 2, sy: 0.5, k: 1 });
    assert.deepEqual(Array.from(t.m), [0, -0.5, 3, 2, 2, -4, 0, 0, 1]);
  });

  test(`${entry}: interpolation gives the degree rotation exactly`, () => {
    const cases = [
      [0, 90, 0.25, 0, 22.5], // entry by entry gives 18.43 degrees
      [0, 0, 0.5, 1, 180], // entry by entry does nothing
      [0, 180, 0.5, 0, 90], // an exact half turn goes counterclockwise; entry by entry collapses through zero
      [0, 180, 0.5, -1, -90],
      [135, -135, 0.5, 0, 180],
    ];
    for (const [a, b, t, turns, want] of cases) {
      const got = interpolate(rotation(a), rotation(b), t, turns);
      const expected = rotation(want).m;
      expected[2] = expected[5] = 0; // the blended offsets
      assert.deepEqual(bitsOf(got.m), bitsOf(expected), `${a} to ${b} at ${t}, ${turns} turns`);
    }
    assert.deepEqual(bitsOf(interpolate(new TransMatrix3(), rotation(90), 0.25).m),
      bitsOf(interpolate(new TransMatrix3(), rotation(90), 0.25, 0).m));
  });

  test(`${entry}: t = 0 and t = 1 give copies`, () => {
    const a = TransMatrix3.from([-0, 0.1, -0, 0.3, -0, 7, 0, -0, 1]);
    const b = TransMatrix3.from([1e-310, -3, 1e300, 2, 0.7, -0, 0, 0, 1]);
    const start = interpolate(a, b, 0, 2), end = interpolate(a, b, 1);
    assert.deepEqual(bitsOf(start.m), bitsOf(a.m));
    assert.deepEqual(bitsOf(end.m), bitsOf(b.m));
    assert.ok(start !== a && end !== b);
  });

  test(`${entry}: projective matrices and bad arguments are refused`, () => {
    const identity = new TransMatrix3();
    for (const row of [[0, 1, 0], [0, 0, 2], [5e-324, 0, 1], [NaN, 0, 1]]) {
      const t = new TransMatrix3(1, 0, 0, 0, 1, 0, ...row);
      assert.throws(() => t.decompose(), { name: 'RangeError', message: /^decompose: the matrix is projective/ });
      assert.throws(() => interpolate(identity, t, 0.5), { name: 'RangeError', message: /^interpolate: a or b is projective/ });
      assert.throws(() => interpolate(t, identity, 0), RangeError);
    }
    assert.throws(() => new TransMatrix3(Infinity, 0, 0, 0, 1, 0, 0, 0, 1).decompose(), RangeError);
    for (const t of [NaN, Infinity, -Infinity])
      assert.throws(() => interpolate(identity, identity, t), { name: 'RangeError', message: /t is not finite/ });
    for (const turns of [0.5, 2 ** 31, NaN, Infinity])
      assert.throws(() => interpolate(identity, identity, 0.5, turns), { name: 'RangeError', message: /turns/ });
    assert.throws(() => interpolate(identity, identity, 0.5, '1'), TypeError);
    assert.throws(() => interpolate(identity, identity, '0.5'), TypeError);
    assert.throws(() => interpolate(identity, identity), TypeError);
    assert.throws(() => interpolate(identity, identity.m, 0.5), { name: 'TypeError', message: /b must be a TransMatrix3/ });
    assert.throws(() => identity.decompose(1), TypeError);
    assert.throws(() => TransMatrix3.compose({ tx: 0, ty: 0, angle: 0, sx: 1, sy: 1 }), { name: 'TypeError', message: /parts\.k/ });
    assert.throws(() => TransMatrix3.compose([0, 0, 0, 1, 1, 0]), TypeError);
    assert.throws(() => TransMatrix3.compose(null), TypeError);
  });
}

test('a matrix of another module is refused', async () => {
  const index = await importPackage('index'), scalar = await importPackage('scalar');
  assert.throws(() => index.interpolate(new index.TransMatrix3(), new scalar.TransMatrix3(), 0.5), TypeError);
});
