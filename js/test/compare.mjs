// Node-side helpers of the tests: where the build put things, and the
// comparison of the package's digests with the native oracle's.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { caseCount, describe } from './model.mjs';

function need(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the tests through ctest (preset wasm)`);
  return value;
}

export const packageDir = () => need('MIVOLANE_PACKAGE');
export const outDir = () => {
  const dir = need('MIVOLANE_OUT');
  mkdirSync(dir, { recursive: true });
  return dir;
};
export const readData = (file) => JSON.parse(readFileSync(join(need('MIVOLANE_DATA'), file), 'utf8'));

// 'index' (the automatic choice), 'scalar' or 'simd'.
export const importPackage = (entry) => import(pathToFileURL(join(packageDir(), `${entry}.js`)).href);

export function oracle(...args) {
  return execFileSync(need('MIVOLANE_ORACLE'), args.map(String), { encoding: 'utf8', maxBuffer: 1 << 28 });
}

// Compares the package's digests with the oracle's, member by member. Where
// a block differs, both sides' results of that block are compared case by
// case, and only the cases that differ are written out, inputs included, to
// mismatches-<label>.txt. Returns the lines of a summary, empty when all
// agree. resultLines(name, from, count) gives (or promises) the package's
// results.
export async function compareDigests(label, got, want, resultLines) {
  const summary = [];
  const report = [];
  const names = Object.keys(want.members);
  if (Object.keys(got).join() !== names.join())
    summary.push(`members differ: package ${Object.keys(got).join()}, oracle ${names.join()}`);
  for (const name of names) {
    const theirs = want.members[name], ours = got[name];
    if (!ours || ours.digest === theirs.digest) continue;
    let cases = 0;
    for (const [k, block] of theirs.blocks.entries()) {
      if (ours.blocks[k] === block) continue;
      const from = k * want.block, count = Math.min(want.block, caseCount(name, want.cases) - from);
      const native = oracle('results', want.seed, name, from, count).trimEnd().split('\n');
      const mine = await resultLines(name, from, count);
      native.forEach((line, i) => {
        if (line === mine[i]) return;
        ++cases;
        report.push(`${name} case ${from + i}\n${describe(want.seed, name, from + i)}\nnative  ${line}\npackage ${mine[i]}\n`);
      });
    }
    summary.push(`${name}: digest ${ours.digest}, native ${theirs.digest}; ${cases} cases differ`);
  }
  if (report.length) {
    const file = join(outDir(), `mismatches-${label}.txt`);
    writeFileSync(file, report.join('\n'));
    summary.push(`the cases that differ: ${file}`);
  }
  return summary;
}

// The published hard angles of the sine and cosine, from the tree's copy
// that the build names, with the native library's Rotate on each: the
// oracle's lines. Data that is missing fails the test that asks for it.
let hardLines;
export function hardAngles() {
  if (hardLines) return hardLines;
  const dir = need('MIVOLANE_HARD_CASES');
  const files = readdirSync(dir).filter((f) => f.endsWith('.txt')).map((f) => join(dir, f));
  if (files.length === 0) throw new Error(`no hard cases (*.txt) in ${dir}`);
  hardLines = oracle('rotate', ...files).trimEnd().split('\n');
  return hardLines;
}

// Writes the differences of a run on the hard angles out; returns a summary.
export function reportRotate(label, differ) {
  if (differ.length === 0) return [];
  const file = join(outDir(), `rotate-${label}.txt`);
  writeFileSync(file, differ.join('\n') + '\n');
  return [`${differ.length} hard angles differ: ${file}`];
}
