#!/usr/bin/env bash
# Every CTest test of the given build trees is found by its name where it is
# declared below TESTS: a script's, a program's or a Qt test's as the first
# argument of a velmorad_* call, written out in full; a GoogleTest case's as
# TEST(SUITE, CASE), TEST_F or TEST_P, with its parameters' prefix as the
# first argument of INSTANTIATE_TEST_SUITE_P.
#   tests/tools/declared_names.sh TESTS BUILD...
set -euo pipefail
tests=$1
shift
declare -A declared=()
while read -r name; do
    declared[$name]=1
done < <(grep -rhoE --include=CMakeLists.txt '^[[:space:]]*velmorad_[a-z_]+\([^[:space:])]+' "$tests" |
    sed 's/^.*(//')
while read -r suite case; do
    declared[$suite.$case]=1
done < <(grep -rhoE --include='*.cpp' '^TEST(_F|_P)?\([A-Za-z0-9_]+, [A-Za-z0-9_]+\)' "$tests" |
    sed -E 's/^[A-Z_]+\(([^,]+), (.*)\)$/\1 \2/')
while read -r prefix suite; do
    declared[$prefix/$suite]=1
done < <(grep -rhzoE --include='*.cpp' 'INSTANTIATE_TEST_SUITE_P\(\s*[A-Za-z0-9_]+,\s*[A-Za-z0-9_]+' "$tests" |
    tr '\n\0' ' \n' | sed -E 's/^[^(]*\(\s*([^,]+),\s*(.*)$/\1 \2/')

missing=0
for build in "$@"; do
    while read -r name; do
        [ -n "${declared[$name]:-}" ] && continue
        # A GoogleTest case: [PREFIX/]SUITE.CASE[/PARAMETER  # GetParam() = ...]
        if [[ $name =~ ^(([A-Za-z0-9_]+)/)?([A-Za-z0-9_]+)\.([A-Za-z0-9_]+)(/|$|\ ) ]]; then
            prefix=${BASH_REMATCH[2]} suite=${BASH_REMATCH[3]} case=${BASH_REMATCH[4]}
            if [ -n "${declared[$suite.$case]:-}" ] &&
                { [ -z "$prefix" ] || [ -n "${declared[$prefix/$suite]:-}" ]; }; then
                continue
            fi
        fi
        echo "declared_names: $name ($build) is declared nowhere by that name below $tests" >&2
        missing=1
    done < <(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
done
[ "$missing" = 0 ] && echo "declared_names: every test of $* is found by its name" >&2
