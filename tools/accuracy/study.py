#!/usr/bin/python3
"""Measures the crosstalk estimate against a 2-D field solver.

For every cross-section of docs/accuracy/field-solver.csv the coupled pair is
drawn as a bitmap for atlc (Debian's package), solved, and its saturated
backward (near-end) crosstalk coefficient Kb, its modes' effective
permittivities, Lm/L, Cm/C and far-end coefficient derived from the solver's
results; the program's own estimate for the same entries (unterminated,
delay ratio 1) comes from velmorad_accuracy_estimate, which links the calc
library. Run by hand. The first 124 rows took 2591 s on 6 processes; the
wider rows and the second pixels of the close pairs, 250 solves, about an
hour on 6 processes of a machine loaded by other work (a microstrip solve at
the table's pixel takes 40 s unloaded, on a pixel half as large eight times
as long). The committed rows are taken into a fresh record as they stand:

    tools/accuracy/study.py --seed docs/accuracy/field-solver.csv
    tools/accuracy/study.py --estimator build/test/bin/velmorad_accuracy_estimate --jobs 6

Each solve is appended to the record (--record) as it finishes, and rows
found there are not solved again: a stopped run goes on where it stopped,
and --no-solve writes the table from the record alone, listing the rows not
yet solved. --rows solves chosen rows again and prints them instead of
writing the table; --converge solves chosen rows at other pixels and in other
enclosures, and the table lists what the record holds of them.
"""

import argparse
import concurrent.futures
import dataclasses
import json
import datetime
import math
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import time

SPEED_OF_LIGHT = 299792458.0  # m/s

# atlc's conductor colours: red is the live conductor (+1 V), green ground
# (0 V), blue the negative conductor (-1 V) of a coupler. White is vacuum.
RED = (0xFF, 0x00, 0x00)
GREEN = (0x00, 0xFF, 0x00)
BLUE = (0x00, 0x00, 0xFF)
AIR = (0xFF, 0xFF, 0xFF)
# The board's dielectric, given its permittivity with -d.
LAMINATE = (0xCA, 0xCA, 0xFF)

COPPER_MIL = 1.4  # 1 oz copper

# atlc's convergence criterion; its default 1e-4 leaves Kb at wide spacing a
# few per cent low, and 1e-6 changes it by a quarter per cent more.
CUTOFF = 1e-5
# Below this Kb the solver's printed impedances (three decimals) no longer
# resolve it to 5 %; such rows are left out of the table.
KB_FLOOR = 1e-4

HEADER = ("configuration,w_mil,t_mil,er,h1_mil,h2_mil,h1a_mil,h1b_mil,h2a_mil,h2b_mil,"
          "cover_mil,d_mil,kb_field,estimate,ratio,er_eff_even,er_eff_odd,lm_over_l,cm_over_c,"
          "kf_field,kb_limit,kb_uncertainty")

# Pixel (mil) and enclosure (a square box of this many reference heights,
# the reference height being H, H1 or H1b; a stripline's box as wide and
# closed by its planes) of each cross-section, chosen by the convergence
# check. Microstrip fields reach far sideways: from D/H = 5 on the box is
# twice as large.
DEFAULT_PIXEL = {"microstrip": 0.35, "embedded_microstrip": 0.35, "stripline": 0.0875}
DEFAULT_BOX = {"microstrip": 35, "embedded_microstrip": 35, "stripline": 35}
WIDE_SPACING = 5
WIDE_BOX = {"microstrip": 70, "embedded_microstrip": 70, "stripline": 35}


def enclosure(row):
    if row.d / row.reference_height() >= WIDE_SPACING:
        return WIDE_BOX[row.configuration]
    return DEFAULT_BOX[row.configuration]


def table_setting(row):
    """The pixel and enclosure of the table's kb_field."""
    return row.pixel or DEFAULT_PIXEL[row.configuration], enclosure(row)


def close_spacing(row):
    """Pairs closer than twice their width, where the pixel matters most."""
    return row.d < 2 * row.w


def second_setting(row):
    """A close pair's other pixel: twice the table's where the row's lengths
    are whole numbers of it (an eighth of the solve's time), else half."""
    pixel, box = table_setting(row)
    try:
        Drawing(row, 2 * pixel, box)
        return 2 * pixel, box
    except ValueError:
        return pixel / 2, box


def grid_limit(kb_at, fine, coarse):
    """Kb on an infinitely fine grid from two pixels, one twice the other.

    Kb moves by about as much with each halving of the pixel as with the one
    before, or a little less (its error is of first order: the rows solved on
    three pixels move by 1.9 to 2.5 times less per halving, orders 0.9 to
    1.3), so the limit is the fine figure plus the step, and a third of the
    step covers those orders."""
    step = kb_at[fine] - kb_at[coarse]
    return kb_at[fine] + step, abs(step) / 3


@dataclasses.dataclass(frozen=True)
class Row:
    """One solve: the program's entries for one pair of traces."""
    configuration: str
    w: float
    er: float
    d: float
    h1: float = None  # microstrip, embedded microstrip: plane to underside
    h2: float = None
    h1a: float = None  # stripline: top face to the upper plane
    h1b: float = None  # stripline: underside to the lower plane
    h2a: float = None
    h2b: float = None
    cover: float = None  # embedded microstrip: dielectric above the higher trace
    t: float = COPPER_MIL
    # The table's pixel (mil) where the cross-section's default does not
    # divide the row's lengths; about the same fraction of its height.
    pixel: float = None

    def reference_height(self):
        """H of the charts' D/H: the lower trace's height above its plane."""
        if self.configuration == "stripline":
            return self.h1b
        return min(self.h1, self.h2)

    def symmetric(self):
        if self.configuration == "stripline":
            return self.h1a == self.h2a and self.h1b == self.h2b
        return self.h1 == self.h2

    def cells(self):
        def text(value):
            return "" if value is None else f"{value:g}"
        return [self.configuration, text(self.w), text(self.t), text(self.er), text(self.h1),
                text(self.h2), text(self.h1a), text(self.h1b), text(self.h2a), text(self.h2b),
                text(self.cover), text(self.d)]


def study_rows():
    """The cross-sections solved, each over D/H from 1 or less to 10."""
    rows = []
    ratios = (0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10)

    def spacings(h, w, same_layer):
        # Traces on one layer keep at least 1.4 mil of gap between their edges.
        return [r * h for r in ratios if not same_layer or r * h - w >= COPPER_MIL - 1e-9]

    def closest(w, through):
        """From edges 1.4 mil apart, the closest the copper allows, up to
        `through`: where wide traces couple more than the estimate has it."""
        near = w + COPPER_MIL
        return [near] + [d for d in through if d > near + 1e-9]

    # Microstrip, H = 7 mil: a narrow, a 50-ohm and a wide trace on Er 4.3,
    # and the 50-ohm trace on Er 3.
    h = 7.0
    for w, er in ((4.2, 4.3), (12.6, 4.3), (21.0, 4.3), (12.6, 3.0)):
        rows += [Row("microstrip", w, er, d, h1=h, h2=h) for d in spacings(h, w, True)]
    # Traces of about H and from 2.5 H to 4 H wide, set as close as the copper
    # allows; the 21 mil trace's series above starts at 4 H.
    for w, through in ((6.3, (10.5, 14.0, 28.0)), (17.5, (21.0, 24.5, 28.0, 35.0, 42.0)),
                       (21.0, (24.5,)), (28.0, (31.5, 35.0, 42.0))):
        rows += [Row("microstrip", w, 4.3, d, h1=h, h2=h) for d in closest(w, through)]
    # Embedded microstrip under 4.2 mil of cover: a pair at one height and a
    # pair 2.8 mil apart vertically (trace 2 above trace 1), on Er 4.3 and 3,
    # and a wide pair at one height.
    w = 8.4
    rows += [Row("embedded_microstrip", w, 4.3, d, h1=h, h2=h, cover=4.2)
             for d in spacings(h, w, True)]
    rows += [Row("embedded_microstrip", w, 4.3, d, h1=h, h2=h + COPPER_MIL + 2.8, cover=4.2)
             for d in spacings(h, w, False)]
    rows += [Row("embedded_microstrip", w, 3.0, d, h1=h, h2=h, cover=4.2)
             for d in (10.5, 14.0, 21.0, 35.0, 70.0)]
    rows += [Row("embedded_microstrip", w, 3.0, d, h1=h, h2=h + COPPER_MIL + 2.8, cover=4.2)
             for d in (3.5, 7.0, 14.0, 28.0, 42.0)]
    rows += [Row("embedded_microstrip", 21.0, 4.3, d, h1=h, h2=h, cover=4.2)
             for d in closest(21.0, (28.0, 35.0))]
    # Stripline 7 mil from each plane on Er 4.3 and Er 3, and a dual
    # stripline whose traces lie 4.2 mil apart vertically.
    w = 5.6
    for er in (4.3, 3.0):
        rows += [Row("stripline", w, er, d, h1a=h, h1b=h, h2a=h, h2b=h)
                 for d in spacings(h, w, True)]
    far = h + COPPER_MIL + 4.2
    rows += [Row("stripline", w, 4.3, d, h1a=far, h1b=h, h2a=h, h2b=far)
             for d in spacings(h, w, False)]
    # Traces wider than their distance to the planes, from the closest spacing.
    for w in (7.7, 11.2):
        rows += [Row("stripline", w, 4.3, d, h1a=h, h1b=h, h2a=h, h2b=h)
                 for d in closest(w, (10.5, 14.0, 17.5, 21.0, 28.0))]
    return rows + wider_rows()


def wider_rows():
    """The boards around the first study's, one parameter changed at a time:
    copper of 0.7 and 2.8 mil (t/H 0.1 and 0.4), Er 3.7, the heights 4 and
    10 mil, more embedded widths, stripline off centre and the wide stripline
    traces out to 6 H1b. The closest edges are 1.4 mil apart, or as far as
    the copper is thick where that is more. Microstrip and embedded pairs
    stop short of 5 H, where the enclosure must double; the first study
    holds the trend there."""
    rows = []
    h = 7.0

    def micro(w, ds, er=4.3, t=COPPER_MIL, height=h, pixel=None):
        return [Row("microstrip", w, er, d, h1=height, h2=height, t=t, pixel=pixel) for d in ds]

    def embedded(w, ds, er=4.3, t=COPPER_MIL, height=h, pixel=None):
        return [Row("embedded_microstrip", w, er, d, h1=height, h2=height, cover=4.2, t=t,
                    pixel=pixel) for d in ds]

    def strip(w, ds, near=h, far=h, er=4.3, t=COPPER_MIL, pixel=None):
        return [Row("stripline", w, er, d, h1a=far, h1b=near, h2a=far, h2b=near, t=t,
                    pixel=pixel) for d in ds]

    # Microstrip: 2 oz and ½ oz copper (the thin copper on a pixel half as
    # large, so that it is four pixels thick), Er 3.7 and 3.0 for the wide
    # trace, and boards 4 and 10 mil thick (10 mil with 2 oz, whose lengths
    # share a 0.4 mil pixel).
    rows += micro(4.2, (7.0,), t=2.8)
    rows += micro(12.6, (15.4, 17.5, 21.0, 28.0), t=2.8)
    rows += micro(21.0, (23.8, 28.0), t=2.8)
    rows += micro(4.2, (7.0,), t=0.7, pixel=0.175)
    rows += micro(12.6, (14.0, 17.5, 21.0), t=0.7, pixel=0.175)
    rows += micro(21.0, (22.4, 28.0), t=0.7, pixel=0.175)
    rows += micro(12.6, (14.0, 21.0), er=3.7)
    rows += micro(21.0, (22.4,), er=3.7)
    rows += micro(21.0, (22.4, 28.0), er=3.0)
    rows += micro(4.2, (7.0,), er=3.0)
    rows += micro(10.0, (11.4, 12.0, 16.0), height=4.0, pixel=0.2)
    rows += micro(8.0, (9.4,), height=4.0, pixel=0.2)
    rows += micro(2.4, (8.0,), height=4.0, pixel=0.2)
    rows += micro(20.0, (22.8, 30.0), t=2.8, height=10.0, pixel=0.4)
    # Embedded microstrip at one height under 4.2 mil of cover: the widths
    # between 1.2 H and 3 H, Er 3.7 and 3.0, 2 oz and ½ oz copper.
    rows += embedded(12.6, (14.0, 21.0))
    rows += embedded(17.5, (18.9, 24.5))
    rows += embedded(21.0, (24.5,))
    rows += embedded(8.4, (10.5, 21.0), er=3.7)
    rows += embedded(21.0, (22.4,), er=3.7)
    rows += embedded(21.0, (22.4, 28.0, 35.0), er=3.0)
    rows += embedded(8.4, (11.2, 21.0), t=2.8)
    rows += embedded(21.0, (23.8,), t=2.8)
    rows += embedded(8.4, (9.8,), t=0.7, pixel=0.175)
    rows += embedded(21.0, (22.4,), t=0.7, pixel=0.175)
    # Stripline: the wide traces at 5 and 6 H1b; traces off centre, twice and
    # 1.5 times as far from the upper plane as from the lower; ½ and 2 oz
    # copper; H1b = 4 and 10 mil (10 mil on a 0.1 mil pixel, which divides
    # the copper); Er 3.7.
    rows += strip(7.7, (35.0, 42.0))
    rows += strip(11.2, (35.0, 42.0))
    rows += strip(5.6, (7.0, 8.75, 10.5, 14.0, 17.5, 21.0, 28.0, 35.0, 42.0), far=14.0)
    rows += strip(11.2, (12.6, 14.0, 17.5, 21.0, 28.0, 35.0), far=14.0)
    rows += strip(5.6, (7.0, 10.5, 14.0, 21.0, 28.0), far=10.5)
    rows += strip(5.6, (7.0, 8.75, 10.5, 14.0, 21.0, 28.0), t=0.7)
    rows += strip(11.2, (12.6, 14.0, 21.0), t=0.7)
    rows += strip(5.6, (8.4, 10.5, 14.0, 21.0, 28.0), t=2.8)
    rows += strip(11.2, (14.0, 17.5, 21.0, 28.0), t=2.8)
    rows += strip(3.2, (4.6, 6.0, 8.0, 12.0, 16.0), near=4.0, far=4.0, pixel=0.05)
    rows += strip(6.4, (7.8, 10.0, 12.0, 16.0), near=4.0, far=4.0, pixel=0.05)
    rows += strip(8.0, (9.4, 12.0, 15.0, 20.0, 30.0), near=10.0, far=10.0, pixel=0.1)
    rows += strip(16.0, (17.4, 20.0, 25.0, 30.0), near=10.0, far=10.0, pixel=0.1)
    rows += strip(5.6, (7.0, 14.0), er=3.7)
    # Corners, where two of the changes meet: they show whether the effects
    # of the copper and of Er on the ratio combine as each alone has them.
    rows += micro(12.6, (15.4,), er=3.0, t=2.8)
    rows += micro(21.0, (23.8,), er=3.0, t=2.8)
    rows += embedded(21.0, (23.8,), er=3.0, t=2.8)
    rows += strip(11.2, (14.0, 21.0), far=14.0, t=2.8)
    return rows


def write_bmp(path, width, height, colour_at):
    """A 24-bit uncompressed bitmap; colour_at(x, y) counts y from the top."""
    stride = (width * 3 + 3) // 4 * 4
    pad = bytes(stride - width * 3)
    lines = []
    for y in range(height - 1, -1, -1):  # bitmaps store the bottom line first
        line = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            line += bytes((b, g, r))
        lines.append(bytes(line) + pad)
    data = b"".join(lines)
    header = b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    pathlib.Path(path).write_bytes(header + info + data)


def pixels(length, pixel):
    count = round(length / pixel)
    if abs(count * pixel - length) > 1e-6:
        raise ValueError(f"{length} mil is no whole number of {pixel} mil pixels")
    return count


class Drawing:
    """The cross-section as rectangles in pixels, y counted up from the lower plane."""

    def __init__(self, row, pixel, box):
        self.row = row
        self.pixel = pixel
        ref = pixels(row.reference_height(), pixel)
        self.width = box * ref
        w = pixels(row.w, pixel)
        d = pixels(row.d, pixel)
        t = pixels(row.t, pixel)
        # The pair's centre lies in the middle of the box.
        left1 = (self.width - d - w) // 2
        if row.configuration == "stripline":
            bottom1 = pixels(row.h1b, pixel)
            bottom2 = pixels(row.h2b, pixel)
            top = pixels(row.h1b + row.t + row.h1a, pixel)
            if top != pixels(row.h2b + row.t + row.h2a, pixel):
                raise ValueError("the two traces' distances give two plane spacings")
            self.dielectric_top = top
            self.height = top  # the upper plane closes the box
            self.upper_plane = True
        else:
            bottom1 = pixels(row.h1, pixel)
            bottom2 = pixels(row.h2, pixel)
            cover = pixels(row.cover, pixel) if row.cover is not None else 0
            self.dielectric_top = (max(bottom1, bottom2) + t + cover if cover
                                   else min(bottom1, bottom2))
            self.height = box * ref
            self.upper_plane = False
        self.traces = ((left1, bottom1, w, t), (left1 + d, bottom2, w, t))
        if left1 < 2 or left1 + d + w > self.width - 2 or max(bottom1, bottom2) + t >= self.height:
            raise ValueError("the pair does not fit in the box")

    def write(self, path, colours):
        """colours: the colour of trace 1 and of trace 2."""
        # The box is one pixel of ground on every side; the lower plane is its
        # bottom edge, y = 0, so heights above the plane start at y = 1.
        outer_h = self.height + 2

        def colour_at(x, y_top):
            y = outer_h - 2 - y_top  # 0 just above the lower plane's pixel
            if x == 0 or x == self.width + 1 or y < 0 or y >= self.height:
                return GREEN
            for (left, bottom, w, t), colour in zip(self.traces, colours):
                if left <= x - 1 < left + w and bottom <= y < bottom + t:
                    return colour
            return LAMINATE if y < self.dielectric_top else AIR

        write_bmp(path, self.width + 2, outer_h, colour_at)


LINE = re.compile(r"(\w+)=\s*([-+0-9.eE]+|\?+)")


def run_atlc(bitmap, er):
    """Solves one bitmap; the solver's named results from its last line."""
    done = subprocess.run(["atlc", "-s", "-S", "-c", f"{CUTOFF:g}", "-d", f"CACAFF={er:g}",
                           str(bitmap)],
                          capture_output=True, text=True, check=True)
    last = done.stdout.strip().splitlines()[-1]
    values = dict(LINE.findall(last))
    return {k: float(v) for k, v in values.items() if k != "VERSION" and not v.startswith("?")}


def solve(row, pixel, box):
    """The solver's results for one row (one coupler solve for a pair at one
    height, three two-conductor solves otherwise) and the solve's time."""
    drawing = Drawing(row, pixel, box)
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="velmorad-atlc-") as folder:
        bitmap = pathlib.Path(folder) / "pair.bmp"
        if row.symmetric():
            # Odd mode (+1 V, -1 V) and even mode (+1 V, +1 V) in one solve.
            drawing.write(bitmap, (RED, BLUE))
            solves = [run_atlc(bitmap, row.er)]
        else:
            # Each trace live with the other grounded, then both live; the
            # capacitance and vacuum capacitance matrices follow.
            solves = []
            for colours in ((RED, GREEN), (GREEN, RED), (RED, RED)):
                drawing.write(bitmap, colours)
                solves.append(run_atlc(bitmap, row.er))
    return solves, time.monotonic() - started


@dataclasses.dataclass(frozen=True)
class Figures:
    """What the table states of one solved pair."""
    kb: float  # saturated near-end coefficient, (Lm/L + Cm/C)/4
    lm_over_l: float
    cm_over_c: float
    er_eff_even: float = None  # pairs at one height only
    er_eff_odd: float = None
    far_end: float = None  # kf as an earlier table states it

    def kf(self):
        """The far-end coefficient: far-end noise = kf x one-way delay / rise time."""
        if self.far_end is not None:
            return self.far_end
        return (self.lm_over_l - self.cm_over_c) / 2


def figures(row, solves):
    if row.symmetric():
        return figures_from_modes(**{k: solves[0][k] for k in ("Zodd", "Zeven", "Er_odd",
                                                               "Er_even")})
    return figures_from_three(*solves, homogeneous=row.configuration == "stripline", er=row.er)


def figures_from_modes(Zodd, Zeven, Er_odd, Er_even):  # noqa: N803 (atlc's names)
    """Lm/L and Cm/C of a symmetric pair from its even and odd modes.

    Each mode's line has L = Z·sqrt(Er_eff)/c and C = sqrt(Er_eff)/(c·Z) per
    metre; even = self + mutual for L and self - mutual for C, odd the reverse.
    """
    l_even = Zeven * math.sqrt(Er_even) / SPEED_OF_LIGHT
    l_odd = Zodd * math.sqrt(Er_odd) / SPEED_OF_LIGHT
    c_even = math.sqrt(Er_even) / (SPEED_OF_LIGHT * Zeven)
    c_odd = math.sqrt(Er_odd) / (SPEED_OF_LIGHT * Zodd)
    inductive = (l_even - l_odd) / (l_even + l_odd)
    capacitive = (c_odd - c_even) / (c_odd + c_even)
    return Figures((inductive + capacitive) / 4, inductive, capacitive, Er_even, Er_odd)


def figures_from_three(first, second, both, homogeneous, er):
    """Cm/sqrt(C11·C22) and Lm/sqrt(L11·L22) from three solves.

    C11 and C22 are each trace's capacitance with the other grounded, and both
    live give C11 + C22 - 2·Cm. The inductance matrix is the inverse of the
    vacuum capacitance matrix (C0 = 1/(c²·L) of each solve) times 1/c², so its
    coupling Lm/sqrt(L11·L22) is C0m/sqrt(C0_11·C0_22). Capacitances come
    from the most precise figures printed: Zo has five digits, L and C four,
    Er three; in one dielectric Er is known exactly and C = sqrt(Er)/(c·Zo).
    """
    def coupling(c11, c22, c_both):
        return (c11 + c22 - c_both) / 2 / math.sqrt(c11 * c22)

    solves = (first, second, both)
    if homogeneous:
        loaded = [math.sqrt(er) / (SPEED_OF_LIGHT * s["Zo"]) for s in solves]
        vacuum = [c / er for c in loaded]
    else:
        loaded = [s["L"] / s["Zo"]**2 for s in solves]
        vacuum = [1 / (SPEED_OF_LIGHT**2 * s["L"]) for s in solves]
    capacitive = coupling(*loaded)
    inductive = coupling(*vacuum)
    return Figures((capacitive + inductive) / 4, inductive, capacitive)


def estimates(estimator, lines):
    """The CSV lines with the calc library's estimate and the ratio filled in."""
    done = subprocess.run([estimator], input="\n".join(lines) + "\n", capture_output=True,
                          text=True, check=True)
    return done.stdout


def atlc_version():
    done = subprocess.run(["atlc"], capture_output=True, text=True)
    found = re.search(r"atlc (\d[\d.]*)", done.stdout + done.stderr)
    return found.group(1) if found else "unknown"


def cost(row, pixel, box):
    """A solve's relative time: the pixels of the drawing, times the sweeps
    the solver needs (about the drawing's smaller side), times the solves."""
    drawing = Drawing(row, pixel, box)
    return (drawing.width * drawing.height * min(drawing.width, drawing.height)
            * (1 if row.symmetric() else 3))


def solve_key(row, pixel, box):
    return ",".join(row.cells()) + f"|{pixel:g}|{box}"


def run_parallel(jobs, work, record=None):
    """Runs (label, row, pixel, box) solves on jobs processes, the table's
    settings before the second pixels and each kind the quickest first, so
    that a run stopped early holds the most rows; each result is appended to
    `record` (JSON lines) as it comes, so that a stopped run loses none."""
    results = {}
    work = sorted(work, key=lambda w: ((w[2], w[3]) != table_setting(w[1]), cost(*w[1:])))
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(solve, row, pixel, box): (label, row, pixel, box)
                   for label, row, pixel, box in work}
        for count, future in enumerate(concurrent.futures.as_completed(futures), 1):
            label, row, pixel, box = futures[future]
            solves, seconds = future.result()
            f = figures(row, solves)
            results[label] = (f, seconds)
            if record:
                with open(record, "a") as out:
                    out.write(json.dumps({"key": solve_key(row, pixel, box), "solves": solves,
                                          "seconds": round(seconds, 1),
                                          "solved": datetime.date.today().isoformat()}) + "\n")
            print(f"[{count}/{len(work)}] {label}: {row.configuration} w={row.w:g} er={row.er:g} "
                  f"D/H={row.d / row.reference_height():g} pixel={pixel:g} box={box}: "
                  f"Kb={f.kb:.5g} ({seconds:.1f} s)", flush=True)
    return results


def recorded(record):
    """The solves a record holds, by key."""
    found = {}
    if record and os.path.exists(record):
        with open(record) as f:
            for line in f:
                entry = json.loads(line)
                found[entry["key"]] = entry
    return found


def figures_of(row, entry):
    """A recorded solve's figures: from the solver's output, or as an earlier
    table states them (--seed)."""
    if "figures" in entry:
        return Figures(**entry["figures"])
    return figures(row, entry["solves"])


CONVERGENCE = re.compile(r"Kb ([0-9.eE+-]+) at pixel ([0-9.]+) mil, enclosure (\d+) H")


def seed(table, record, rows):
    """Appends to the record the rows of an earlier table and the Kb of its
    convergence lines that the record lacks, as the table states them: its
    figures stand for solves of the same rows at the same settings."""
    text = pathlib.Path(table).read_text().splitlines()
    solved = next((line.split()[2].rstrip(".") for line in text
                   if line.startswith("# Solved ")), "unknown")
    by_cells = {",".join(row.cells()): row for row in rows}
    done = recorded(record)
    entries = []

    def add(row, pixel, box, **figures):
        key = solve_key(row, pixel, box)
        held = done.get(key)
        # A convergence line's Kb alone gives way to the table row's figures.
        if held is None or ("solves" not in held and held["figures"]["lm_over_l"] is None
                            and figures["lm_over_l"] is not None):
            done[key] = {"figures": figures}
            entries.append({"key": key, "figures": figures, "solved": solved,
                            "from": table})

    header = next(i for i, line in enumerate(text) if line.startswith("configuration,"))
    for line in text[header + 1:]:
        cells = line.split(",")
        row = by_cells[",".join(cells[:12])]
        number = dict(zip(text[header].split(","), cells))

        def value(name):
            return float(number[name]) if number[name] else None
        add(row, *table_setting(row), kb=value("kb_field"), lm_over_l=value("lm_over_l"),
            cm_over_c=value("cm_over_c"), er_eff_even=value("er_eff_even"),
            er_eff_odd=value("er_eff_odd"), far_end=value("kf_field"))
    for line in text:
        if line.startswith("# Convergence, "):
            cells, checks = line[len("# Convergence, "):].split(": ", 1)
            for kb, pixel, box in CONVERGENCE.findall(checks):
                add(by_cells[cells], float(pixel), int(box), kb=float(kb),
                    lm_over_l=None, cm_over_c=None)
    pathlib.Path(record).parent.mkdir(parents=True, exist_ok=True)
    with open(record, "a") as out:
        for entry in entries:
            out.write(json.dumps(entry) + "\n")
    return len(entries)


def converge(rows, indices, jobs, record, pixel_factors, boxes):
    """Kb of the chosen rows at other pixels (the table's times each factor)
    and in other boxes, each solve recorded; prints every recorded setting."""
    done = recorded(record)
    work = []
    for i in indices:
        row = rows[i]
        pixel, box = table_setting(row)
        settings = [(pixel * f, box) for f in pixel_factors] + [(pixel, b) for b in boxes]
        for p, b in settings:
            try:
                Drawing(row, p, b)
            except ValueError:
                continue
            if solve_key(row, p, b) not in done:
                work.append((f"row {i} pixel {p:g} box {b}", row, p, b))
    pathlib.Path(record).parent.mkdir(parents=True, exist_ok=True)
    run_parallel(jobs, work, record)
    done = recorded(record)
    for i in indices:
        for line in convergence_lines(rows[i], done):
            print(f"row {i}: {line}")


def settings_recorded(row, done):
    """(pixel, box, Kb) of each solve of a row the record holds."""
    prefix = ",".join(row.cells()) + "|"
    found = []
    for key, entry in done.items():
        if key.startswith(prefix):
            pixel, box = key[len(prefix):].split("|")
            found.append((float(pixel), int(box), figures_of(row, entry).kb))
    return found


def convergence_lines(row, done):
    """Kb of a row at each pixel and box the record holds beyond the table's
    two pixels, the table's first."""
    found = settings_recorded(row, done)
    table = table_setting(row)
    usual = {table} | ({second_setting(row)} if close_spacing(row) else set())
    if {(p, b) for p, b, _ in found} <= usual:
        return []
    found.sort(key=lambda f: ((f[0], f[1]) != table, f[1], -f[0]))
    return ["; ".join(f"Kb {kb:.5g} at pixel {p:g} mil, enclosure {b} H"
                      + (" (the table's)" if (p, b) == table else "") for p, b, kb in found)]


def limit_of(row, done):
    """(kb_limit, kb_uncertainty) of a close pair whose two pixels the record
    holds, else None."""
    if not close_spacing(row):
        return None
    table, second = table_setting(row), second_setting(row)
    kb_at = {}
    for setting in (table, second):
        entry = done.get(solve_key(row, *setting))
        if entry is None:
            return None
        kb_at[setting[0]] = figures_of(row, entry).kb
    return grid_limit(kb_at, min(kb_at), max(kb_at))


def pixel_lines(rows):
    """How each cross-section was drawn, and the rows drawn on pixels of
    their own."""
    lines = ["# Pixel and enclosure per cross-section (the enclosure a grounded box of N times"
             " the lower trace's height above its plane, as wide as high; stripline: as wide,"
             " closed by the two planes):"]
    for c in DEFAULT_PIXEL:
        wide = (f", from D/H = {WIDE_SPACING} on {WIDE_BOX[c]} H"
                if WIDE_BOX[c] != DEFAULT_BOX[c] else "")
        own = sorted({(r.pixel, r.t, r.reference_height()) for r in rows
                      if r.configuration == c and r.pixel})
        others = "".join(f"; {p:g} mil for {t:g} mil copper at H {h:g} mil" for p, t, h in own)
        lines.append(f"#   {c}: pixel {DEFAULT_PIXEL[c]:g} mil{others}, enclosure"
                     f" {DEFAULT_BOX[c]} H{wide}")
    return lines


def impedance_lines(rows, found, done):
    """Each trace's impedance on its own, as near as the solves give it: the
    solver's Zo = sqrt(Zodd*Zeven) of the widest pair at one height of each
    series solved from the solver's output, where the pair is 4 H or more
    apart (Zo differs from the lone trace's by about Kb squared)."""
    widest = {}
    for i in found:
        row = rows[i]
        entry = done[solve_key(row, *table_setting(row))]
        if not row.symmetric() or "solves" not in entry or row.d < 4 * row.reference_height():
            continue
        series = dataclasses.replace(row, d=0, pixel=None)
        if series not in widest or row.d > widest[series][0].d:
            widest[series] = (row, entry["solves"][0]["Zo"])
    return [f"# Impedance of one trace (Zo of its pair at D = {row.d:g} mil):"
            f" {','.join(row.cells()[:11])}: {zo:.1f} ohm" for row, zo in widest.values()]


def table_lines(rows, found, left_out, not_solved, done):
    """The table's comment lines, header and rows, estimate and ratio to be filled in."""
    dates = sorted({entry.get("solved", "unknown") for entry in done.values()})
    lines = [f"# Field solver: atlc {atlc_version()} (atlc -s -S, dielectric by colour with -d)."]
    lines += pixel_lines(rows)
    lines.append(f"# atlc convergence cutoff -c {CUTOFF:g}.")
    lines += [
        f"# Copper thickness t_mil ({COPPER_MIL:g} mil unless stated); laminate below the"
        " traces (microstrip), up to cover_mil above the higher trace (embedded microstrip) or"
        " between the planes (stripline); air elsewhere.",
        "# kb_field is the saturated backward (near-end) crosstalk Kb = (Lm/L + Cm/C)/4:"
        " for a pair at one height from one coupler solve (Zodd, Zeven, Er_odd,"
        " Er_even; L = Z*sqrt(Er)/c, C = sqrt(Er)/(c*Z) of each mode); for a pair at two"
        " heights from three two-conductor solves (each trace live with the other"
        " grounded, then both live) as (Cm/sqrt(C11*C22) + Lm/sqrt(L11*L22))/4.",
        "# estimate is the program's coefficient for the row's entries, unterminated,"
        " with the delay ratio 1; ratio = estimate / kb_field.",
        "# er_eff_even and er_eff_odd are the solver's effective permittivities of the"
        " even and odd modes (pairs at one height; empty for pairs at two heights);"
        " lm_over_l and cm_over_c are Lm/L and Cm/C (Lm/sqrt(L11*L22) and"
        " Cm/sqrt(C11*C22) at two heights); kf_field = (lm_over_l - cm_over_c)/2 is the"
        " far-end coefficient: far-end noise = kf_field * one-way delay / rise time while"
        " the rise time exceeds the difference of the two modes' delays.",
        "# kb_limit and kb_uncertainty: pairs closer than twice their width (d_mil < 2 w_mil)"
        " are solved on a second pixel, twice the table's where the row's lengths are whole"
        " numbers of it, else half; kb_limit = Kb(fine) + (Kb(fine) - Kb(coarse)), Kb on an"
        " infinitely fine grid for an error of first order in the pixel, and kb_uncertainty"
        " = |Kb(fine) - Kb(coarse)| / 3, which holds the limits of the orders 0.9 to 1.3 that"
        " the convergence lines below show. Empty for wider spacings.",
        f"# Solved {' and '.join(dates)}.",
    ]
    for i in found:
        lines += [f"# Convergence, {','.join(rows[i].cells())}: {line}"
                  for line in convergence_lines(rows[i], done)]
    lines += impedance_lines(rows, found, done)
    if left_out:
        lines.append(f"# Left out, as Kb is below {KB_FLOOR:g}, where the solver's printed"
                     " impedances no longer resolve it to 5 %: " + "; ".join(
                         ",".join(rows[i].cells()) for i in left_out))
    if not_solved:
        lines.append("# Not solved (the run was stopped before these finished): " + "; ".join(
            ",".join(rows[i].cells()) for i in not_solved))
    lines.append(HEADER)
    for i, f in found.items():
        if i in left_out:
            continue
        text = ["" if v is None else f"{v:.5g}" for v in (f.er_eff_even, f.er_eff_odd,
                                                         f.lm_over_l, f.cm_over_c)]
        kf = round(f.kf(), 6)
        limit = limit_of(rows[i], done)
        corrected = [f"{v:.5g}" for v in limit] if limit else ["", ""]
        lines.append(",".join(rows[i].cells() + [f"{f.kb:.5g}", "", ""] + text
                              + [f"{kf + 0.0:g}"] + corrected))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--estimator", help="the built velmorad_accuracy_estimate (needed "
                        "unless listing rows, seeding or checking convergence)")
    parser.add_argument("--out", default="docs/accuracy/field-solver.csv")
    parser.add_argument("--record", default="build/accuracy/solves.jsonl",
                        help="the solver's results, one line a solve, appended as they "
                        "come; rows found there are not solved again")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("--rows", help="comma-separated row numbers to solve again (counted "
                        "from 0, as --list shows them); printed, not written")
    parser.add_argument("--no-solve", action="store_true", help="write the table from the "
                        "recorded solves alone, listing the rows not yet solved")
    parser.add_argument("--again", help="comma-separated row numbers solved again at the "
                        "table's settings and recorded, also where the record holds them; the "
                        "table takes each row's latest solve")
    parser.add_argument("--seed", metavar="TABLE", help="add to the record the rows and "
                        "convergence checks of an earlier table, as it states them, and stop")
    parser.add_argument("--converge", help="comma-separated row numbers for the convergence "
                        "check, solved at other pixels and in other enclosures and recorded; "
                        "the table lists what the record holds")
    parser.add_argument("--pixel-factors", default="2,0.5",
                        help="--converge: the pixels tried, as factors of the table's")
    parser.add_argument("--boxes", default="14,35,70,100",
                        help="--converge: the enclosures tried, in reference heights")
    parser.add_argument("--list", action="store_true", help="list the rows and stop")
    args = parser.parse_args()

    rows = study_rows()
    if args.list:
        for i, row in enumerate(rows):
            print(i, ",".join(row.cells()))
        return 0
    if args.seed:
        print(f"{seed(args.seed, args.record, rows)} solves added to {args.record}")
        return 0
    if args.converge:
        converge(rows, [int(i) for i in args.converge.split(",")], args.jobs, args.record,
                 [float(f) for f in args.pixel_factors.split(",") if f],
                 [int(b) for b in args.boxes.split(",") if b])
        return 0
    if not args.estimator:
        parser.error("--estimator is needed for the program's estimates")
    if args.rows:
        chosen = [int(i) for i in args.rows.split(",")]
        results = run_parallel(args.jobs, [(i, rows[i], *table_setting(rows[i]))
                                           for i in chosen])
        found = {i: results[i][0] for i in chosen}
        sys.stdout.write(estimates(args.estimator, [HEADER] + table_lines(rows, found, [], [], {})
                                   [-len(found):]))
        return 0
    done = recorded(args.record)
    settings = {i: [table_setting(row)] + ([second_setting(row)] if close_spacing(row) else [])
                for i, row in enumerate(rows)}
    again = {int(i) for i in args.again.split(",")} if args.again else set()
    work = [(f"row {i} pixel {p:g} box {b}", rows[i], p, b) for i in settings
            for p, b in settings[i] if solve_key(rows[i], p, b) not in done
            or (i in again and (p, b) == table_setting(rows[i]))]
    if work and not args.no_solve:
        pathlib.Path(args.record).parent.mkdir(parents=True, exist_ok=True)
        started = time.monotonic()
        run_parallel(args.jobs, work, args.record)
        print(f"{len(work)} solves in {time.monotonic() - started:.0f} s on {args.jobs} processes")
        done = recorded(args.record)
    found = {i: figures_of(row, done[k]) for i, row in enumerate(rows)
             if (k := solve_key(row, *table_setting(row))) in done}
    left_out = [i for i, f in found.items() if f.kb < KB_FLOOR]
    not_solved = [i for i in range(len(rows)) if i not in found]
    text = estimates(args.estimator, table_lines(rows, found, left_out, not_solved, done))
    pathlib.Path(args.out).write_text(text)
    print(f"wrote {args.out}" + (f"; {len(not_solved)} rows not solved" if not_solved else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
