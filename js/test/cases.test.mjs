// The shared case tables, exported by the build from tests/cases/, on both
// modules and on the automatic choice.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { importPackage, readData } from './compare.mjs';
import { runTables, tableSize } from './tables.mjs';

const cases = readData('cases.json');

test('the exported tables hold every table', () => {
  assert.ok(tableSize(cases) > 150, `only ${tableSize(cases)} cases`);
  for (const table of ['point', 'matrix', 'determinant', 'predicate', 'rotate']) assert.ok(cases[table].length > 0, table);
});

for (const entry of ['index', 'scalar', 'simd']) {
  test(`${entry}: the shared case tables pass`, async () => {
    assert.deepEqual(runTables(await importPackage(entry), cases), []);
  });
}
