// The API's shape: construction, chaining, m as a copy, the kernels, bad
// arguments (TypeError or RangeError with a message), and memory growth.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { inspect } from 'node:util';

import { importPackage, packageDir } from './compare.mjs';

const api = await importPackage('index');
const { TransMatrix3, mapPoints } = api;

test('the kernel: SIMD128 where the engine has it, either one when forced', async () => {
  assert.equal(api.kernel, 'simd128'); // every Node >= 18 compiles SIMD128
  assert.equal((await importPackage('scalar')).kernel, 'scalar');
  assert.equal((await importPackage('simd')).kernel, 'simd128');
});

// V8 compiles SIMD128 only with SSE4.1; without it, Node is an engine
// that has no SIMD, and the probe must send the import to the scalar module.
test('an engine without SIMD128 gets the scalar module, and cannot load the SIMD one', () => {
  const url = (entry) => pathToFileURL(join(packageDir(), `${entry}.js`)).href;
  const script = `const m = await import(${JSON.stringify(url('index'))});
console.log(m.kernel, m.mapPoints(new m.TransMatrix3().translate(1, 2), new Float64Array([1, 1])).join(' '));
await import(${JSON.stringify(url('simd'))}).catch((e) => console.log(e.constructor.name));`;
  const out = execFileSync(process.execPath, ['--no-enable-sse4-1', '--input-type=module', '-e', script], { encoding: 'utf8' });
  assert.equal(out, 'scalar 2 3\nCompileError\n');
});

test('construction', () => {
  assert.deepEqual(Array.from(new TransMatrix3().m), [1, 0, 0, 0, 1, 0, 0, 0, 1]);
  const nine = [1, 2, 3, 4, 5, 6, 7, 8, 9];
  assert.deepEqual(Array.from(new TransMatrix3(...nine).m), nine);
  assert.deepEqual(Array.from(TransMatrix3.from(nine).m), nine);
  assert.deepEqual(Array.from(TransMatrix3.from(Float64Array.from(nine)).m), nine);
  assert.equal(String(new TransMatrix3(-0, 0, 1, 0, 1, 0, 0, 0, 1)), 'TransMatrix3(-0, 0, 1, 0, 1, 0, 0, 0, 1)');
  assert.equal(inspect(new TransMatrix3().scale(2, 0.5)), 'TransMatrix3(2, 0, 0, 0, 0.5, 0, 0, 0, 1)');
});

test('steps chain and compose as the members do', () => {
  const t = new TransMatrix3();
  assert.equal(t.translate(3, 4).scale(2, 2), t);
  assert.deepEqual(t.transformPoint(1, 1), [8, 10]);
  assert.equal(t.determinant(), 4);
  assert.equal(t.isDiagonal(), false);
  assert.equal(t.invert().transformPoint(8, 10)[0], 1);
  assert.equal(new TransMatrix3().isIdentity(), true);
  assert.equal(new TransMatrix3().scale(-1, 1).isUnitLinear(), true);
  assert.equal(new TransMatrix3().rotate(1).isUnitLinear(), false);
});

// Every step that changes the matrix returns it, so that steps chain, as in
// Python.
const steps = [['identity', []], ['translate', [1, 2]], ['scale', [2, 3]], ['rotate', [0.5]], ['rotateDeg', [30]],
  ['xShear', [0.25]], ['yShear', [-0.5]], ['affine', [1, 0.5, 0.25, 2, 3, 4]],
  ['mult', [new TransMatrix3(2, 0, 1, 0, 2, 1, 0, 0, 1)]], ['invert', []]];
test('every step returns the matrix', async (tt) => {
  for (const [name, args] of steps)
    await tt.test(name, () => {
      const t = new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 10), u = t.copy();
      assert.equal(t[name](...args), t);
      u[name](...args);
      assert.deepEqual(t.m, u.m);
    });
});

// Degrees are reduced exactly: quarter turns and sin 30 = 1/2 are exact,
// zeros signed as Rotate's step signs them.
test('rotateDeg: exact turns', () => {
  const turned = (d) => Array.from(new TransMatrix3().rotateDeg(d).m);
  assert.deepEqual(turned(90), [0, -1, 0, 1, 0, 0, 0, 0, 1]);
  assert.deepEqual(turned(-90), [0, 1, 0, -1, 0, 0, 0, 0, 1]);
  assert.deepEqual(turned(180), [-1, -0, -0, 0, -1, 0, 0, 0, 1]); // c 0 - s 0 = -0 in m02
  assert.deepEqual(turned(360 * 2 ** 40 + 90), turned(90));
  assert.equal(turned(30)[3], 0.5);
  assert.equal(turned(-150)[3], -0.5);
  assert.deepEqual(new TransMatrix3().rotateDeg(90).transformPoint(1, 2), [-2, 1]);
});

test('m is a copy; assigning it sets all nine entries', () => {
  const t = new TransMatrix3();
  const m = t.m;
  m[0] = 5;
  assert.equal(t.m[0], 1, 'the copy is not the matrix');
  t.m = [2, 0, 0, 0, 3, 0, 0, 0, 1];
  assert.deepEqual(t.transformPoint(1, 1), [2, 3]);
  const c = t.copy();
  t.identity();
  assert.deepEqual(Array.from(c.m), [2, 0, 0, 0, 3, 0, 0, 0, 1], 'a copy is its own matrix');
});

test('many matrices keep their entries', () => {
  const first = new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
  const many = Array.from({ length: 5000 }, (_, i) => new TransMatrix3().translate(i, 2 * i));
  assert.deepEqual(Array.from(first.m), [1, 2, 3, 4, 5, 6, 7, 8, 9]);
  many.forEach((t, i) => assert.deepEqual(t.transformPoint(0, 0), [i, 2 * i]));
  assert.deepEqual(Array.from(first.mapPoints(new Float64Array([0, 0]))), [3 * (1 / 9), 6 * (1 / 9)]); // one reciprocal of w
});

// The module's slot keeps the last matrix used: whatever changes a matrix
// between calls, or a call on another matrix, must reach the next call.
test('entries changed between calls reach the next call', () => {
  const t = new TransMatrix3().scale(2, 3), u = new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 10);
  const steps = [
    // [what, step, t's determinant after it]
    ['a call', () => {}, 6],
    ['m assigned', () => { t.m = [5, 0, 0, 0, 7, 0, 0, 0, 1]; }, 35],
    ['identity', () => t.identity(), 1],
    ['a call on another matrix', () => u.invert(), 1],
    ['from and copy', () => { t.m = TransMatrix3.from([0, 1, 0, 1, 0, 0, 0, 0, 1]).copy().m; }, -1],
    ['mult by itself', () => t.scale(2, 1).mult(t), 4],
    ['another matrix set by its entries', () => new TransMatrix3(9, 0, 0, 0, 9, 0, 0, 0, 1), 4],
  ];
  for (const [what, step, det] of steps) {
    step();
    assert.equal(t.determinant(), det, what);
  }
  assert.deepEqual(Array.from(u.m), Array.from(new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 10).invert().m));
});

// The module never holds a matrix between calls: a loop that makes and
// drops matrices, with no turn of the event loop, needs no more of its memory.
test('matrices made and dropped in one synchronous loop need no module memory', () => {
  const grow = WebAssembly.Memory.prototype.grow;
  WebAssembly.Memory.prototype.grow = () => {
    throw new Error('the module memory grew');
  };
  try {
    let sum = 0;
    for (let i = 0; i < 1e6; ++i) sum += new TransMatrix3().translate(i, 1).transformPoint(0, 0)[0];
    assert.equal(sum, 499999500000);
  } finally {
    WebAssembly.Memory.prototype.grow = grow;
  }
});

// Arrays whose length getter lies (a subclass can override it): the real
// length counts, and nothing outside the arrays changes.
const lying = (lie) => class extends Float64Array {
  get length() {
    return lie;
  }
};
const realPoints = [1.5, -2, 0.25, 1e300];
const liars = [
  // [what, call, the result wanted or the error and message]
  ['points that say 100000 entries', () => new (lying(100000))(realPoints)],
  ['points that say 2^22 entries', () => new (lying(2 ** 22))(realPoints)],
  ['points that say 2^31 entries', () => new (lying(2 ** 31))(realPoints)],
  ['points that say 0 entries', () => new (lying(0))(realPoints)],
  ['points that say 3 entries', () => new (lying(3))(realPoints)],
  ['points that say NaN entries', () => new (lying(NaN))(realPoints)],
];
const liarsThrow = [
  ['out of 2 that says 1000000', (u) => u.mapPoints(Float64Array.from(realPoints), new (lying(1e6))(2)),
    RangeError, /mapPoints: out holds 2 numbers, the points need 4/],
  ['from 10 entries that say 9', () => TransMatrix3.from(new (lying(9))(10)), RangeError, /expected 9 entries, got 10/],
  ['m = 8 entries that say 9', (u) => { u.m = new (lying(9))(8); }, RangeError, /m: expected 9 entries, got 8/],
  ['points not a typed array', (u) => u.mapPoints(Object.create(Float64Array.prototype)), TypeError,
    /points must be a Float64Array of interleaved x, y, got Float64Array/],
  ['points a Proxy', (u) => u.mapPoints(new Proxy(new Float64Array(2), {})), TypeError,
    /points must be a Float64Array/],
  ['out not a typed array', (u) => u.mapPoints(new Float64Array(2), Object.create(Float64Array.prototype)), TypeError,
    /out must be a Float64Array, got Float64Array/],
];

test('arrays whose length lies: the real length counts, and no other matrix changes', async (tt) => {
  const u = new TransMatrix3().translate(1, -1).scale(3, 0.5);
  const want = Array.from(u.mapPoints(Float64Array.from(realPoints)));
  for (const [what, make] of liars)
    await tt.test(what, () => {
      const before = new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
      const points = make();
      assert.deepEqual(Array.from(new Float64Array(points.buffer)), realPoints);
      const got = u.mapPoints(points);
      assert.deepEqual(Array.from(new Float64Array(got.buffer)), want);
      const out = new (lying(5))(6).fill(42);
      assert.equal(u.mapPoints(points, out), out);
      assert.deepEqual(Array.from(new Float64Array(out.buffer)), [...want, 42, 42]);
      assert.deepEqual(Array.from(before.m), [1, 2, 3, 4, 5, 6, 7, 8, 9]);
      assert.deepEqual(Array.from(new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9).m), [1, 2, 3, 4, 5, 6, 7, 8, 9]);
    });
  for (const [what, call, error, message] of liarsThrow)
    await tt.test(what, () => {
      const before = new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
      const entries = Array.from(u.m);
      assert.throws(() => call(u), (e) => e instanceof error && message.test(e.message), what);
      assert.deepEqual(Array.from(u.m), entries);
      assert.deepEqual(Array.from(before.m), [1, 2, 3, 4, 5, 6, 7, 8, 9]);
      assert.deepEqual(Array.from(new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9).m), [1, 2, 3, 4, 5, 6, 7, 8, 9]);
    });
});

const t = new TransMatrix3();
const bad = [
  // [what, call, error, message]
  ['constructor with 3 numbers', () => new TransMatrix3(1, 2, 3), TypeError, /TransMatrix3: expected 0 or 9 arguments, got 3/],
  ['constructor with a string', () => new TransMatrix3(1, 2, 3, 4, 5, 6, 7, 8, '9'), TypeError, /argument 9 must be a number, got string/],
  ['from without entries', () => TransMatrix3.from(), TypeError, /TransMatrix3.from: expected 1 argument, got 0/],
  ['from 8 entries', () => TransMatrix3.from([1, 2, 3, 4, 5, 6, 7, 8]), RangeError, /expected 9 entries, got 8/],
  ['from an object', () => TransMatrix3.from({ length: 9 }), TypeError, /expected a Float64Array or an array of 9 numbers, got Object/],
  ['from a BigInt entry', () => TransMatrix3.from([1n, 0, 0, 0, 1, 0, 0, 0, 1]), TypeError, /argument 1 must be a number, got bigint/],
  ['m = 10 entries', () => { t.m = new Float64Array(10); }, RangeError, /m: expected 9 entries, got 10/],
  ['translate(1)', () => t.translate(1), TypeError, /translate: expected 2 arguments, got 1/],
  ['translate(1, 2, 3)', () => t.translate(1, 2, 3), TypeError, /translate: expected 2 arguments, got 3/],
  ['scale(1, null)', () => t.scale(1, null), TypeError, /scale: argument 2 must be a number, got null/],
  ['rotate("1")', () => t.rotate('1'), TypeError, /rotate: argument 1 must be a number, got string/],
  ['rotate()', () => t.rotate(), TypeError, /rotate: expected 1 argument, got 0/],
  ['rotateDeg(1, 2)', () => t.rotateDeg(1, 2), TypeError, /rotateDeg: expected 1 argument, got 2/],
  ['rotateDeg("90")', () => t.rotateDeg('90'), TypeError, /rotateDeg: argument 1 must be a number, got string/],
  ['xShear(undefined)', () => t.xShear(undefined), TypeError, /xShear: argument 1 must be a number, got undefined/],
  ['yShear(1, 2)', () => t.yShear(1, 2), TypeError, /yShear: expected 1 argument, got 2/],
  ['affine with 5', () => t.affine(1, 2, 3, 4, 5), TypeError, /affine: expected 6 arguments, got 5/],
  ['affine with an object', () => t.affine(1, 2, 3, 4, 5, {}), TypeError, /affine: argument 6 must be a number, got Object/],
  ['mult(array)', () => t.mult([1, 0, 0, 0, 1, 0, 0, 0, 1]), TypeError, /mult: expected a TransMatrix3, got Array/],
  ['invert(1)', () => t.invert(1), TypeError, /invert: expected 0 arguments, got 1/],
  ['determinant(1)', () => t.determinant(1), TypeError, /determinant: expected 0 arguments, got 1/],
  ['transformPoint(1)', () => t.transformPoint(1), TypeError, /transformPoint: expected 2 arguments, got 1/],
  ['transformPoint(1, 2n)', () => t.transformPoint(1, 2n), TypeError, /argument 2 must be a number, got bigint/],
  ['isIdentity(0)', () => t.isIdentity(0), TypeError, /isIdentity: expected 0 arguments, got 1/],
  ['mapPoints()', () => t.mapPoints(), TypeError, /mapPoints: expected 1 or 2 arguments, got 0/],
  ['mapPoints(array)', () => t.mapPoints([1, 2]), TypeError, /points must be a Float64Array of interleaved x, y, got Array/],
  ['mapPoints(Float32Array)', () => t.mapPoints(new Float32Array(2)), TypeError, /got Float32Array/],
  ['mapPoints(odd length)', () => t.mapPoints(new Float64Array(5)), RangeError, /even length, got 5/],
  ['mapPoints(xy, short out)', () => t.mapPoints(new Float64Array(6), new Float64Array(4)), RangeError, /out holds 4 numbers, the points need 6/],
  ['mapPoints(xy, array out)', () => t.mapPoints(new Float64Array(2), [0, 0]), TypeError, /out must be a Float64Array, got Array/],
  ['mapPoints function without a matrix', () => mapPoints(new Float64Array(2), new Float64Array(2)), TypeError, /mapPoints: expected a TransMatrix3, got Float64Array/],
  ['mapPoints function with 1 argument', () => mapPoints(t), TypeError, /mapPoints: expected 2 or 3 arguments, got 1/],
];

test('bad arguments raise TypeError or RangeError with a message, and change nothing', async (tt) => {
  for (const [what, call, error, message] of bad)
    await tt.test(what, () => {
      assert.throws(call, (e) => e instanceof error && message.test(e.message), what);
      assert.deepEqual(Array.from(t.m), [1, 0, 0, 0, 1, 0, 0, 0, 1]);
    });
});

test("a matrix of the other module is not this module's", async () => {
  const scalar = await importPackage('scalar');
  assert.throws(() => t.mult(new scalar.TransMatrix3()), TypeError);
});
