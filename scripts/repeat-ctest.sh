#!/usr/bin/env bash
# ctest with the tests its arguments select each run again and again, in a
# random order, each stopped at its first failure: the unit and GUI tests
# VELMORAD_REPEAT_UNITS times (default 20), the scripts and fuzz targets,
# which take up to minutes each, VELMORAD_REPEAT_SCRIPTS times (default 5).
# Fails when any run of any test failed. The flake hunt (scripts/flake-hunt.sh)
# runs ./test.sh with this in place of ctest (VELMORAD_CTEST).
#   scripts/repeat-ctest.sh CTEST-ARGUMENTS...
set -euo pipefail
units=${VELMORAD_REPEAT_UNITS:-20}
scripts=${VELMORAD_REPEAT_SCRIPTS:-5}

# The caller's selection (-L, -LE, -R, -E) split by label into two lists of
# test numbers, each given to -I alone (CTest numbers -I's tests within the
# label selection, and a regular expression of the names would pass its limit
# on size). CTest lists the same selection by number (-N) and with labels
# (JSON), in the same order.
selection=() rest=()
while [ $# -gt 0 ]; do
    case $1 in
        -L | --label-regex | -LE | --label-exclude | -R | --tests-regex | -E | --exclude-regex)
            selection+=("$1" "$2")
            shift 2
            ;;
        *)
            rest+=("$1")
            shift
            ;;
    esac
done
split=$(python3 - "${rest[@]}" "${selection[@]}" <<'PYTHON'
import json, re, subprocess, sys
arguments = sys.argv[1:]
def ctest(*extra):
    return subprocess.run(["ctest", *arguments, *extra], check=True,
                          capture_output=True, text=True).stdout
numbered = re.findall(r"^\s*Test\s+#(\d+): (.*)$", ctest("-N"), re.MULTILINE)
tests = json.loads(ctest("--show-only=json-v1"))["tests"]
if [name for _, name in numbered] != [test["name"] for test in tests]:
    sys.exit("ctest listed the tests unlike in its JSON")
def few(test):
    labels = [p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"]
    return bool({"script", "fuzz"} & set(sum(labels, [])))
for wanted in (False, True):
    print(",".join(number for (number, _), test in zip(numbered, tests) if few(test) == wanted))
PYTHON
)
unit_numbers=$(sed -n 1p <<<"$split")
script_numbers=$(sed -n 2p <<<"$split")

status=0
run() { # run NUMBERS TIMES CTEST-ARGUMENTS...
    [ -n "$1" ] || return 0
    echo "== $(tr ',' '\n' <<<"$1" | wc -l) tests, each up to $2 times: ctest ${*:3}"
    ctest "${@:3}" --tests-information "0,0,0,$1" --repeat "until-fail:$2" --schedule-random ||
        status=1
}
run "$unit_numbers" "$units" "${rest[@]}"
run "$script_numbers" "$scripts" "${rest[@]}"
exit "$status"
