// The same comparisons in a real browser: Debian's Chromium, headless,
// driven by puppeteer-core. The test page runs the shared tables, the
// random model cases and the hard angles on both modules; the example page is loaded, its
// numbers checked, and its screenshot saved as out/example-web.png.
import assert from 'node:assert/strict';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { after, before, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { compareDigests, hardAngles, importPackage, outDir, packageDir, readData, reportRotate } from './compare.mjs';
import { serve } from './server.mjs';

function chromium() {
  for (const dir of (process.env.PATH ?? '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

let server, browser;
const profiles = [];

// A headless Chromium with a fresh profile; extra arguments after the usual.
async function launch(...extra) {
  const profile = mkdtempSync(join(tmpdir(), 'mivolane-chromium-'));
  profiles.push(profile);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...extra];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // Chromium's sandbox refuses root
  return puppeteer.launch({ executablePath: chromium(), headless: true, args, userDataDir: profile,
    protocolTimeout: 600000 });
}

before(async () => {
  server = await serve({ root: process.env.MIVOLANE_ROOT, pkg: packageDir(), data: process.env.MIVOLANE_DATA });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  for (const profile of profiles) rmSync(profile, { recursive: true, force: true });
});

async function open(path, on = browser) {
  const page = await on.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  await page.goto(server.url + path);
  return { page, errors };
}

test('test page: the shared tables and the random model cases, bit for bit', async (t) => {
  const { page, errors } = await open('/js/test/page.html');
  await page.waitForFunction(() => document.getElementById('state').textContent !== 'loading');
  assert.deepEqual(errors, []);
  assert.equal(await page.evaluate(() => window.mivolaneTest.kernel('index')), 'simd128');
  const want = readData('digests.json');
  for (const entry of ['scalar', 'simd']) {
    await t.test(`${entry}: the shared case tables`, async () => {
      assert.deepEqual(await page.evaluate((e) => window.mivolaneTest.tables(e), entry), []);
    });
    await t.test(`${entry}: ${want.cases} random cases per member equal the native library's bits`, async () => {
      const got = await page.evaluate((e, w) => window.mivolaneTest.digests(e, w.seed, w.cases, w.block), entry, want);
      const lines = (name, from, count) =>
        page.evaluate((...a) => window.mivolaneTest.resultLines(...a), entry, want.seed, name, from, count);
      assert.deepEqual(await compareDigests(`chromium-${entry}`, got, want, lines), []);
    });
    await t.test(`${entry}: PointBuffer views after the memory grows`, async () => {
      assert.deepEqual(await page.evaluate((e) => window.mivolaneTest.growth(e), entry), []);
    });
    await t.test(`${entry}: Rotate on the published hard angles`, async () => {
      const differ = await page.evaluate((e, l) => window.mivolaneTest.rotateDifferences(e, l), entry, hardAngles());
      assert.deepEqual(reportRotate(`chromium-${entry}`, differ), []);
    });
  }
});

// V8 compiles SIMD128 only with SSE4.1: without it, this Chromium is a
// browser without SIMD, where the page must get the scalar module.
test('test page in a Chromium without SIMD128: the scalar module, the shared tables', async () => {
  const plain = await launch('--js-flags=--no-enable-sse4-1');
  try {
    const { page, errors } = await open('/js/test/page.html', plain);
    await page.waitForFunction(() => document.getElementById('state').textContent !== 'loading');
    assert.deepEqual(errors, []);
    assert.equal(await page.evaluate(() => window.mivolaneTest.kernel('index')), 'scalar');
    assert.match(await page.evaluate(() => window.mivolaneTest.kernel('simd')), /^not loaded: .*SIMD unsupported/);
    assert.deepEqual(await page.evaluate(() => window.mivolaneTest.tables('index')), []);
  } finally {
    await plain.close();
  }
});

const same = (a, b) => (Number.isNaN(b) ? Number.isNaN(a) : Object.is(a, b));
const tableNumbers = (page, selector) =>
  page.$$eval(`${selector} tbody tr`, (rows) => rows.map((r) => Array.from(r.cells, (c) => Number(c.textContent))));

test('example page: composes the typed steps, shows their bits, draws the F', async (t) => {
  const { page, errors } = await open('/examples/web/index.html');
  await page.setViewport({ width: 1000, height: 720 });
  await page.waitForSelector('#points tbody tr');
  // The shared table's case "translate then quarter turn", typed as a user would.
  const c = readData('cases.json').matrix.find((m) => m.name === 'translate then quarter turn');
  const want = new Float64Array(BigUint64Array.from(c.expected, BigInt).buffer);
  const ops = 'translate 3 4 rotate 1.5707963267948966';
  await page.$eval('#ops', (input) => { input.value = ''; });
  await page.type('#ops', ops);
  await page.click('button');
  await page.waitForFunction((o) => document.body.dataset.shown === o, {}, ops);
  const shown = (await tableNumbers(page, '#matrix')).flat();
  shown.forEach((v, k) => assert.ok(same(v, want[k]), `entry ${k}: shown ${v}, the table says ${want[k]}`));

  // The points shown are the F's corners and their images, point by point.
  const { TransMatrix3 } = await importPackage('index');
  const composed = TransMatrix3.from(want);
  const rows = await tableNumbers(page, '#points');
  assert.equal(rows.length, 10, 'the ten corners of the F');
  for (const [x, y, X, Y] of rows) assert.deepEqual([X, Y], composed.transformPoint(x, y), `corner (${x}, ${y})`);
  assert.equal(await page.$$eval('#picture polygon', (p) => p.length), 2, 'the F and its image');

  // The tool's words and rules: what mivolane-map says for the same steps
  // (without its "(try 'mivolane-map --help')"), not drawn; '' where it maps.
  const refusals = [
    ['translate 1', "translate: expected 2 numbers (TX TY), got 1"],
    ['rotate', "rotate: expected 1 numbers (RADIANS), got 0"],
    ['translate 3 scale', "translate: malformed number 'scale' (expected TX TY)"],
    ['translate +-1 0', "translate: malformed number '+-1' (expected TX TY)"],
    ['translate 0x10 0', "translate: malformed number '0x10' (expected TX TY)"],
    ['translate 1e400 0', "translate: number out of range of a double '1e400' (expected TX TY)"],
    ['translate 1e-400 0', "translate: number out of range of a double '1e-400' (expected TX TY)"],
    ['translate 1 2 3', "unexpected number '3' after translate and its arguments"],
    ['identity', "unknown operation 'identity'"],
    ['scale 0 0 invert', 'invert: the transform so far is singular (determinant 0)'],
    ['scale 1e-200 1e-200 invert', 'invert: the determinant of the transform so far underflows to 0 (it is not singular): its inverse cannot be computed in doubles'],
    ['scale 1e-160 1e-160 invert', 'invert: the determinant of the transform so far underflows to 1e-320: its inverse cannot be computed in doubles'],
    ['scale 1e200 1e200 invert', 'invert: the determinant of the transform so far overflows to inf: its inverse cannot be computed in doubles'],
    ['matrix 2 0 0 0 2 0 0 0 1 translate 1 1 invert', ''],
    ['translate +1 1e-310 rotate-deg -inf', ''],
  ];
  for (const [steps, message] of refusals) {
    await page.$eval('#ops', (input, s) => { input.value = s; }, steps);
    await page.click('button');
    assert.equal(await page.$eval('#error', (e) => e.textContent), message, steps);
  }
  // matrix is the general step, acting last as the others do.
  await page.$eval('#ops', (input) => { input.value = 'matrix 2 0 0 0 2 0 0 0 1 translate 1 1'; });
  await page.click('button');
  await page.waitForFunction(() => document.body.dataset.shown === 'matrix 2 0 0 0 2 0 0 0 1 translate 1 1');
  assert.deepEqual((await tableNumbers(page, '#matrix')).flat(), [2, 0, 1, 0, 2, 1, 0, 0, 1]);

  // The screenshot shows the sample's own steps (CI keeps it).
  await page.$eval('#ops', (input) => { input.value = input.defaultValue; });
  await page.click('button');
  await page.waitForFunction(() => document.body.dataset.shown === document.getElementById('ops').defaultValue);
  const sample = new TransMatrix3().translate(-2.5, -3.5).rotateDeg(30).xShear(0.5).translate(4, 3).m;
  (await tableNumbers(page, '#matrix')).flat().forEach((v, k) => assert.ok(same(v, sample[k]), `sample's entry ${k}: ${v}`));
  const screenshot = join(outDir(), 'example-web.png');
  await page.screenshot({ path: screenshot });
  t.diagnostic(`screenshot: ${screenshot}`);
  assert.deepEqual(errors, []);
});
