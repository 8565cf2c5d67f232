// Speed of the package, side by side in one run, as ratios:
//   mapPoints on points in the module's memory (a PointBuffer, nothing
//   copied) on both modules, and on a Float64Array (copied through the
//   module's memory), against the plain JavaScript loop a user would write
//   and against the native library's SSE2 kernel and the one it chooses
//   (through the oracle, MIVOLANE_KERNEL=sse2), on a projective and an affine
//   matrix; transformPoint per call against a JavaScript function doing the
//   same arithmetic. Each ratio is printed beside its target.
//
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { pathToFileURL } from 'node:url';

const { values } = parseArgs({ options: { points: { type: 'string', default: '1000000' },
  calls: { type: 'string', default: '10000000' }, runs: { type: 'string', default: '15' } } });
const points = Number(values.points), calls = Number(values.calls), runs = Number(values.runs);
if (!(points > 0 && calls > 0 && runs > 0)) {
  console.error('bench.mjs: --points, --calls and --runs take positive numbers');
  process.exit(2);
}
const pkg = process.env.MIVOLANE_PACKAGE, oracle = process.env.MIVOLANE_ORACLE;
if (!pkg || !oracle) {
  console.error('bench.mjs: set MIVOLANE_PACKAGE and MIVOLANE_ORACLE (see ctest -R js.bench -V)');
  process.exit(2);
}
const load = (entry) => import(pathToFileURL(join(pkg, `${entry}.js`)).href);
const [simd, scalar] = await Promise.all([load('simd'), load('scalar')]);

// The oracle's benchmark matrices (a projective one, and the same with the
// third row 0, 0, 1) and points, coordinates in +-1000.
const matrices = {
  projective: [1.5, -0.25, 3, 0.5, 2, -1, 1e-3, 2e-3, 1],
  affine: [1.5, -0.25, 3, 0.5, 2, -1, 0, 0, 1],
};
const xy = new Float64Array(2 * points);
for (let i = 0, s = 12345; i < xy.length; ++i) {
  s = (Math.imul(s, 1103515245) + 12345) >>> 0;
  xy[i] = (s % 20001) / 10 - 1000;
}
const out = new Float64Array(xy.length);

// TransformPoint's formula as a user writes it, point by point.
function jsMapPoints(m, xy, out) {
  const [m00, m01, m02, m10, m11, m12, m20, m21, m22] = m;
  for (let i = 0; i < xy.length; i += 2) {
    const x = xy[i], y = xy[i + 1];
    const w = (x * m20 + y * m21) + m22;
    const q = (w === 0 || w !== w) ? 1 : 1 / w;
    out[i] = ((x * m00 + y * m01) + m02) * q;
    out[i + 1] = ((x * m10 + y * m11) + m12) * q;
  }
  return out;
}
function jsTransformPoint(m, x, y) {
  const w = (x * m[6] + y * m[7]) + m[8];
  const q = (w === 0 || w !== w) ? 1 : 1 / w;
  return [((x * m[0] + y * m[1]) + m[2]) * q, ((x * m[3] + y * m[4]) + m[5]) * q];
}

// Every contender once per round, so that all of them meet the same load on
// the machine; each one's best round, in ns per unit. As many rounds again
// go first, untimed: V8 starts WebAssembly on its baseline compiler and
// JavaScript in its interpreter, and optimises both later. `between` runs
// before each round, untimed.
function race(units, contenders, between = () => {}) {
  for (let r = 0; r < runs; ++r) contenders.forEach(([, f]) => f());
  const best = contenders.map(() => Infinity);
  for (let r = 0; r < runs; ++r) {
    between();
    contenders.forEach(([, f], i) => {
      const start = process.hrtime.bigint();
      f();
      best[i] = Math.min(best[i], Number(process.hrtime.bigint() - start));
    });
  }
  return contenders.map(([name], i) => [name, best[i] / units]);
}

// The native kernels run in the oracle, once per round (after an untimed
// run of its own), and time themselves. A process started from here makes
// this one's pages copy-on-write for a moment, which would slow the
// contender after it: one untimed pass of the contenders follows it.
// best[kernel] collects each kernel's best ns per point.
function nativeRound(shape, contenders, best) {
  for (const kernel of ['sse2', '']) {
    const env = { ...process.env, MIVOLANE_KERNEL: kernel };
    const r = JSON.parse(execFileSync(oracle, ['bench', String(points), '1', shape], { encoding: 'utf8', env }));
    best[r.kernel] = Math.min(best[r.kernel] ?? Infinity, r.nsPerPoint);
  }
  contenders.forEach(([, f]) => f());
}

// The points in each module's memory, mapped into a second buffer there,
// and that one in place (its points drift from round to round, staying
// finite). Out of cache, the native kernel's streaming stores skip reading
// the lines it writes; WebAssembly has no such store, but in place the lines
// are read anyway.
const buffers = [simd, scalar].map((api) => [api.PointBuffer.from(xy), new api.PointBuffer(points)]);
const mapRows = {};
for (const [shape, m] of Object.entries(matrices)) {
  const [[simdIn, simdOut], [scalarIn, scalarOut]] = buffers;
  const contenders = [
    ['mapPoints on a PointBuffer, SIMD128 module', () => void simd.TransMatrix3.from(m).mapPoints(simdIn, simdOut)],
    ['mapPoints on a PointBuffer in place, SIMD128 module', () => void simd.TransMatrix3.from(m).mapPoints(simdOut, simdOut)],
    ['mapPoints on a PointBuffer, scalar module', () => void scalar.TransMatrix3.from(m).mapPoints(scalarIn, scalarOut)],
    ['mapPoints on a Float64Array, SIMD128 module', () => void simd.TransMatrix3.from(m).mapPoints(xy, out)],
    ['plain JavaScript loop', () => void jsMapPoints(m, xy, out)],
  ];
  const native = {};
  const rows = race(points, contenders, () => nativeRound(shape, contenders, native));
  for (const [kernel, ns] of Object.entries(native)) rows.push([`native ${kernel} kernel (C library)`, ns]);
  mapRows[shape] = rows;
}
buffers.flat().forEach((b) => b.free());

let sink = 0;
const m = matrices.projective;
const t = simd.TransMatrix3.from(m);
const callRows = race(calls, [
  ['transformPoint', () => {
    for (let i = 0; i < calls; ++i) sink += t.transformPoint(i, 1)[0];
  }],
  ['JavaScript function', () => {
    for (let i = 0; i < calls; ++i) sink += jsTransformPoint(m, i, 1)[0];
  }],
]);

const f = (v, d = 2) => v.toFixed(d);
const targets = [];
// A ratio beside its target; at most (<=) or at least (>=).
function target(what, ratio, sense, bound) {
  const met = sense === '<=' ? ratio <= bound : ratio >= bound;
  targets.push({ line: `| ${what} | ${f(ratio, 3)} | ${sense} ${bound} | ${met ? 'met' : 'MISSED'} |`, met, what });
}
console.log(`${points} points, best of ${runs} runs, into an array written before (node ${process.versions.node})`);
for (const [shape, rows] of Object.entries(mapRows)) {
  console.log(`\n| mapPoints, ${shape} matrix | ns/point | x the JS loop |`);
  console.log('|---|---:|---:|');
  const loop = rows[4][1];
  for (const [name, ns] of rows) console.log(`| ${name} | ${f(ns)} | ${f(ns / loop)} |`);
  const sse2 = rows.find(([name]) => name.includes(' sse2 '));
  const bound = shape === 'affine' ? 1.3 : 2;
  if (sse2) {
    target(`${shape}: mapPoints (PointBuffer into another, SIMD128) / native SSE2`, rows[0][1] / sse2[1], '<=', bound);
    target(`${shape}: mapPoints (PointBuffer in place, SIMD128) / native SSE2`, rows[1][1] / sse2[1], '<=', bound);
  }
  target(`${shape}: plain JS loop / mapPoints (PointBuffer into another, SIMD128)`, loop / rows[0][1], '>=', 2);
}
console.log(`\n${calls} calls, best of ${runs} runs`);
console.log('| per call | ns/call | x the JS function |');
console.log('|---|---:|---:|');
for (const [name, ns] of callRows) console.log(`| ${name} | ${f(ns)} | ${f(ns / callRows[1][1])} |`);
target('transformPoint / JS function', callRows[0][1] / callRows[1][1], '<=', 1.5);

console.log('\n| ratio | measured | target | |');
console.log('|---|---:|---:|---|');
for (const { line } of targets) console.log(line);
const missed = targets.filter((x) => !x.met);
console.log(missed.length === 0 ? '\nEvery target met.' : `\nMissed: ${missed.map((x) => x.what).join('; ')}.`);
if (Number.isNaN(sink)) console.log('(sink)');
