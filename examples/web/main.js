// Composes the typed operations into one TransMatrix3, maps the sample F
// through it with mapPoints, and shows the matrix, the points and both
// outlines. Every number shown is the shortest text that reads back as the
// same double.
import { TransMatrix3, kernel } from 'mivolane';

// mivolane-map's operations, their arguments and the words its messages use.
const kSteps = {
  translate: ['translate', 'TX TY'], scale: ['scale', 'SX SY'], rotate: ['rotate', 'RADIANS'],
  'rotate-deg': ['rotateDeg', 'DEGREES'], xshear: ['xShear', 'H'], yshear: ['yShear', 'H'],
  affine: ['affine', 'A B C D E F'], matrix: ['matrix', 'M00 M01 M02 M10 M11 M12 M20 M21 M22'],
  invert: ['invert', ''],
};

// The tool's quoting: at most 40 characters, unprintable ones as '?'.
const quote = (w) => `'${w.slice(0, 40).replace(/[^\x20-\x7e]/g, '?')}${w.length > 40 ? '...' : ''}'`;

// A number as the tool reads one (from_chars, general format, at most one
// '+' in front of a digit, point or letter): a double, or 'malformed' or
// 'out of range' (beyond the largest double, or a nonzero one that rounds to 0).
function parse(word) {
  const m = /^(?:\+(?![+-]))?(-?)(?:(inf(?:inity)?)|(nan(?:\([0-9A-Za-z_]*\))?)|((\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?))$/i.exec(word);
  if (!m) return 'malformed';
  if (m[2]) return m[1] ? -Infinity : Infinity;
  if (m[3]) return NaN;
  const v = Number(m[1] + m[4]);
  return Number.isFinite(v) && (v !== 0 || !/[1-9]/.test(m[5])) ? v : 'out of range';
}

// std::to_chars's shortest text: the shorter of fixed and scientific (two
// exponent digits at least), fixed on a tie.
function numberText(v) {
  if (Number.isNaN(v)) return 'nan';
  if (!Number.isFinite(v)) return v < 0 ? '-inf' : 'inf';
  if (v === 0) return Object.is(v, -0) ? '-0' : '0';
  const [digits, exp] = Math.abs(v).toExponential().split('e');
  const e = Number(exp), d = digits.replace('.', ''), sign = v < 0 ? '-' : '';
  const sci = `${digits}e${e < 0 ? '-' : '+'}${String(Math.abs(e)).padStart(2, '0')}`;
  const fixed = e >= d.length - 1 ? d + '0'.repeat(e - d.length + 1)
    : e >= 0 ? `${d.slice(0, e + 1)}.${d.slice(e + 1)}` : `0.${'0'.repeat(-e - 1)}${d}`;
  return sign + (fixed.length <= sci.length ? fixed : sci);
}

// 2^e, exactly, for e in [-1074, 1023].
function pow2(e) {
  const view = new DataView(new ArrayBuffer(8));
  view.setBigUint64(0, e >= -1022 ? BigInt(e + 1023) << 52n : 1n << BigInt(e + 1074));
  return view.getFloat64(0);
}
const ilogb = (x) => {
  let e = Math.floor(Math.log2(x));
  while (pow2(e) > x) --e;
  while (e < 1023 && pow2(e + 1) <= x) ++e;
  return e;
};

// Whether a zero determinant is only an underflow: each row scaled by a power
// of two (exact) to entries near 1 gives a determinant that is not zero.
function underflowsToZero(t) {
  const m = Array.from(t.m);
  for (let r = 0; r < 3; ++r) {
    const row = m.slice(3 * r, 3 * r + 3).map(Math.abs).filter((v) => !Number.isNaN(v));
    const big = row.length ? Math.max(...row) : NaN;
    if (!(big > 0 && Number.isFinite(big))) continue;
    const k = -ilogb(big);
    for (let c = 0; c < 3; ++c)
      m[3 * r + c] = k <= 1023 ? m[3 * r + c] * pow2(k) : m[3 * r + c] * pow2(1023) * pow2(k - 1023);
  }
  return new TransMatrix3(...m).determinant() !== 0;
}

// Why the tool refuses to invert t, or '' where it inverts.
function inverseProblem(t) {
  const d = t.determinant();
  const det = 'the determinant of the transform so far ';
  if (Number.isNaN(d) || (d === 0 && !underflowsToZero(t)))
    return `the transform so far is singular (determinant ${numberText(d)})`;
  if (d === 0) return `${det}underflows to 0 (it is not singular): its inverse cannot be computed in doubles`;
  if (!Number.isFinite(d)) return `${det}overflows to ${numberText(d)}: its inverse cannot be computed in doubles`;
  if (Math.abs(d) < 2.2250738585072014e-308)
    return `${det}underflows to ${numberText(d)}: its inverse cannot be computed in doubles`;
  if (!t.copy().invert().m.every(Number.isFinite))
    return `the inverse of the transform so far is not finite (determinant ${numberText(d)})`;
  return '';
}

// "translate 3 4 rotate 0.5" -> the matrix of those steps, or an Error with
// the message mivolane-map gives for the same words.
function compose(text) {
  const words = text.trim().split(/\s+/).filter(Boolean);
  let t = new TransMatrix3();
  let last = null;
  for (let i = 0; i < words.length; ) {
    const name = words[i];
    const step = Object.hasOwn(kSteps, name) ? kSteps[name] : null;
    if (!step && last && typeof parse(name) === 'number')
      throw new Error(`unexpected number ${quote(name)} after ${last} and its arguments`);
    if (!step) throw new Error(`unknown operation ${quote(name)}`);
    const [method, names] = step;
    const count = names ? names.split(' ').length : 0;
    const args = [];
    for (const word of words.slice(i + 1, i + 1 + count)) {
      const v = parse(word);
      if (typeof v !== 'number') throw new Error(`${name}: ${v === 'malformed' ? 'malformed number' : 'number out of range of a double'} ${quote(word)} (expected ${names})`);
      args.push(v);
    }
    if (args.length < count) throw new Error(`${name}: expected ${count} numbers (${names}), got ${args.length}`);
    if (method === 'invert' && inverseProblem(t)) throw new Error(`invert: ${inverseProblem(t)}`);
    if (method === 'matrix') t = new TransMatrix3(...args).mult(t);   // the new step acts last
    else t[method](...args);
    last = name;
    i += 1 + count;
  }
  return t;
}

const text = (v) => (Object.is(v, -0) ? '-0' : String(v));

function cells(row, values) {
  const tr = document.createElement('tr');
  for (const v of values) {
    const td = document.createElement('td');
    td.textContent = text(v);
    tr.append(td);
  }
  row.append(tr);
}

const svgNS = 'http://www.w3.org/2000/svg';
function polygon(svg, xy, toScreen, style) {
  const p = document.createElementNS(svgNS, 'polygon');
  const corners = [];
  // A corner mapped to infinity or NaN has no place on the screen.
  for (let i = 0; i < xy.length; i += 2)
    if (Number.isFinite(xy[i]) && Number.isFinite(xy[i + 1])) corners.push(toScreen(xy[i], xy[i + 1]).join(','));
  p.setAttribute('points', corners.join(' '));
  for (const [k, v] of Object.entries(style)) p.setAttribute(k, v);
  svg.append(p);
}

// Both outlines in one frame with a margin, axes through the origin.
function draw(svg, shape, image) {
  svg.replaceChildren();
  const all = [...shape, ...image, 0, 0].filter(Number.isFinite);
  const xs = all.filter((_, i) => i % 2 === 0), ys = all.filter((_, i) => i % 2 === 1);
  const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  const size = Math.max(x1 - x0, y1 - y0, 1e-300) * 1.15;
  const cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const toScreen = (x, y) => [210 + ((x - cx) / size) * 400, 210 - ((y - cy) / size) * 400];
  for (const [a, b] of [[[x0 - size, 0], [x1 + size, 0]], [[0, y0 - size], [0, y1 + size]]]) {
    const line = document.createElementNS(svgNS, 'line');
    const [p, q] = [toScreen(...a), toScreen(...b)];
    Object.entries({ x1: p[0], y1: p[1], x2: q[0], y2: q[1], stroke: '#bbb' }).forEach(([k, v]) => line.setAttribute(k, v));
    svg.append(line);
  }
  polygon(svg, shape, toScreen, { fill: '#ddd', stroke: '#888', 'stroke-dasharray': '4 3' });
  polygon(svg, image, toScreen, { fill: 'rgba(30, 100, 220, 0.35)', stroke: '#1e64dc', 'stroke-width': 2 });
}

const sample = await (await fetch(new URL('../../tools/samples/f.txt', import.meta.url))).text();
const shape = Float64Array.from(sample.split('\n').filter((l) => l.trim() && !l.startsWith('#')).flatMap((l) => l.trim().split(/\s+/).map(Number)));

function show() {
  const error = document.getElementById('error');
  let t;
  try {
    t = compose(document.getElementById('ops').value);
    error.textContent = '';
  } catch (e) {
    error.textContent = e.message;
    return;
  }
  const image = t.mapPoints(shape);
  const m = t.m;
  const matrix = document.querySelector('#matrix tbody'), points = document.querySelector('#points tbody');
  matrix.replaceChildren();
  points.replaceChildren();
  for (let r = 0; r < 3; ++r) cells(matrix, m.subarray(3 * r, 3 * r + 3));
  for (let i = 0; i < shape.length; i += 2) cells(points, [shape[i], shape[i + 1], image[i], image[i + 1]]);
  draw(document.getElementById('picture'), shape, image);
  document.body.dataset.shown = document.getElementById('ops').value;
}

document.getElementById('kernel').textContent = kernel;
document.getElementById('form').addEventListener('submit', (e) => {
  e.preventDefault();
  show();
});
show();
