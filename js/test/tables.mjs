// The shared case tables of tests/cases/, as the build exported them from
// the C++ tables (cases.json: every double as its bit pattern), run through
// the package. Runs in Node and in the browser test page; returns the
// failures as lines of text, none when all pass.

const toBits = (hexes) => BigUint64Array.from(hexes, (h) => BigInt(h));
// Doubles of the given bit patterns, moved through typed arrays only.
const doubles = (hexes) => new Float64Array(toBits(hexes).buffer);
const bitsOf = (f64) => new BigUint64Array(f64.buffer, f64.byteOffset, f64.length);
const show = (v) => `${v} (0x${bitsOf(Float64Array.of(v))[0].toString(16).padStart(16, '0')})`;

// Computed results: bit for bit, any NaN matching any NaN.
const same = (got, want) => (Number.isNaN(want) ? Number.isNaN(got) : Object.is(got, want));

function steps(api, t, list) {
  for (const { op, args } of list) {
    const a = Array.from(doubles(args));
    switch (op) {
      case 'translate': t.translate(a[0], a[1]); break;
      case 'scale': t.scale(a[0], a[1]); break;
      case 'rotate': t.rotate(a[0]); break;
      case 'xshear': t.xShear(a[0]); break;
      case 'yshear': t.yShear(a[0]); break;
      case 'affine': t.affine(a[0], a[1], a[2], a[3], a[4], a[5]); break;
      case 'mult': t.mult(api.TransMatrix3.from(doubles(args))); break;
      case 'mult_self': t.mult(t); break;
      case 'invert': t.invert(); break;
      case 'identity': t.identity(); break;
      default: throw new Error(`cases.json: unknown step ${op}`);
    }
  }
}

export function runTables(api, cases) {
  const { TransMatrix3 } = api;
  const failures = [];
  const fail = (table, name, what, got, want) => failures.push(`${table}: ${name}: ${what}: ${show(got)}, want ${show(want)}`);
  const entries = (table, name, t, want, exact) => {
    const m = t.m;
    for (let k = 0; k < 9; ++k)
      if (exact ? bitsOf(m)[k] !== bitsOf(want)[k] : !same(m[k], want[k])) fail(table, name, `entry ${k}`, m[k], want[k]);
  };

  // Copies move bits, NaN payloads and signalling NaNs included, as long as
  // the values stay in typed arrays.
  for (const source of cases.copy) {
    const src = doubles(source);
    const from = TransMatrix3.from(src);
    const assigned = new TransMatrix3();
    assigned.m = src;
    entries('copy', 'from', from, src, true);
    entries('copy', 'm = entries', assigned, src, true);
    entries('copy', 'copy()', from.copy(), src, true);
    // Through JavaScript numbers a NaN's payload is the engine's to keep.
    entries('copy', 'nine-value constructor', new TransMatrix3(...src), src, false);
  }
  const identity = Float64Array.of(1, 0, 0, 0, 1, 0, 0, 0, 1);
  entries('copy', 'default constructor', new TransMatrix3(), identity, true);
  for (const victim of cases.identityVictims)
    entries('copy', 'identity() over specials', TransMatrix3.from(doubles(victim)).identity(), identity, true);

  for (const c of cases.point) {
    const [x, y, X, Y] = doubles(c.xyXY);
    const [gx, gy] = TransMatrix3.from(doubles(c.m)).transformPoint(x, y);
    if (!same(gx, X)) fail('point', c.name, 'mapped x', gx, X);
    if (!same(gy, Y)) fail('point', c.name, 'mapped y', gy, Y);
  }

  for (const c of cases.matrix) {
    const t = TransMatrix3.from(doubles(c.start));
    steps(api, t, c.steps);
    entries('matrix', c.name, t, doubles(c.expected), false);
    for (const probe of c.probes) {
      const [x, y, X, Y] = doubles(probe);
      const [gx, gy] = t.transformPoint(x, y);
      if (!same(gx, X) || !same(gy, Y)) fail('matrix', c.name, `probe (${x}, ${y}) x`, same(gx, X) ? gy : gx, same(gx, X) ? Y : X);
    }
  }

  for (const c of cases.determinant) {
    const m = doubles(c.m);
    const t = TransMatrix3.from(m);
    const [want] = doubles([c.det]);
    const got = t.determinant();
    if (!same(got, want)) fail('determinant', c.name, 'determinant', got, want);
    entries('determinant', `${c.name} (receiver)`, t, m, true);
  }

  for (const c of cases.predicate) {
    const m = doubles(c.m);
    const t = TransMatrix3.from(m);
    const got = [t.isDiagonal(), t.isIdentity(), t.isUnitLinear()];
    const want = [c.diagonal, c.identity, c.unitLinear].map(Boolean);
    ['isDiagonal', 'isIdentity', 'isUnitLinear'].forEach((what, i) => {
      if (got[i] !== want[i]) failures.push(`predicate: ${c.name}: ${what}: ${got[i]}, want ${want[i]}`);
    });
    entries('predicate', `${c.name} (receiver)`, t, m, true);
  }

  // Rotate on the identity: m00 = m11 = cos, m10 = sin, m01 = -sin, the
  // MPFR table's round-to-nearest values.
  for (const [angleHex, sinHex, cosHex] of cases.rotate) {
    const [angle, s, c] = doubles([angleHex, sinHex, cosHex]);
    const want = Float64Array.of(c, -s, 0, s, c, 0, 0, 0, 1);
    const got = new TransMatrix3().rotate(angle).m;
    for (const k of [0, 1, 3, 4])
      if (bitsOf(got)[k] !== bitsOf(want)[k]) fail('rotate', `angle ${show(angle)}`, `entry ${k}`, got[k], want[k]);
  }
  return failures;
}

// How many cases the tables hold, so that a test can say what it ran.
export const tableSize = (cases) =>
  ['copy', 'identityVictims', 'point', 'matrix', 'determinant', 'predicate', 'rotate'].reduce((n, k) => n + cases[k].length, 0);
