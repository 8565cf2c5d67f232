// The packed tarball as a user gets it: installed into an empty project,
// used from an .mjs script, and from a TypeScript file checked by tsc.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { outDir } from './compare.mjs';

const tsc = join(process.env.MIVOLANE_ROOT, 'js', 'node_modules', 'typescript', 'bin', 'tsc');
const project = join(outDir(), 'consumer');
const run = (cmd, args) => execFileSync(cmd, args, { cwd: project, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

rmSync(project, { recursive: true, force: true });
mkdirSync(project, { recursive: true });
writeFileSync(join(project, 'package.json'), JSON.stringify({ name: 'consumer', private: true, type: 'module' }));

test('npm install of the tarball into an empty project', () => {
  run('npm', ['install', '--no-audit', '--no-fund', '--offline', process.env.MIVOLANE_TARBALL]);
});

test('an .mjs script imports it by its name', () => {
  writeFileSync(join(project, 'use.mjs'), `
import { TransMatrix3, mapPoints, kernel } from 'mivolane';
import * as scalar from 'mivolane/scalar';
const t = new TransMatrix3().translate(3, 4).scale(2, 2);
console.log(kernel, scalar.kernel, t.transformPoint(1, 1).join(' '), mapPoints(t, new Float64Array([0, -1])).join(' '));
`);
  assert.equal(run(process.execPath, ['use.mjs']), 'simd128 scalar 8 10 6 6\n');
});

const tsOptions = ['--noEmit', '--strict', '--module', 'nodenext', '--moduleResolution', 'nodenext', '--target', 'es2022'];

test('a TypeScript file type-checks against the declarations', () => {
  writeFileSync(join(project, 'use.ts'), `
import { TransMatrix3, PointBuffer, mapPoints, interpolate, kernel } from 'mivolane';
import type { Parts } from 'mivolane';
import * as scalar from 'mivolane/scalar';
import * as simd from 'mivolane/simd';
const t: TransMatrix3 = TransMatrix3.from([1, 0, 0, 0, 1, 0, 0, 0, 1]).rotate(0.5).rotateDeg(30).mult(new TransMatrix3());
const forced: number = new scalar.TransMatrix3().determinant() + new simd.TransMatrix3().determinant();
const p: [number, number] = t.transformPoint(1, 2);
const out: Float64Array = mapPoints(t, new Float64Array(4), new Float64Array(4));
const buffer: PointBuffer = PointBuffer.from([1, 2, 3, 4]).resize(3);
const mapped: PointBuffer = t.mapPoints(buffer, buffer);
const views: number = mapped.xy[0] + t.mapPoints(buffer)[0] + buffer.length;
buffer.free();
const k: 'simd128' | 'scalar' = kernel;
const d: number = t.determinant() + p[0] + out[0] + views;
const m: Float64Array = t.m;
t.m = [d, 0, 0, 0, 1, 0, 0, 0, 1];
const b: boolean = t.isDiagonal() && t.isIdentity() && t.isUnitLinear();
const parts: Parts = t.decompose();
const blend: TransMatrix3 = interpolate(TransMatrix3.compose({ ...parts, angle: 90 }), t, parts.sx, 1);
export { k, m, b, forced, blend };
`);
  run(process.execPath, [tsc, ...tsOptions, 'use.ts']);
});

test('tsc rejects misuses the declarations forbid', () => {
  const misuses = [
    ["new TransMatrix3().translate('1', 2);", 'TS2345'],
    ['TransMatrix3.compose({ tx: 1, ty: 2 });', 'TS2345'], // parts missing
    ['interpolate(new TransMatrix3(), new TransMatrix3());', 'TS2554'], // no t
  ];
  for (const [line, code] of misuses) {
    writeFileSync(join(project, 'misuse.ts'), `import { TransMatrix3, interpolate } from 'mivolane';\n${line}\n`);
    assert.throws(() => run(process.execPath, [tsc, ...tsOptions, 'misuse.ts']), (e) =>
      new RegExp(`misuse\\.ts.*error ${code}`).test(e.stdout), line);
  }
});
