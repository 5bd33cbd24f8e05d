// The help page's ratio lookup against the accuracy study's table: each
// solved row answers with its own ratio, points between rows with ratios
// between theirs, and points beyond the rows name the entry that lies
// outside.
//   nodejs ratio_lookup_test.js SOURCE_DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");

const source = process.argv[2];
const ratio = require(path.resolve(source, "docs/help/ratio-lookup.js"));
const rows = ratio.parseTable(
    fs.readFileSync(path.join(source, "docs/accuracy/field-solver.csv"), "utf8"),
);
const failures = [];

function check(name, test) {
    try {
        test();
    } catch (error) {
        failures.push(`${name}: ${error.message}`);
    }
}

function number(text) {
    return text === "" ? null : Number(text);
}

// A row's entries as the form passes them.
function geometryOf(cells, scale = 1) {
    const length = (name) => (cells[name] === "" ? null : scale * Number(cells[name]));
    return {
        configuration: cells.configuration,
        w: length("w_mil"),
        t: length("t_mil"),
        d: length("d_mil"),
        er: Number(cells.er),
        h: length("h1_mil"),
        h1: length("h1_mil"),
        h2: length("h2_mil"),
        h1a: length("h1a_mil"),
        h1b: length("h1b_mil"),
        h2a: length("h2a_mil"),
        h2b: length("h2b_mil"),
    };
}

// The ratio a row states: the estimate over Kb on an infinitely fine grid
// where the row has it, else over the table's Kb.
function statedRatio(cells) {
    const limit = number(cells.kb_limit);
    return Number(cells.estimate) / (limit === null ? Number(cells.kb_field) : limit);
}

function near(actual, expected, what) {
    assert.ok(Math.abs(actual - expected) <= 1e-9 * Math.abs(expected), `${what}: ${actual}, not ${expected}`);
}

function cellsOf(found) {
    assert.ok(!found.outside && !found.problem, JSON.stringify(found.outside || found.problem));
    return found.rows.map((row) => row.cells);
}

// Rows that stand at one place: stripline's pairs on two values of Er.
function samePlace(cells) {
    const key = (c) =>
        [c.configuration, c.w_mil, c.t_mil, c.h1_mil, c.h2_mil, c.h1a_mil, c.h1b_mil, c.h2a_mil,
            c.h2b_mil, c.d_mil, c.configuration === "stripline" ? "" : c.er].join();
    return rows.map((row) => row.cells).filter((other) => key(other) === key(cells));
}

assert.ok(rows.length > 0, "the table has rows");

// Every solved row, as entered, at twice its size, and stripline mirrored
// top to bottom, answers with its own ratio from itself alone.
for (const row of rows) {
    const cells = row.cells;
    const name = Object.values(cells).slice(0, 12).join(",");
    const group = samePlace(cells);
    const expected = Math.exp(group.reduce((sum, c) => sum + Math.log(statedRatio(c)), 0) / group.length);
    const variants = [geometryOf(cells), geometryOf(cells, 2)];
    if (cells.configuration === "stripline") {
        const g = geometryOf(cells);
        variants.push({ ...g, h1a: g.h1b, h1b: g.h1a, h2a: g.h2b, h2b: g.h2a });
    }
    variants.forEach((geometry, index) => {
        check(`solved row ${name} (variant ${index})`, () => {
            const found = ratio.lookup(rows, geometry);
            assert.deepEqual(cellsOf(found), group);
            near(found.ratio, expected, "ratio");
        });
    });
}

function find(configuration, properties) {
    return rows.filter(
        (row) =>
            row.cells.configuration === configuration &&
            Object.entries(properties).every(([name, value]) => row.cells[name] === value),
    );
}

function one(configuration, properties) {
    const found = find(configuration, properties);
    assert.equal(found.length, 1, `one row with ${JSON.stringify(properties)}`);
    return found[0];
}

// Halfway between two rows in one parameter, the others as the rows have
// them: the ratio is the geometric mean of theirs (the logarithm is
// interpolated linearly; D/H on a logarithmic scale), from those two rows.
const halfway = [
    {
        what: "D halfway (logarithmically) between two microstrip rows",
        configuration: "microstrip",
        low: { w_mil: "12.6", t_mil: "1.4", er: "4.3", d_mil: "21" },
        high: { w_mil: "12.6", t_mil: "1.4", er: "4.3", d_mil: "28" },
        entries: { d: Math.sqrt(21 * 28) },
    },
    {
        what: "W halfway between the 12.6 and the 17.5 mil microstrip",
        configuration: "microstrip",
        low: { w_mil: "12.6", t_mil: "1.4", er: "4.3", d_mil: "28" },
        high: { w_mil: "17.5", t_mil: "1.4", er: "4.3", d_mil: "28" },
        entries: { w: (12.6 + 17.5) / 2 },
    },
    {
        what: "t halfway between 1 oz and 2 oz microstrip",
        configuration: "microstrip",
        low: { w_mil: "12.6", t_mil: "1.4", er: "4.3", d_mil: "21" },
        high: { w_mil: "12.6", t_mil: "2.8", er: "4.3", d_mil: "21" },
        entries: { t: 2.1 },
    },
    {
        what: "Er halfway between 3.7 and 4.3 on microstrip",
        configuration: "microstrip",
        low: { w_mil: "12.6", t_mil: "1.4", er: "3.7", d_mil: "21" },
        high: { w_mil: "12.6", t_mil: "1.4", er: "4.3", d_mil: "21" },
        entries: { er: 4.0 },
    },
    {
        what: "W halfway between two embedded widths",
        configuration: "embedded_microstrip",
        low: { w_mil: "17.5", t_mil: "1.4", er: "4.3", h2_mil: "7", d_mil: "24.5" },
        high: { w_mil: "21", t_mil: "1.4", er: "4.3", h2_mil: "7", d_mil: "24.5" },
        entries: { w: (17.5 + 21) / 2 },
    },
    {
        what: "stripline halfway between two distances to the upper plane",
        configuration: "stripline",
        low: { w_mil: "5.6", t_mil: "1.4", er: "4.3", h1a_mil: "10.5", d_mil: "14" },
        high: { w_mil: "5.6", t_mil: "1.4", er: "4.3", h1a_mil: "14", d_mil: "14" },
        entries: { h1a: 12.25, h2a: 12.25 },
    },
];
for (const c of halfway) {
    check(c.what, () => {
        const low = one(c.configuration, c.low);
        const high = one(c.configuration, c.high);
        const found = ratio.lookup(rows, { ...geometryOf(low.cells), ...c.entries });
        assert.deepEqual(cellsOf(found), [low.cells, high.cells]);
        near(found.ratio, Math.sqrt(statedRatio(low.cells) * statedRatio(high.cells)), "ratio");
        const bounds = [low.uncertainty, high.uncertainty];
        assert.equal(found.uncertainty, bounds.includes(null) ? null : Math.max(...bounds));
    });
}

// Beyond the rows: the answer names the entry outside, and gives no ratio.
const microstrip = { configuration: "microstrip", w: 12.6, t: 1.4, d: 21, er: 4.3, h: 7 };
const embedded = { configuration: "embedded_microstrip", w: 8.4, t: 1.4, d: 14, er: 4.3, h1: 7, h2: 7 };
const stripline = { configuration: "stripline", w: 5.6, t: 1.4, d: 14, er: 4.3, h1a: 7, h1b: 7, h2a: 7, h2b: 7 };
const beyond = [
    ["copper thinner than any solved", { ...microstrip, t: 0.35 }, "t"],
    ["copper thicker than any solved", { ...microstrip, t: 7 }, "t"],
    ["Er below the study's", { ...microstrip, er: 2.2 }, "er"],
    ["Er above the study's", { ...embedded, er: 10 }, "er"],
    ["stripline Er above the study's", { ...stripline, er: 6 }, "er"],
    ["a microstrip wider than any solved", { ...microstrip, w: 42, d: 56 }, "w"],
    ["a microstrip narrower than any solved", { ...microstrip, w: 2, d: 21 }, "w"],
    ["closer than the closest solved", { ...microstrip, d: 13.3 }, "d"],
    ["farther than the farthest solved", { ...microstrip, d: 140 }, "d"],
    ["embedded at two heights, a width solved at one height only", { ...embedded, w: 21, d: 28, h2: 11.2 }, "w"],
    ["embedded farther apart vertically than solved", { ...embedded, h2: 14 }, "shape"],
    ["stripline farther off centre than solved", { ...stripline, h1a: 28, h2a: 28 }, "offset"],
    ["stripline on two layers other than the study's", { ...stripline, h1a: 12.6, h2a: 9.8, h2b: 9.8 }, "layers"],
];
for (const [what, geometry, parameter] of beyond) {
    check(what, () => {
        const found = ratio.lookup(rows, geometry);
        assert.ok(found.outside, `an answer for ${what}: ${JSON.stringify(found.ratio)}`);
        assert.equal(found.outside.parameter, parameter);
        assert.equal(found.ratio, undefined);
    });
}

// Entries that are no pair at all.
const problems = [
    ["traces that overlap", { ...microstrip, d: 12 }],
    ["stripline whose traces give two plane spacings", { ...stripline, h2a: 9 }],
];
for (const [what, geometry] of problems) {
    check(what, () => assert.ok(ratio.lookup(rows, geometry).problem, what));
}

if (failures.length) {
    console.error(failures.join("\n"));
    process.exit(1);
}
console.log(`${rows.length} rows and ${halfway.length + beyond.length + problems.length} other points looked up`);
