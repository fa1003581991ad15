// yoga-layout on the same leaves and shapes as LayoutBench.cpp, run by bench/run beside it:
// prints the median time per leaf of 5 runs for each case.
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

// Mirrors Tree and Container of LayoutBench.cpp.
function build(shape, n) {
  if (shape === 'Row') return [container(FlexDirection.Row, 0, n, false)];
  if (shape === 'Column') return [container(FlexDirection.Column, 0, n, false)];
  const roots = [];
  for (let first = 0; first < n; first += 10) roots.push(container(FlexDirection.Row, first, first + 10, true));
  return roots;
}

function size(shape, n, step) {
  const grow = (step % 2) * 8;
  if (shape === 'Row') return [40 * n + grow, 60];
  if (shape === 'Column') return [60 + grow, 40 * n];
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

for (const kind of ['Relayout', 'BuildAndLayout']) {
  for (const shape of ['Row', 'Column', 'Wraps']) {
    for (const n of [10, 100, 1000]) {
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
  }
}
