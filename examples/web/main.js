// Composes the typed operations into one TransMatrix3, maps the sample F
// through it with mapPoints, and shows the matrix, the points and both
// outlines. Every number shown is the shortest text that reads back as the
// same double.
import { TransMatrix3, kernel } from 'mivolane';

const kSteps = {
  translate: ['translate', 2], scale: ['scale', 2], rotate: ['rotate', 1], 'rotate-deg': ['rotateDeg', 1],
  xshear: ['xShear', 1], yshear: ['yShear', 1], affine: ['affine', 6], invert: ['invert', 0], identity: ['identity', 0],
};

// "translate 3 4 rotate 0.5" -> the matrix of those steps, or an Error.
function compose(text) {
  const words = text.trim().split(/\s+/).filter(Boolean);
  const t = new TransMatrix3();
  for (let i = 0; i < words.length; ) {
    const step = kSteps[words[i]];
    if (!step) throw new Error(`unknown operation '${words[i]}'`);
    const [method, count] = step;
    const args = words.slice(i + 1, i + 1 + count).map(Number);
    if (args.length < count || args.some((v, k) => Number.isNaN(v) && words[i + 1 + k] !== 'nan'))
      throw new Error(`${words[i]} needs ${count} number${count === 1 ? '' : 's'}`);
    t[method](...args);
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
  for (let i = 0; i < xy.length; i += 2) corners.push(toScreen(xy[i], xy[i + 1]).join(','));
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
