// The random model cases, run through the package: the same generator as
// the native oracle (oracle.cpp), so that both sides draw the same inputs
// from a seed, and the same digests of the results. Runs in Node and in
// the browser test page; `api` is what 'mivolane' (or a forced variant)
// exports.

const scratch = new DataView(new ArrayBuffer(8));

function fromWords(high, low) {
  scratch.setUint32(0, low, true);
  scratch.setUint32(4, high, true);
  return scratch.getFloat64(0, true);
}

class Rng {
  constructor(state) {
    this.state = state >>> 0;
  }
  next() {
    this.state = (this.state + 0x9e3779b9) >>> 0;
    let z = this.state;
    z = Math.imul(z ^ (z >>> 16), 0x85ebca6b);
    z = Math.imul(z ^ (z >>> 13), 0xc2b2ae35);
    return (z ^ (z >>> 16)) >>> 0;
  }
}

const kSpecials = [0, -0, Infinity, -Infinity, NaN, 2 ** -1074, -(2 ** -1074), Number.MAX_VALUE, -Number.MAX_VALUE,
  2 ** -1022, 1, -1, 0.5, 2, 1e-6, -1e-6];

function near(r) {
  const base = [0, 1, -1][r.next() % 3];
  return base + ((r.next() % 65) - 32) * 2 ** -24;
}

function pick(r, nearOnly) {
  if (nearOnly) return near(r);
  const kind = r.next() % 16;
  if (kind === 0) return kSpecials[r.next() % kSpecials.length];
  if (kind === 1) return (r.next() % 17) - 8;
  if (kind === 2) {
    const high = r.next();
    return fromWords(high, r.next());
  }
  if (kind === 3) return near(r);
  const sign = r.next() & 1;
  const exponent = 1023 + (r.next() % 41) - 20;
  const high = ((sign << 31) | (exponent << 20) | (r.next() & 0xfffff)) >>> 0;
  return fromWords(high, r.next());
}

export function generate(seed, member, index) {
  const r = new Rng(seed ^ Math.imul(member + 1, 0x27d4eb2d) ^ Math.imul(index, 0x165667b1));
  r.next();
  const nearOnly = r.next() % 4 === 0;
  const a = [], b = [], s = [];
  for (let i = 0; i < 9; ++i) a.push(pick(r, nearOnly));
  for (let i = 0; i < 9; ++i) b.push(pick(r, false));
  for (let i = 0; i < 6; ++i) s.push(pick(r, false));
  // Half of rotateDeg's angles are multiples of 15 degrees within two turns.
  if (member === kRotateDeg && r.next() % 2 === 0) s[0] = ((r.next() % 97) - 48) * 15;
  return { a, b, s };
}

// decompose's and interpolate's matrices: their last row made 0, 0, 1 unless
// s[5] is negative, so that most cases are taken apart and some refused.
function affine(entries, s) {
  const m = entries.slice();
  if (!(s[5] < 0)) m.splice(6, 3, 0, 0, 1);
  return m;
}

// A refusal (a RangeError) is the one result NaN.
function refused(f) {
  try {
    return f();
  } catch (e) {
    if (e instanceof RangeError) return [NaN];
    throw e;
  }
}

// Each member as the package offers it, in the oracle's order: its results
// are the nine entries afterwards, or its scalar results. t and u are
// matrices to reuse, set to the case's a and b first.
const kMembers = {
  new: (api, c) => new api.TransMatrix3(...c.a).m,
  from: (api, c) => api.TransMatrix3.from(c.a).m,
  identity: (api, c, t) => t.identity().m,
  copy: (api, c, t) => t.copy().m,
  translate: (api, c, t) => t.translate(c.s[0], c.s[1]).m,
  scale: (api, c, t) => t.scale(c.s[0], c.s[1]).m,
  rotate: (api, c, t) => t.rotate(c.s[0]).m,
  xShear: (api, c, t) => t.xShear(c.s[0]).m,
  yShear: (api, c, t) => t.yShear(c.s[0]).m,
  affine: (api, c, t) => t.affine(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5]).m,
  mult: (api, c, t, u) => t.mult(u).m,
  multSelf: (api, c, t) => t.mult(t).m,
  invert: (api, c, t) => t.invert().m,
  determinant: (api, c, t) => [t.determinant()],
  transformPoint: (api, c, t) => t.transformPoint(c.s[0], c.s[1]),
  isDiagonal: (api, c, t) => [t.isDiagonal() ? 1 : 0],
  isIdentity: (api, c, t) => [t.isIdentity() ? 1 : 0],
  isUnitLinear: (api, c, t) => [t.isUnitLinear() ? 1 : 0],
  rotateDeg: (api, c, t) => t.rotateDeg(c.s[0]).m,
  decompose: (api, c, t) => refused(() => {
    t.m = affine(c.a, c.s);
    return Object.values(t.decompose());
  }),
  singularValues: (api, c, t) => refused(() => {
    t.m = affine(c.a, c.s);
    return t.singularValues();
  }),
  polarAngle: (api, c, t) => refused(() => {
    t.m = affine(c.a, c.s);
    return [t.polarAngle()];
  }),
  compose: (api, c) => {
    const [tx, ty, angle, sx, sy, k] = c.s;
    return api.TransMatrix3.compose({ tx, ty, angle, sx, sy, k }).m;
  },
  // t in (-1, 1), turns from the sign and size of s[4].
  interpolate: (api, c, t, u) => refused(() => {
    t.m = affine(c.a, c.s);
    u.m = affine(c.b, c.s);
    return api.interpolate(t, u, c.s[0] % 1, c.s[4] < 0 ? -1 : c.s[4] > 1 ? 1 : 0).m;
  }),
};
export const memberNames = Object.keys(kMembers);
const kRotateDeg = memberNames.indexOf('rotateDeg');

// A result's two words, any NaN as the one quiet NaN (its sign and payload
// are not part of the results).
function words(v) {
  if (v !== v) return [0x7ff80000, 0];
  scratch.setFloat64(0, v, true);
  return [scratch.getUint32(4, true), scratch.getUint32(0, true)];
}

export const hex = (v) => {
  const [high, low] = words(v);
  return '0x' + high.toString(16).padStart(8, '0') + low.toString(16).padStart(8, '0');
};

class Digest {
  h1 = 0x811c9dc5;
  h2 = 0x9747b28c;
  add(v) {
    for (const w of words(v)) {
      this.h1 = Math.imul(this.h1 ^ w, 0x01000193) >>> 0;
      this.h2 = (Math.imul(this.h2 ^ w, 0x5bd1e995) ^ (this.h2 >>> 13)) >>> 0;
    }
  }
  text() {
    return this.h1.toString(16).padStart(8, '0') + this.h2.toString(16).padStart(8, '0');
  }
}

function results(api, name, c, t, u) {
  t.m = c.a;
  u.m = c.b;
  return kMembers[name](api, c, t, u);
}

// decompose, interpolate and their kin run a tenth of the cases: their exact
// arithmetic is held to MPFR by MivolaneC's own tests, and a tenth is
// enough to show the binding moves every part; the oracle does the same.
const kTenth = ['decompose', 'singularValues', 'polarAngle', 'interpolate'];
export const caseCount = (name, cases) => (kTenth.includes(name) ? Math.floor(cases / 10) : cases);

// The digests of every member's cases, as the oracle's "digests" writes them.
export function digests(api, seed, allCases, block) {
  const t = new api.TransMatrix3(), u = new api.TransMatrix3();
  const members = {};
  memberNames.forEach((name, member) => {
    const all = new Digest();
    let part = new Digest();
    const blocks = [];
    const cases = caseCount(name, allCases);
    for (let i = 0; i < cases; ++i) {
      for (const v of results(api, name, generate(seed, member, i), t, u)) {
        all.add(v);
        part.add(v);
      }
      if ((i + 1) % block === 0 || i + 1 === cases) {
        blocks.push(part.text());
        part = new Digest();
      }
    }
    members[name] = { blocks, digest: all.text() };
  });
  return members;
}

// One line per case, as the oracle's "results" prints them.
export function resultLines(api, seed, name, from, count) {
  const t = new api.TransMatrix3(), u = new api.TransMatrix3();
  const member = memberNames.indexOf(name);
  const lines = [];
  for (let i = from; i < from + count; ++i)
    lines.push([i, ...Array.from(results(api, name, generate(seed, member, i), t, u), hex)].join(' '));
  return lines;
}

// A case's inputs, for a report.
export function describe(seed, name, index) {
  const c = generate(seed, memberNames.indexOf(name), index);
  return `a ${c.a.map(hex).join(' ')}\nb ${c.b.map(hex).join(' ')}\ns ${c.s.map(hex).join(' ')}`;
}

// The oracle's "rotate" lines (an angle's bits, then m00, m01, m10, m11 of
// the identity turned by it), computed by the package: the lines that
// differ, each with the package's line after it.
export function rotateDifferences(api, nativeLines) {
  const differ = [];
  const t = new api.TransMatrix3();
  for (const line of nativeLines) {
    const angleHex = line.slice(0, line.indexOf(' '));
    const [angle] = new Float64Array(BigUint64Array.of(BigInt(angleHex)).buffer);
    const m = t.identity().rotate(angle).m;
    const mine = [angleHex, ...[m[0], m[1], m[3], m[4]].map(hex)].join(' ');
    if (mine !== line) differ.push(`native  ${line}\npackage ${mine}`);
  }
  return differ;
}
