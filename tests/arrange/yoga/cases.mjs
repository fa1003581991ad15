// Lays out seeded single-line rows and columns of leaves with the flexbox engine and prints
// each case with the engine's placement of every leaf, for arrange_yoga_comparison.
//   node cases.mjs [count] [seed]
// Only what both engines mean alike is generated: one line, no maximum sizes, and a
// rectangle no smaller than the natural size (growing, never shrinking).
import Yoga, { Align, Direction, Edge, FlexDirection, Gutter, Justify } from 'yoga-layout';

const count = Number(process.argv[2] ?? 200);
let state = Number(process.argv[3] ?? 20261231) >>> 0;

// xorshift32: small, seeded, the same on every machine.
function next() {
  state ^= state << 13; state >>>= 0;
  state ^= state >>> 17;
  state ^= state << 5; state >>>= 0;
  return state;
}
const below = (n) => next() % n;
// Multiples of 1/4, so that every input is exact in float.
const quarter = (max) => below(max * 4 + 1) / 4;

const config = Yoga.Config.create();
config.setPointScaleFactor(0);  // no pixel rounding

const justify = [Justify.FlexStart, Justify.Center, Justify.FlexEnd];
const align = [Align.FlexStart, Align.Center, Align.FlexEnd];

for (let id = 0; id < count; ++id) {
  const column = below(2) === 1;
  const n = 1 + below(6);
  const spacing = quarter(6);
  const margins = [quarter(4), quarter(4), quarter(4), quarter(4)];  // left, top, right, bottom
  const hAlign = below(3), vAlign = below(3);
  const leaves = [];
  for (let i = 0; i < n; ++i) {
    const leaf = {
      w: 1 + quarter(40), h: 1 + quarter(40), hexp: below(2), vexp: below(2),
      m: [quarter(3), quarter(3), quarter(3), quarter(3)],
    };
    leaf.minW = leaf.w - quarter(1);
    leaf.minH = leaf.h - quarter(1);
    leaves.push(leaf);
  }
  const outerW = (l) => l.w + l.m[0] + l.m[2];
  const outerH = (l) => l.h + l.m[1] + l.m[3];
  const gaps = spacing * (n - 1);
  const along = leaves.reduce((s, l) => s + (column ? outerH(l) : outerW(l)), 0) + gaps;
  const across = Math.max(...leaves.map((l) => (column ? outerW(l) : outerH(l))));
  const marginsW = margins[0] + margins[2], marginsH = margins[1] + margins[3];
  const width = (column ? across : along) + marginsW + quarter(80);
  const height = (column ? along : across) + marginsH + quarter(80);

  const root = Yoga.Node.create(config);
  root.setWidth(width);
  root.setHeight(height);
  root.setFlexDirection(column ? FlexDirection.Column : FlexDirection.Row);
  root.setPadding(Edge.Left, margins[0]);
  root.setPadding(Edge.Top, margins[1]);
  root.setPadding(Edge.Right, margins[2]);
  root.setPadding(Edge.Bottom, margins[3]);
  root.setGap(Gutter.All, spacing);
  root.setJustifyContent(justify[column ? vAlign : hAlign]);
  root.setAlignItems(align[column ? hAlign : vAlign]);
  leaves.forEach((l, i) => {
    const node = Yoga.Node.create(config);
    [Edge.Left, Edge.Top, Edge.Right, Edge.Bottom].forEach((e, k) => node.setMargin(e, l.m[k]));
    node.setMinWidth(l.minW);
    node.setMinHeight(l.minH);
    const alongExpandable = column ? l.vexp : l.hexp;
    const acrossExpandable = column ? l.hexp : l.vexp;
    // Growth in proportion to the outer natural size, as the library shares its surplus.
    node.setFlexBasis(column ? l.h : l.w);
    node.setFlexGrow(alongExpandable ? (column ? outerH(l) : outerW(l)) : 0);
    node.setFlexShrink(0);
    if (acrossExpandable) {
      node.setAlignSelf(Align.Stretch);
    } else if (column) {
      node.setWidth(l.w);
    } else {
      node.setHeight(l.h);
    }
    root.insertChild(node, i);
  });
  root.calculateLayout(width, height, Direction.LTR);

  console.log(['case', id, column ? 1 : 0, width, height, spacing, ...margins, hAlign, vAlign, n].join(' '));
  leaves.forEach((l, i) => {
    const layout = root.getChild(i).getComputedLayout();
    console.log(['leaf', l.w, l.h, l.minW, l.minH, l.hexp, l.vexp, ...l.m,
                 layout.left, layout.top, layout.width, layout.height].join(' '));
  });
  root.freeRecursive();
}
