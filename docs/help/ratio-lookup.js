// The field solver's ratio for the reader's own traces, looked up in the
// accuracy study's table (docs/accuracy/field-solver.csv, whose rows the
// build copies into study-rows.js beside this file).
//
// Kb is scale-free: a pair drawn twice as large couples the same. So every
// length is taken over the reference height H (microstrip H, embedded the
// lower trace's H1, stripline the distance to the nearer plane), and the
// ratio estimate / solver is interpolated in the study's parameters one at
// a time, outermost first: the cross-section's shape, the copper t/H, Er,
// the width W/H and, within one series of rows, the spacing D/H. Where a
// parameter lies beyond the rows solved for the others' values, the answer
// names it instead.
"use strict";

const velmoradRatio = (function () {
    // An entry this close (relative) to a solved value counts as that value.
    const SAME = 1e-6;

    const NAMES = {
        shape: "the height difference (H2 \u2212 H1) / H1",
        layers: "the traces' layers between the planes",
        offset: "the distance to the farther plane over that to the nearer",
        t: "the copper t / H",
        er: "Er",
        w: "the width W / H",
        d: "the spacing D / H",
    };

    // The parameters interpolated, outermost first. In stripline's one
    // dielectric Kb does not depend on Er, which is only kept within the
    // range the study solved.
    const DIMENSIONS = {
        microstrip: ["t", "er", "w"],
        embedded_microstrip: ["shape", "t", "er", "w"],
        stripline: ["layers", "offset", "t", "w"],
    };

    function number(text) {
        return text === undefined || text === "" ? null : Number(text);
    }

    function same(a, b) {
        if (typeof a === "string" || typeof b === "string") {
            return a === b;
        }
        return Math.abs(a - b) <= SAME * Math.max(Math.abs(a), Math.abs(b));
    }

    // A stripline pair as the solver sees it: mirrored top to bottom or
    // with its traces exchanged it is the same pair, so of the four ways to
    // write it the one whose trace 1 lies nearest the lower plane is taken.
    function canonicalStripline(h1a, h1b, h2a, h2b) {
        const ways = [
            [h1a, h1b, h2a, h2b],
            [h1b, h1a, h2b, h2a],
            [h2a, h2b, h1a, h1b],
            [h2b, h2a, h1b, h1a],
        ];
        ways.sort((x, y) => x[1] - y[1] || x[0] - y[0]);
        return ways[0];
    }

    // The parameters of a geometry: lengths in mils, each height as the
    // configuration's entries have it. Returns null where the geometry is
    // no pair the study could solve, with the reason in `problem`.
    function place(geometry) {
        const { configuration, w, t, d, er } = geometry;
        let h;
        let oneLayer = true;
        const p = { er: er };
        if (configuration === "microstrip") {
            h = geometry.h;
        } else if (configuration === "embedded_microstrip") {
            h = Math.min(geometry.h1, geometry.h2);
            p.shape = Math.abs(geometry.h2 - geometry.h1) / h;
            oneLayer = p.shape === 0;
        } else if (configuration === "stripline") {
            const [h1a, h1b, h2a, h2b] = canonicalStripline(
                geometry.h1a,
                geometry.h1b,
                geometry.h2a,
                geometry.h2b,
            );
            if (h1a + h1b !== h2a + h2b) {
                return { problem: "H1a + H1b and H2a + H2b differ, but the planes are one distance apart" };
            }
            h = h1b;
            oneLayer = h1b === h2b;
            p.offset = h1a / h1b;
            p.layers = oneLayer ? "one" : `two, H2b/H1b ${(h2b / h1b).toFixed(3)}`;
        } else {
            return { problem: `no configuration "${configuration}"` };
        }
        if (oneLayer && d <= w) {
            return { problem: "the traces overlap: on one layer D must be more than W" };
        }
        p.w = w / h;
        p.t = t / h;
        p.d = d / h;
        return { place: p };
    }

    // The study's rows, each with its place, the ratio estimate / solver
    // (against Kb on an infinitely fine grid where the row has it) and the
    // ratio's relative uncertainty from the grid: its own, or for a row
    // spaced 2 W or more, the grid correction of its series' widest row on
    // two pixels (less is left at wider spacing); null where neither exists.
    function parseTable(text) {
        const lines = text.split(/\r?\n/).filter((line) => line !== "" && !line.startsWith("#"));
        const names = lines[0].split(",");
        const rows = lines.slice(1).map((line) => {
            const cells = line.split(",");
            const row = {};
            names.forEach((name, i) => {
                row[name] = cells[i];
            });
            const geometry = {
                configuration: row.configuration,
                w: number(row.w_mil),
                t: number(row.t_mil),
                d: number(row.d_mil),
                er: number(row.er),
                h: number(row.h1_mil),
                h1: number(row.h1_mil),
                h2: number(row.h2_mil),
                h1a: number(row.h1a_mil),
                h1b: number(row.h1b_mil),
                h2a: number(row.h2a_mil),
                h2b: number(row.h2b_mil),
            };
            const limit = number(row.kb_limit);
            const estimate = number(row.estimate);
            return {
                cells: row,
                place: place(geometry).place,
                ratio: estimate / (limit === null ? number(row.kb_field) : limit),
                uncertainty: limit === null ? null : number(row.kb_uncertainty) / limit,
                correction: limit === null ? null : Math.abs(limit - number(row.kb_field)) / limit,
            };
        });
        const series = new Map();
        for (const row of rows) {
            const key = [row.cells.configuration]
                .concat(DIMENSIONS[row.cells.configuration].map((dim) => row.place[dim]))
                .join("|");
            if (!series.has(key)) {
                series.set(key, []);
            }
            series.get(key).push(row);
        }
        for (const members of series.values()) {
            const widest = members
                .filter((row) => row.correction !== null)
                .sort((a, b) => b.place.d - a.place.d)[0];
            for (const row of members) {
                if (row.uncertainty === null && widest && row.place.d > widest.place.d) {
                    row.uncertainty = widest.correction;
                }
            }
        }
        return rows;
    }

    function outside(dim, value, values, fixed) {
        return { outside: { parameter: dim, name: NAMES[dim], value: value, solved: values, at: fixed } };
    }

    // Linear interpolation of the ratio's logarithm between two answers.
    function between(low, high, fraction) {
        const uncertain = [low.uncertainty, high.uncertainty];
        return {
            ratio: Math.exp((1 - fraction) * Math.log(low.ratio) + fraction * Math.log(high.ratio)),
            uncertainty: uncertain.includes(null) ? null : Math.max(...uncertain),
            rows: low.rows.concat(high.rows.filter((row) => !low.rows.includes(row))),
        };
    }

    // Rows at one place (stripline's on two values of Er) count as one, the
    // geometric mean of their ratios.
    function atOnePlace(rows) {
        const uncertain = rows.map((row) => row.uncertainty);
        return {
            ratio: Math.exp(rows.reduce((sum, row) => sum + Math.log(row.ratio), 0) / rows.length),
            uncertainty: uncertain.includes(null) ? null : Math.max(...uncertain),
            rows: rows,
        };
    }

    function alongSpacing(members, d, fixed) {
        const spacings = [...new Set(members.map((row) => row.place.d))].sort((a, b) => a - b);
        const at = (spacing) => atOnePlace(members.filter((row) => row.place.d === spacing));
        const match = spacings.find((spacing) => same(spacing, d));
        if (match !== undefined) {
            return at(match);
        }
        const high = spacings.findIndex((spacing) => spacing > d);
        if (high <= 0) {
            return outside("d", d, spacings, fixed);
        }
        const [a, b] = [spacings[high - 1], spacings[high]];
        return between(at(a), at(b), (Math.log(d) - Math.log(a)) / (Math.log(b) - Math.log(a)));
    }

    // Interpolation in dims, outermost first: at a solved value of the
    // first, or between the nearest solved values on either side at which
    // the others can be interpolated in turn. The failure of the nearest
    // attempt is the answer where none succeeds.
    function within(members, dims, p, fixed) {
        if (dims.length === 0) {
            return alongSpacing(members, p.d, fixed);
        }
        const [dim, ...rest] = dims;
        const values = [...new Set(members.map((row) => row.place[dim]))].sort((a, b) =>
            typeof a === "string" ? a.localeCompare(b) : a - b,
        );
        const at = (value) =>
            within(
                members.filter((row) => same(row.place[dim], value)),
                rest,
                p,
                fixed.concat([{ parameter: dim, name: NAMES[dim], value: value }]),
            );
        const attempts = [];
        const match = values.find((value) => same(value, p[dim]));
        if (match !== undefined) {
            attempts.push([match]);
        }
        if (typeof p[dim] === "number") {
            const lows = values.filter((value) => value < p[dim] && !same(value, p[dim])).reverse();
            const highs = values.filter((value) => value > p[dim] && !same(value, p[dim]));
            const pairs = [];
            lows.forEach((low, i) => highs.forEach((high, j) => pairs.push({ low, high, rank: i + j })));
            pairs.sort((a, b) => a.rank - b.rank);
            attempts.push(...pairs.map((pair) => [pair.low, pair.high]));
        }
        let first = null;
        for (const attempt of attempts) {
            const found = attempt.map(at);
            const failed = found.find((answer) => answer.outside);
            if (!failed) {
                return found.length === 1
                    ? found[0]
                    : between(found[0], found[1], (p[dim] - attempt[0]) / (attempt[1] - attempt[0]));
            }
            first = first || failed;
        }
        return first || outside(dim, p[dim], values, fixed);
    }

    // The answer for a geometry (see place): { ratio, uncertainty (relative,
    // or null where the grid's error was not measured), rows } or
    // { outside: { parameter, name, value, solved, at } } or { problem }.
    function lookup(rows, geometry) {
        const placed = place(geometry);
        if (placed.problem) {
            return { problem: placed.problem };
        }
        const p = placed.place;
        const members = rows.filter((row) => row.cells.configuration === geometry.configuration);
        if (geometry.configuration === "stripline") {
            const ers = members.map((row) => row.place.er);
            const [low, high] = [Math.min(...ers), Math.max(...ers)];
            if (p.er < low * (1 - SAME) || p.er > high * (1 + SAME)) {
                return outside("er", p.er, [low, high], []);
            }
        }
        return within(members, DIMENSIONS[geometry.configuration], p, []);
    }

    return { parseTable, lookup, place, NAMES };
})();

if (typeof module !== "undefined") {
    module.exports = velmoradRatio;
}
