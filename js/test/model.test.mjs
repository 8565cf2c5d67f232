// The random model cases: every member on MIVOLANE_JS_CASES cases drawn
// from one seed, bit for bit against the native library, on both modules;
// and Rotate on the published hard angles of the sine and cosine.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { compareDigests, hardAngles, importPackage, readData, reportRotate } from './compare.mjs';
import { digests, resultLines, rotateDifferences } from './model.mjs';

const want = readData('digests.json');

for (const entry of ['scalar', 'simd']) {
  test(`${entry} module: ${want.cases} random cases per member equal the native library's bits`, async () => {
    const api = await importPackage(entry);
    const got = digests(api, want.seed, want.cases, want.block);
    const summary = await compareDigests(`node-${entry}`, got, want, (...a) => resultLines(api, want.seed, ...a));
    assert.deepEqual(summary, []);
  });
}

for (const entry of ['scalar', 'simd']) {
  test(`${entry} module: Rotate on the published hard angles equals the native library's bits`, async () => {
    const differ = rotateDifferences(await importPackage(entry), hardAngles());
    assert.deepEqual(reportRotate(`node-${entry}`, differ), []);
  });
}
