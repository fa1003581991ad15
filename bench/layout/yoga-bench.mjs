// yoga-layout on the same leaves and shapes as LayoutBench.cpp, run by bench/run beside it:
// prints the median time per leaf of 5 runs for each case. Yoga only wraps lines as they come;
// it has no candidates to choose among.
//   node yoga-bench.mjs   (from a folder where tests/arrange/yoga/install-yoga installed it)
import Yoga, { Direction, FlexDirection, Gutter, Wrap } from 'yoga-layout';

const config = Yoga.Config.create();
config.setPointScaleFactor(0);

function leaf(i) {
  const node = Yoga.Node.create(config);
  const width = 10 + ((i * 13) % 7) * 6;
  node.setFlexBasis(width);
  node.setHeight(10 + ((i * 7) % 5) * 5);
  node.setFlexGrow(i % 3 === 0 ? width : 0);
  node.setFlexShrink(0);
  return node;
}

function container(direction, first, end, wrap) {
  const root = Yoga.Node.create(config);
  root.setFlexDirection(direction);
  root.setGap(Gutter.All, 4);
  if (wrap) root.setFlexWrap(Wrap.Wrap);
  for (let i = first; i < end; ++i) root.insertChild(leaf(i), i - first);
  return root;
}

// A column of wrapping rows of 10 leaves from leaf first to end.
function columnOfWraps(first, end) {
  const column = Yoga.Node.create(config);
  column.setFlexDirection(FlexDirection.Column);
  column.setGap(Gutter.All, 4);
  for (let start = first; start < end; start += 10) {
    column.insertChild(container(FlexDirection.Row, start, start + 10, true), (start - first) / 10);
  }
  return column;
}

// Mirrors Tree and Container of LayoutBench.cpp.
function build(shape, n) {
  if (shape === 'Row') return [container(FlexDirection.Row, 0, n, false)];
  if (shape === 'Column') return [container(FlexDirection.Column, 0, n, false)];
  if (shape === 'Wrap') return [container(FlexDirection.Row, 0, n, true)];
  if (shape === 'ColumnOfWraps') return [columnOfWraps(0, n)];
  if (shape === 'Nested') {
    const row = Yoga.Node.create(config);
    row.setFlexDirection(FlexDirection.Row);
    row.setGap(Gutter.All, 4);
    for (let first = 0; first < n; first += 100) {
      const column = columnOfWraps(first, first + 100);
      column.setFlexGrow(1);
      column.setFlexBasis(0);
      row.insertChild(column, first / 100);
    }
    return [row];
  }
  const roots = [];
  for (let first = 0; first < n; first += 10) roots.push(container(FlexDirection.Row, first, first + 10, true));
  return roots;
}

function size(shape, n, step) {
  const grow = (step % 2) * 8;
  if (shape === 'Row') return [40 * n + grow, 60];
  if (shape === 'Column') return [60 + grow, 40 * n];
  if (shape === 'ColumnOfWraps') return [200 + grow, 20 * n];
  if (shape === 'Nested') return [2 * n + grow, 2000];
  if (shape === 'Wrap') return [200 + grow, 400];
  return [200 + grow, 200];
}

function layout(roots, shape, n, step) {
  const [w, h] = size(shape, n, step);
  for (const root of roots) {
    root.setWidth(w);
    root.setHeight(h);
    root.calculateLayout(w, h, Direction.LTR);
  }
}

// Nanoseconds per leaf of one call of body, over at least 0.2 s.
function measure(n, body) {
  const runs = [];
  for (let r = 0; r < 5; ++r) {
    let iterations = 0;
    const start = process.hrtime.bigint();
    let elapsed = 0n;
    while (elapsed < 200_000_000n) {
      body(iterations++);
      elapsed = process.hrtime.bigint() - start;
    }
    runs.push(Number(elapsed) / iterations / n);
  }
  runs.sort((a, b) => a - b);
  return runs[2];
}

// The groups of wrapping groups and the long wrapping line are only built and laid out.
const cases = [];
for (const kind of ['Relayout', 'BuildAndLayout']) {
  for (const shape of ['Row', 'Column', 'Wraps']) {
    for (const n of [10, 100, 1000]) cases.push([kind, shape, n]);
  }
}
cases.push(['BuildAndLayout', 'ColumnOfWraps', 100], ['BuildAndLayout', 'Nested', 1000], ['BuildAndLayout', 'Wrap', 20]);

for (const [kind, shape, n] of cases) {
  let ns;
  if (kind === 'Relayout') {
    const roots = build(shape, n);
    layout(roots, shape, n, 0);
    ns = measure(n, (i) => layout(roots, shape, n, i + 1));
    roots.forEach((root) => root.freeRecursive());
  } else {
    ns = measure(n, () => {
      const roots = build(shape, n);
      layout(roots, shape, n, 0);
      roots.forEach((root) => root.freeRecursive());
    });
  }
  console.log(`yoga ${kind}/${shape}/${n}: ${ns.toFixed(1)} ns per leaf`);
}
