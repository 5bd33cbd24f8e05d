#!/usr/bin/env bash
# The real program under a private X server: the keypad's decimal key types
# the decimal point in an entry field on every layout. German, French and
# many other layouts give that key KP_Separator, a comma, which would end the
# number there; the key as the US layout gives it (KP_Decimal) types the
# point as ever, and a comma typed on the main keyboard stays a comma.
#   tests/e2e/keypad_decimal.sh BINARY
set -euo pipefail

# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
binary=$(program_argument "${1:-}")

session_begin keypad-decimal
value_file=$run_dir/velmorad.dat
rm -f "$value_file"

start_program "$binary"
open_chooser
open_microstrip
# type_keypad FIELD KEYSYM: 4, the keypad's key, 5, typed into FIELD.
type_keypad() {
    click "$1"
    keys ctrl+a 4 "$2" 5
}
type_keypad Text1 KP_Separator
expect_field Text1 4.5
type_keypad Text5 KP_Decimal
expect_field Text5 4.5
enter Text6 4,5
expect_field Text6 4,5
click Command2 # Quit
expect_exit 0
[ "$(head -n 1 "$value_file")" = $'4.5\r' ] || fail "line 1 of velmorad.dat is not 4.5"

echo "keypad-decimal: passed"
