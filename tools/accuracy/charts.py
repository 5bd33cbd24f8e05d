#!/usr/bin/python3
"""Draws the help document's accuracy charts from the field-solver table.

One SVG per cross-section, for the boards of the first study (H = 7 mil,
1 oz copper, Er 4.3 and 3.0; stripline centred, or the pair at two heights):
above, the field solver's near-end coefficient and the program's estimate
against D/H; below, their ratio with the band of +-20 %. The rows of other
copper, Er, heights and offsets are the help's form's and its figures'. Needs python3-matplotlib (Debian). The output is the same bytes on
every run, so that the committed charts can be checked against the table:

    tools/accuracy/charts.py [--csv docs/accuracy/field-solver.csv] [--out docs/help]
"""

import argparse
import csv
import pathlib
import sys

TITLES = {
    "microstrip": "Microstrip",
    "embedded_microstrip": "Embedded microstrip",
    "stripline": "Stripline",
}


def chart_name(configuration):
    return f"accuracy-{configuration.replace('_', '-')}.svg"


def number(text):
    return float(text) if text else None


def reference_height(row):
    """The H of D/H: the lower trace's distance to the plane below it."""
    if row["configuration"] == "stripline":
        return number(row["h1b_mil"])
    return min(number(row["h1_mil"]), number(row["h2_mil"]))


def series_label(row):
    """What tells one set of rows of a cross-section from another."""
    w = f"w {row['w_mil']}"
    er = f"Er {row['er']}"
    configuration = row["configuration"]
    if configuration == "microstrip":
        return f"{w} mil, {er}"
    if configuration == "embedded_microstrip":
        return f"{w}, H1 {row['h1_mil']}, H2 {row['h2_mil']} mil, {er}"
    return f"{w}, {stripline_heights(row)}, {er}"


def stripline_heights(row):
    """A stripline pair's distances to the planes, upper then lower."""
    if row["h1a_mil"] == row["h2a_mil"] and row["h1b_mil"] == row["h2b_mil"]:
        return f"both {row['h1a_mil']}/{row['h1b_mil']} mil"
    return (f"{row['h1a_mil']}/{row['h1b_mil']} and {row['h2a_mil']}/{row['h2b_mil']} mil")


def read_table(path):
    with open(path, newline="") as f:
        lines = [line for line in f if not line.startswith("#")]
    return list(csv.DictReader(lines))


def charted(row):
    """The boards of the first study, which the charts show."""
    if row["t_mil"] != "1.4" or reference_height(row) != 7 or row["er"] not in ("4.3", "3"):
        return False
    if row["configuration"] == "stripline":
        one_layer = row["h1b_mil"] == row["h2b_mil"]
        return row["h1a_mil"] == row["h1b_mil"] or not one_layer
    return True


def heights_label(row):
    """The entries that the estimate reads besides D (and Er, which it does not
    use once the delay ratio is 1)."""
    configuration = row["configuration"]
    if configuration == "microstrip":
        return "every width and Er"
    if configuration == "embedded_microstrip":
        return f"H1 {row['h1_mil']}, H2 {row['h2_mil']} mil, every width and Er"
    return f"{stripline_heights(row)}, every width and Er"


# Each series has its own marker and line style as well as its colour, so
# that a grey print tells them apart; markers alternate filled and open, the
# open ones larger, so that a series lying on another stays visible.
MARKERS = ("o", "s", "^", "D", "v", "P", "X", "*", "h")
LINE_STYLES = ("-", "--", "-.", ":", (0, (5, 1, 1, 1)), (0, (3, 1, 1, 1, 1, 1)),
               (0, (1, 1)), (0, (6, 2)), (0, (4, 1, 4, 3)))
# Dark colours only, each of them plain in a grey print as well.
COLOURS = ("#1f4e9c", "#b2261c", "#1e6e30", "#6a2c8e", "#8a4b10", "#a3156f", "#0d6565",
           "#4d4d4d", "#6b5a00")
# Text sizes in points; the chart is drawn at the width the help page shows
# it, so they stay this size on a page 420 px wide.
FONT_SIZE = 10.5
LEGEND_SIZE = 10
PLOTS_HEIGHT = 7.0  # inches, the two plots with their titles and labels


def series_style(index, colour):
    filled = index % 2 == 0
    return {"color": colour, "marker": MARKERS[index % len(MARKERS)],
            "linestyle": LINE_STYLES[index % len(LINE_STYLES)],
            "markersize": 4.5 if filled else 7, "linewidth": 1.2,
            "markerfacecolor": colour if filled else "none", "markeredgewidth": 1.1}


def draw(pyplot, ticker, configuration, rows, out):
    def d_over_h(row):
        return number(row["d_mil"]) / reference_height(row)

    def order(row):  # the legend's: by width, then heights, Er from high to low
        return (number(row["w_mil"]), number(row["h2_mil"] or row["h1a_mil"]),
                -number(row["er"]), d_over_h(row))

    series = {}
    for row in sorted(rows, key=order):
        series.setdefault(series_label(row), []).append(row)
    figure, (values, ratios) = pyplot.subplots(
        2, 1, figsize=(5.1, PLOTS_HEIGHT), sharex=True, gridspec_kw={"height_ratios": [1, 1]})
    colours = COLOURS
    # The estimate depends on the heights and D alone: one curve for each set
    # of heights, black, without markers, its dashes long.
    estimates = {}
    for index, (label, members) in enumerate(series.items()):
        style = series_style(index, colours[index % len(colours)])
        x = [d_over_h(r) for r in members]
        values.plot(x, [number(r["kb_field"]) for r in members], label=f"solver, {label}",
                    **style)
        ratios.plot(x, [number(r["ratio"]) for r in members], **style)
        for r in members:
            estimates.setdefault(heights_label(r), {})[d_over_h(r)] = number(r["estimate"])
    estimate_styles = ((0, (8, 3)), (0, (8, 2, 2, 2)), (0, (2, 2)))
    for dashes, (label, points) in zip(estimate_styles, estimates.items()):
        x = sorted(points)
        values.plot(x, [points[v] for v in x], color="black", linestyle=dashes,
                    linewidth=2.2, label=f"estimate, {label}")
    values.set_yscale("log")
    values.set_ylabel("near-end coefficient Kb")
    values.set_title(f"{TITLES[configuration]}: estimate and field solver")
    values.grid(True, which="both", linewidth=0.4, alpha=0.5)
    # The band is edged by lines as well, which stay plain in a grey print.
    band = ratios.axhspan(0.8, 1.2, facecolor="#b7dcb7", edgecolor="#1e6e30", linewidth=0.8,
                          linestyle="--", label="band: estimate within \u00b120 % of the solver")
    ratios.axhline(1, color="black", linewidth=0.8)
    ratios.set_yscale("log")
    low, high = ratios.get_ylim()
    # Over more than a decade and a half the labels 1.5 and 3 would crowd
    # their neighbours.
    ticks = ((0.5, 0.7, 1, 1.5, 2, 3, 5, 10, 20, 50, 100) if high / low < 30
             else (0.5, 1, 2, 5, 10, 20, 50, 100))
    ratios.yaxis.set_major_locator(ticker.FixedLocator([t for t in ticks if low <= t <= high]))
    ratios.yaxis.set_major_formatter(ticker.FuncFormatter(lambda v, _: f"{v:g}"))
    ratios.yaxis.set_minor_formatter(ticker.NullFormatter())
    ratios.set_ylabel("estimate / solver\n(above 1: the estimate is higher)")
    ratios.set_xlabel("D / H (H: the lower trace's height above its plane)")
    ratios.grid(True, which="both", linewidth=0.4, alpha=0.5)
    handles, labels = values.get_legend_handles_labels()
    handles.append(band)
    labels.append(band.get_label())
    figure.legend(handles, labels, loc="lower center", ncol=1, fontsize=LEGEND_SIZE,
                  frameon=False, handlelength=3.2)
    # The legend stands below the plots, one line an entry: the figure grows
    # by its height, and the plots keep theirs.
    legend_height = LEGEND_SIZE * 1.5 / 72 * len(labels) + 0.15
    figure.set_figheight(PLOTS_HEIGHT + legend_height)
    figure.tight_layout(rect=(0, legend_height / (PLOTS_HEIGHT + legend_height), 1, 1))
    figure.savefig(out / chart_name(configuration), format="svg", metadata={"Date": None})
    pyplot.close(figure)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--csv", default="docs/accuracy/field-solver.csv")
    parser.add_argument("--out", default="docs/help")
    args = parser.parse_args()
    import matplotlib
    matplotlib.use("svg")
    matplotlib.rcParams["svg.hashsalt"] = "velmorad-accuracy"
    # Text stays text, in the help page's fonts, as sharp as the page's own.
    matplotlib.rcParams["svg.fonttype"] = "none"
    matplotlib.rcParams["font.family"] = ["sans-serif"]
    matplotlib.rcParams["font.sans-serif"] = ["DejaVu Sans", "Segoe UI", "Arial", "Helvetica"]
    matplotlib.rcParams["font.size"] = FONT_SIZE
    from matplotlib import pyplot, ticker

    rows = read_table(args.csv)
    out = pathlib.Path(args.out)
    for configuration in TITLES:
        members = [r for r in rows if r["configuration"] == configuration and charted(r)]
        if not members:
            print(f"charts.py: no {configuration} rows in {args.csv}", file=sys.stderr)
            return 1
        draw(pyplot, ticker, configuration, members, out)
        print(f"wrote {out / chart_name(configuration)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
