#!/usr/bin/env bash
# Every CTest test of the given build trees is found by its name where it is
# declared below TESTS: a script's, a program's or a Qt test's as the first
# argument of a velmorad_* call, written out in full; a GoogleTest case's as
# TEST(SUITE, CASE), TEST_F or TEST_P, its parameter's prefix as the first
# argument of INSTANTIATE_TEST_SUITE_P.
#   tests/tools/declared_names.sh TESTS BUILD...
set -euo pipefail
tests=$1
shift
missing=0
declared() { grep -rqE --include=CMakeLists.txt "^[[:space:]]*velmorad_[a-z_]+\\($1([[:space:]]|\$)" "$tests"; }
gtest_declared() { # gtest_declared SUITE CASE
    grep -rqE --include='*.cpp' "^(TEST|TEST_F|TEST_P)\\($1, $2\\)" "$tests"
}
for build in "$@"; do
    while read -r name; do
        [[ $name =~ ^[A-Za-z0-9_.]+$ ]] && declared "${name//./\\.}" && continue
        # A GoogleTest case: [PREFIX/]SUITE.CASE[/PARAMETER  # GetParam() = ...]
        if [[ $name =~ ^(([A-Za-z0-9_]+)/)?([A-Za-z0-9_]+)\.([A-Za-z0-9_]+)(/|$|\ ) ]]; then
            prefix=${BASH_REMATCH[2]} suite=${BASH_REMATCH[3]} case=${BASH_REMATCH[4]}
            if gtest_declared "$suite" "$case" && { [ -z "$prefix" ] ||
                grep -rqzE --include='*.cpp' "INSTANTIATE_TEST_SUITE_P\\(\\s*$prefix,\\s*$suite\\b" "$tests"; }; then
                continue
            fi
        fi
        echo "declared_names: $name ($build) is declared nowhere by that name below $tests" >&2
        missing=1
    done < <(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
done
[ "$missing" = 0 ] && echo "declared_names: every test of $* is found by its name" >&2
