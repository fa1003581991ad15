#!/usr/bin/env python3
"""An independent model of the layout engine, in exact fractions, for wrapping, flipping and
automatic layout. It builds seeded trees of leaves and groups, enumerates every candidate of
every group, prunes and chooses as the engine's rules say, arranges the root, and prints each
case with what the engine must report: the best size, every leaf's rectangle, every separator,
Position and SetDimensions. arrange_oracle_test reads the output and compares.

    layout_oracle.py [count] [seed]

Arithmetic is exact; the engine's one rounding that can change a choice, the aspect distance
stored as float, is reproduced. Cases whose leaves cannot grow are exact in float as well (the
inputs are small multiples of 1/4) and are marked "exact"; cases with growing leaves are
compared within a tolerance and left out when two compared measures come close.
"""
import itertools
import random
import struct
import sys
from fractions import Fraction as F


def to_float32(x):
    return struct.unpack('f', struct.pack('f', float(x)))[0]


GOLDEN = F(to_float32(1.618034))
TOLERANCE = F(1, 10000)


class Fragile(Exception):
    """A choice between two measures too close for float to be sure of."""


class Model:
    def __init__(self, growing):
        self.growing = growing  # some leaf can grow: measures are not exact in float
        self.events = []        # what the groups and leaves report while arranged, in order

    def check_close(self, a, b):
        if self.growing and abs(a - b) < F(1, 100):
            raise Fragile()


# ---- candidates -------------------------------------------------------------------------------

class LeafCandidate:
    def __init__(self, leaf):
        self.leaf = leaf
        self.hexp, self.vexp = leaf.hexp, leaf.vexp
        self.hm = leaf.r + leaf.l
        self.vm = leaf.b + leaf.t
        self.min_w = leaf.min_w + self.hm
        self.min_h = leaf.min_h + self.vm
        self.nat_w = leaf.w + self.hm
        self.nat_h = leaf.h + self.vm
        self.outermost = True

    def prepare(self):
        pass

    def expanded_w(self, offered):
        inner = offered - self.hm
        return (inner if self.hexp else self.leaf.w) + self.hm

    def expanded_h(self, offered):
        inner = offered - self.vm
        return (inner if self.vexp else self.leaf.h) + self.vm

    def penalty(self, size):
        return default_penalty(self, size)

    def waste(self, size):
        return default_waste(self, size)

    def arrange(self, x, y, w, h, model):
        rect = (x + self.leaf.l, y + self.leaf.t, w - self.hm, h - self.vm)
        self.leaf.placed = rect
        # The leaf occupies what it is given; its margins are added back for the caller.
        return (rect[2] + self.hm, rect[3] + self.vm)


def positive(d):
    return 0 if d < 0 else d


def default_penalty(c, size):
    dw = c.min_w - size[0]
    dh = c.min_h - size[1]
    return c.min_h * positive(dw) + c.min_w * positive(dh)


def default_waste(c, size):
    return size[0] * size[1] - c.expanded_w(size[0]) * c.expanded_h(size[1])


class Line:
    """A row (column=False) or a column of child candidates, written for the row: along is x."""

    def __init__(self, column, group, children, separators, outermost):
        self.column = column
        self.group = group
        self.children = list(children)
        self.separators = list(separators)
        self.outermost = outermost
        self.prepared = False
        self.distributed = (F(0), F(0))
        self.extents = []
        self.content = (F(0), F(0))
        if column:
            self.min_w = max_of(c.min_w for c in self.children) + self.m_h()
            self.min_h = self.m_v() + self.spacing_term() + sum(c.min_h for c in self.children)
        else:
            self.min_w = self.m_h() + self.spacing_term() + sum(c.min_w for c in self.children)
            self.min_h = max_of(c.min_h for c in self.children) + self.m_v()
        self.nat_w = self.nat_h = F(-1)
        self.hexp = self.vexp = False

    # Margins count only for the candidate that stands for the whole group.
    def m_h(self):
        return self.group.r + self.group.l if self.outermost else F(0)

    def m_v(self):
        return self.group.b + self.group.t if self.outermost else F(0)

    def spacing(self):
        return self.group.vs if self.column else self.group.hs

    def spacing_term(self):
        return self.spacing() * (len(self.children) - 1) if self.children else F(0)

    # Axis helpers: along is y for a column.
    def along(self, p):
        return p[1] if self.column else p[0]

    def across(self, p):
        return p[0] if self.column else p[1]

    def point(self, along, across):
        return (across, along) if self.column else (along, across)

    def c_min_along(self, c):
        return c.min_h if self.column else c.min_w

    def c_min_across(self, c):
        return c.min_w if self.column else c.min_h

    def c_nat_along(self, c):
        return c.nat_h if self.column else c.nat_w

    def c_exp_along(self, c, offered):
        return c.expanded_h(offered) if self.column else c.expanded_w(offered)

    def c_exp_across(self, c, offered):
        return c.expanded_w(offered) if self.column else c.expanded_h(offered)

    def c_grows_along(self, c):
        return c.vexp if self.column else c.hexp

    def m_along(self):
        return self.m_v() if self.column else self.m_h()

    def m_across(self):
        return self.m_h() if self.column else self.m_v()

    def prepare(self):
        if self.prepared:
            return
        self.prepared = True
        for c in self.children:
            c.prepare()
        self.extents = [[F(0), F(0), False] for _ in self.children]  # along, across, grows
        if self.column:
            self.nat_w = max_of(c.nat_w for c in self.children) + self.m_h()
            self.nat_h = sum(c.nat_h for c in self.children) + self.m_v() + self.spacing_term()
        else:
            self.nat_w = sum(c.nat_w for c in self.children) + self.m_h() + self.spacing_term()
            self.nat_h = max_of(c.nat_h for c in self.children) + self.m_v()
        self.hexp = any(c.hexp for c in self.children)
        self.vexp = any(c.vexp for c in self.children)

    def expanded_along(self, offered):
        inner = offered - self.m_along()
        used = F(0)
        for c in self.children:
            if not used < inner:
                break
            used += self.c_exp_along(c, inner - used)
        used += self.spacing_term()
        return self.m_along() + min(used, inner)

    def expanded_across(self, offered):
        inner = offered - self.m_across()
        best = F(0)
        for c in self.children:
            if not best < inner:
                break
            best = max(best, self.c_exp_across(c, inner))
        return self.m_across() + best

    def expanded_w(self, offered):
        return self.expanded_across(offered) if self.column else self.expanded_along(offered)

    def expanded_h(self, offered):
        return self.expanded_along(offered) if self.column else self.expanded_across(offered)

    def penalty(self, size):
        inner_along = self.along(size) - self.m_along()
        inner_across = self.across(size) - self.m_across()
        penalty = F(0)
        position = F(0)
        for i, c in enumerate(self.children):
            ma, mc = self.c_min_along(c), self.c_min_across(c)
            if position + ma > inner_along:
                penalty += mc * (ma - positive(inner_along - position))
            penalty += ma * positive(mc - inner_across)
            position += ma + (self.spacing() if i > 0 else 0)
        return penalty

    def distribute(self, w, h):
        if abs(w - self.distributed[0]) < TOLERANCE and abs(h - self.distributed[1]) < TOLERANCE:
            return
        self.distributed = (w, h)
        inner_along, inner_across = (h, w) if self.column else (w, h)
        # Children start at their natural sizes; the surplus is what that leaves.
        surplus = inner_along - self.spacing_term()
        total = F(0)
        content_across = F(0)
        for c, e in zip(self.children, self.extents):
            e[1] = self.c_exp_across(c, inner_across)
            e[0] = self.c_nat_along(c)
            content_across = max(content_across, e[1])
            e[2] = self.c_grows_along(c)
            if e[2]:
                total += e[0]
            surplus -= e[0]
        passes = 0
        while abs(surplus) >= TOLERANCE and total > 0 and passes <= len(self.children):
            passes += 1
            pool = total
            changed = False
            for c, e in zip(self.children, self.extents):
                if not e[2]:
                    continue
                ratio = (surplus + pool) / pool
                old = e[0]
                target = old * ratio
                got = max(self.c_min_along(c), self.c_exp_along(c, target))
                if got == target:
                    total += got - old
                else:
                    e[2] = False
                    total -= old
                surplus -= got - old
                changed = changed or got != old
                e[0] = got
                pool -= old
            if not changed:
                break
        self.content = self.point(inner_along - surplus, content_across)

    def waste(self, size):
        inner_w, inner_h = size[0] - self.m_h(), size[1] - self.m_v()
        self.distribute(inner_w, inner_h)
        inner_along, inner_across = (inner_h, inner_w) if self.column else (inner_w, inner_h)
        used = F(0)
        inner_waste = F(0)
        for i, (c, e) in enumerate(zip(self.children, self.extents)):
            gap = self.spacing() if i > 0 else F(0)
            used += e[0] + gap
            inner_waste += c.waste(self.point(e[0], inner_across)) + gap * inner_across
        return (self.m_v() * size[0] + self.m_h() * size[1]) + ((inner_along - used) * inner_across + inner_waste)

    def arrange(self, x, y, w, h, model):
        inner_w, inner_h = w - self.m_h(), h - self.m_v()
        self.distribute(inner_w, inner_h)
        inner_along, inner_across = (inner_h, inner_w) if self.column else (inner_w, inner_h)
        ox = x + (self.group.l if self.outermost else 0)
        oy = y + (self.group.t if self.outermost else 0)
        origin_along, origin_across = (oy, ox) if self.column else (ox, oy)
        align_along = self.group.va if self.column else self.group.ha
        align_across = self.group.ha if self.column else self.group.va
        pos = origin_along + offset(align_along, inner_along - self.along(self.content))
        if self.outermost:
            model.events.append(('position', self.group.index,
                                 self.point(pos, origin_across + offset(align_across, inner_across - self.across(self.content)))))
        prev_across = F(0)
        prev_pos = F(0)
        largest = F(0)
        for i, (c, e) in enumerate(zip(self.children, self.extents)):
            if i > 0:
                pos += self.spacing()
            across_pos = origin_across + offset(align_across, inner_across - e[1])
            rx, ry = self.point(pos, across_pos)
            rw, rh = self.point(e[0], e[1])
            used = c.arrange(rx, ry, rw, rh, model)
            used_along, used_across = self.along(used), self.across(used)
            if i > 0 and self.separators[i - 1] is not None:
                shorter_prev = used_across > prev_across
                sx, sy = self.point(pos - self.spacing(), prev_pos if shorter_prev else across_pos)
                sw, sh = self.point(self.spacing(), prev_across if shorter_prev else used_across)
                model.events.append(('separator', self.group.index, self.separators[i - 1], self.column,
                                     (sx, sy, sw, sh)))
            pos += used_along
            prev_across = used_across
            prev_pos = across_pos
            largest = max(largest, used_across)
        result = self.point(max(inner_along, pos - origin_along), max(inner_across, largest))
        if self.outermost:
            model.events.append(('dimensions', self.group.index, result))
        return (result[0] + self.m_h(), result[1] + self.m_v())


def max_of(values):
    best = F(0)
    for v in values:
        if v > best:
            best = v
    return best


def offset(alignment, slack):
    if alignment == 1:
        return slack / 2
    if alignment == 2:
        return slack
    return F(0)


# ---- sets and the choice ----------------------------------------------------------------------

def no_larger(a, b):
    return b.min_w >= a.min_w and b.min_h >= a.min_h


def add_candidate(candidates, p):
    r = next((i for i, x in enumerate(candidates) if no_larger(p, x) or no_larger(x, p)), None)
    if r is not None and not no_larger(p, candidates[r]):
        return
    start = len(candidates) if r is None else r
    candidates[start:] = [x for x in candidates[start:] if not no_larger(p, x)]
    candidates.append(p)


def aspect_distance(c):
    # Stored as float before and after the absolute value; the quotient and the difference are
    # doubles, which Python's float arithmetic is.
    return abs(F(to_float32(float(c.nat_w) / float(c.nat_h) - float(GOLDEN)))) if c.nat_h != 0 else None


def fits(c, size):
    return size[0] >= c.min_w and size[1] >= c.min_h


def choose(candidates, size, model):
    if not candidates:
        return None
    best = candidates[0]
    for c in candidates[1:]:
        cf, bf = fits(c, size), fits(best, size)
        if cf and not bf:
            best = c
        elif cf and bf:
            bw, cw = best.waste(size), c.waste(size)
            model.check_close(bw, cw)
            if bw > cw:
                best = c
            elif bw == cw:
                ba, ca = best.min_w * best.min_h, c.min_w * c.min_h
                if ba > ca:
                    best = c
                elif ba == ca:
                    bd, cd = aspect_distance(best), aspect_distance(c)
                    if bd is not None and cd is not None and bd > cd:
                        best = c
        elif not cf and not bf:
            bp, cp = best.penalty(size), c.penalty(size)
            model.check_close(bp, cp)
            if bp > cp:
                best = c
    return best


def best_size(candidates):
    if not candidates:
        return (F(0), F(0))
    best = candidates[0]
    for c in candidates[1:]:
        bd, cd = aspect_distance(best), aspect_distance(c)
        if bd is not None and cd is not None and cd < bd:
            best = c
    return (best.min_w, best.min_h)


# ---- the tree ---------------------------------------------------------------------------------

class Leaf:
    def __init__(self, rng, growing):
        self.w = quarter(rng, 1, 24)
        self.h = quarter(rng, 1, 24)
        self.min_w = max(F(0), self.w - (quarter(rng, 0, 2) if rng.random() < 0.3 else 0))
        self.min_h = max(F(0), self.h - (quarter(rng, 0, 2) if rng.random() < 0.3 else 0))
        self.hexp = growing and rng.random() < 0.5
        self.vexp = growing and rng.random() < 0.5
        self.l, self.t, self.r, self.b = (quarter(rng, 0, 2) if rng.random() < 0.3 else F(0) for _ in range(4))
        self.placed = None

    def candidates(self):
        return [LeafCandidate(self)]

    def describe(self, out):
        out.append('leaf %s %s %s %s %s %s %s %s %s %s' % tuple(
            map(num, (self.w, self.h, self.min_w, self.min_h, self.hexp, self.vexp, self.l, self.t, self.r, self.b))))


KINDS = ['row', 'column', 'flipping', 'hwrap', 'vwrap', 'auto']


class Group:
    def __init__(self, kind, children, rng, index):
        self.kind = kind
        self.children = children
        self.index = index
        self.hs, self.vs = quarter(rng, 0, 3), quarter(rng, 0, 3)
        self.l, self.t, self.r, self.b = (quarter(rng, 0, 3) if rng.random() < 0.5 else F(0) for _ in range(4))
        self.ha, self.va = rng.randrange(3), rng.randrange(3)
        self.separators = list(range(len(children) - 1))  # the engine numbers them as made
        self.set = None

    def build_lines(self, out, combination, lines, left, count, separators, line_kind_column):
        n = len(combination)
        start = n - left
        for length in range(left - count + 1, 0, -1):
            seps = list(separators)
            done = list(lines)
            if length >= 2:
                line_seps = []
                for _ in range(length - 1):
                    line_seps.append(seps.pop())
                done.append(Line(line_kind_column, self, combination[start:start + length], line_seps, False))
            else:
                done.append(combination[start])
            if count == 1:
                add_candidate(out, Line(not line_kind_column, self, done, seps, True))
                return
            self.build_lines(out, combination, done, left - length, count - 1, seps, line_kind_column)

    def offer(self, out, combination, kind):
        if kind == 'row':
            add_candidate(out, Line(False, self, combination, self.separators, True))
        elif kind == 'column':
            add_candidate(out, Line(True, self, combination, self.separators, True))
        elif kind == 'flipping':
            self.offer(out, combination, 'row')
            self.offer(out, combination, 'column')
        elif kind in ('hwrap', 'vwrap'):
            for count in range(1, len(combination) + 1):
                self.build_lines(out, combination, [], len(combination), count, self.separators, kind == 'vwrap')
        elif kind == 'auto':
            self.offer(out, combination, 'hwrap')
            self.offer(out, combination, 'vwrap')

    def candidates(self):
        if self.set is None:
            self.set = []
            child_sets = [c.candidates() for c in self.children]
            for combination in itertools.product(*[s for s in child_sets if s]):
                self.offer(self.set, list(combination), self.kind)
            for c in self.set:
                c.prepare()
        return self.set

    def describe(self, out):
        out.append('group %s %d %s %s %s %s %s %s %d %d' % (
            self.kind, len(self.children), num(self.hs), num(self.vs), num(self.l), num(self.t), num(self.r),
            num(self.b), self.ha, self.va))
        for c in self.children:
            c.describe(out)


def quarter(rng, low, high):
    return F(rng.randrange(low * 4, high * 4 + 1), 4)


def num(x):
    return repr(float(x)) if isinstance(x, F) else str(int(x))


def make_tree(rng, growing):
    groups = []
    leaves = []

    def new_leaf():
        leaf = Leaf(rng, growing)
        leaves.append(leaf)
        return leaf

    def new_group(kind, children):
        group = Group(kind, children, rng, len(groups))
        groups.append(group)
        return group

    kind = rng.choice(['flipping', 'hwrap', 'vwrap', 'auto', 'hwrap', 'auto'])
    n = rng.randint(1, 5 if kind == 'auto' else 6)
    children = []
    root = new_group(kind, children)
    for _ in range(n):
        if rng.random() < 0.2:
            inner = []
            children.append(new_group(rng.choice(['row', 'column', 'flipping']), inner))
            for _ in range(rng.randint(1, 3)):
                inner.append(new_leaf())
            children[-1].separators = list(range(len(inner) - 1))
        else:
            children.append(new_leaf())
    root.separators = list(range(len(children) - 1))
    return root, groups, leaves


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 20261231)
    written = 0
    while written < count:
        growing = written % 3 == 2
        root, groups, leaves = make_tree(rng, growing)
        model = Model(growing)
        try:
            best = best_size(root.candidates())
            width = best[0] + quarter(rng, -4, 20)
            height = best[1] + quarter(rng, -4, 20)
            if width <= 0 or height <= 0:
                continue
            chosen = choose(root.candidates(), (width, height), model)
            chosen.arrange(F(0), F(0), width, height, model)
        except Fragile:
            continue
        lines = ['case %d %s' % (written, 'near' if growing else 'exact')]
        root.describe(lines)
        lines.append('rect %s %s' % (num(width), num(height)))
        lines.append('best %s %s' % (num(best[0]), num(best[1])))
        for i, leaf in enumerate(leaves):
            lines.append('placed %d %s' % (i, ' '.join(num(v) for v in leaf.placed)))
        for event in model.events:
            if event[0] == 'separator':
                _, group, index, column, rect = event
                lines.append('separator %d %d %d %s' % (group, index, column, ' '.join(num(v) for v in rect)))
            else:
                kind, group, point = event
                lines.append('%s %d %s %s' % (kind, group, num(point[0]), num(point[1])))
        lines.append('end')
        print('\n'.join(lines))
        written += 1


if __name__ == '__main__':
    main()
