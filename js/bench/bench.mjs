// Speed of the package, side by side in one run, as ratios:
//   mapPoints on both modules against a plain JavaScript loop doing the same
//   arithmetic, and against the native library's SSE2 kernel (through the
//   oracle, MIVOLANE_KERNEL=sse2); transformPoint per call against a
//   JavaScript function doing the same arithmetic.
//
//   node js/bench/bench.mjs [--points N] [--calls N] [--runs N]
// with MIVOLANE_PACKAGE and MIVOLANE_ORACLE set as ctest sets them
// (ctest --test-dir build/wasm -R js.bench -V shows them).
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

// The oracle's benchmark matrix and points: projective, coordinates in +-1000.
const m = Float64Array.of(1.5, -0.25, 3, 0.5, 2, -1, 1e-3, 2e-3, 1);
const xy = new Float64Array(2 * points);
for (let i = 0, s = 12345; i < xy.length; ++i) {
  s = (Math.imul(s, 1103515245) + 12345) >>> 0;
  xy[i] = (s % 20001) / 10 - 1000;
}
const out = new Float64Array(xy.length);

// TransformPoint's arithmetic in JavaScript, one point at a time.
function jsMapPoints(m, xy, out) {
  const [m0, m1, m2, m3, m4, m5, m6, m7, m8] = m;
  for (let i = 0; i < xy.length; i += 2) {
    const x = xy[i], y = xy[i + 1];
    const w = x * m6 + y * m7 + m8;
    const q = w === 0 || w !== w ? 1 : 1 / w;
    out[i] = (x * m0 + y * m1 + m2) * q;
    out[i + 1] = (x * m3 + y * m4 + m5) * q;
  }
  return out;
}
function jsTransformPoint(m, x, y) {
  const w = x * m[6] + y * m[7] + m[8];
  const q = w === 0 || w !== w ? 1 : 1 / w;
  return [(x * m[0] + y * m[1] + m[2]) * q, (x * m[3] + y * m[4] + m[5]) * q];
}

// Every contender once per round, so that all of them meet the same load on
// the machine; each one's best round, in ns per unit.
function race(units, contenders) {
  const best = contenders.map(() => Infinity);
  for (let r = 0; r < runs; ++r)
    contenders.forEach(([, f], i) => {
      const start = process.hrtime.bigint();
      f();
      best[i] = Math.min(best[i], Number(process.hrtime.bigint() - start));
    });
  return contenders.map(([name], i) => [name, best[i] / units]);
}

const native = (kernel) => JSON.parse(execFileSync(oracle, ['bench', String(points)],
  { encoding: 'utf8', env: { ...process.env, MIVOLANE_KERNEL: kernel } }));
const rows = race(points, [
  ['mapPoints, SIMD128 module', () => simd.TransMatrix3.from(m).mapPoints(xy, out)],
  ['mapPoints, scalar module', () => scalar.TransMatrix3.from(m).mapPoints(xy, out)],
  ['plain JavaScript loop', () => jsMapPoints(m, xy, out)],
]);
const sse2 = native('sse2');
rows.push([`native ${sse2.kernel} kernel (C library)`, sse2.nsPerPoint]);
const chosen = native('');
if (chosen.kernel !== sse2.kernel) rows.push([`native ${chosen.kernel} kernel (C library)`, chosen.nsPerPoint]);

let sink = 0;
const t = simd.TransMatrix3.from(m);
const callRows = race(calls, [
  ['transformPoint, SIMD128 module', () => {
    for (let i = 0; i < calls; ++i) sink += t.transformPoint(i, 1)[0];
  }],
  ['JavaScript function', () => {
    for (let i = 0; i < calls; ++i) sink += jsTransformPoint(m, i, 1)[0];
  }],
]);

const f = (v, d = 2) => v.toFixed(d);
console.log(`${points} points, best of ${runs} runs, into an array written before (node ${process.versions.node})`);
console.log('| mapPoints | ns/point | x the JS loop |');
console.log('|---|---:|---:|');
const loop = rows[2][1];
for (const [name, ns] of rows) console.log(`| ${name} | ${f(ns)} | ${f(ns / loop)} |`);
console.log(`\n${calls} calls, best of ${runs} runs`);
console.log('| per call | ns/call | x the JS function |');
console.log('|---|---:|---:|');
for (const [name, ns] of callRows) console.log(`| ${name} | ${f(ns)} | ${f(ns / callRows[1][1])} |`);
console.log(`\nJS loop / mapPoints (SIMD128): ${f(loop / rows[0][1])} (wanted >= 1.5)`);
console.log(`mapPoints (SIMD128) / native SSE2: ${f(rows[0][1] / sse2.nsPerPoint)} (wanted <= 2)`);
console.log(`transformPoint / JS function: ${f(callRows[0][1] / callRows[1][1])} (wanted <= 3)`);
if (Number.isNaN(sink)) console.log('(sink)');
