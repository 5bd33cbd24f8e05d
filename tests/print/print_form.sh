#!/usr/bin/env bash
# "Print Form" on a filled microstrip screen, through a real print queue: the
# program runs on a private X server and prints to a private CUPS server whose
# default destination is a cups-pdf queue. The PDF must hold one page with
# the screen's client area at 6.25 x 4.5625 inches in the top-left corner of
# the printable area, and that image must be the screen as it looked, with
# the entries and the results on it.
#   print_form.sh VELMORAD
set -euo pipefail
# shellcheck source=tests/driver/xvfb_driver.sh
source "$(dirname "$0")/../driver/xvfb_driver.sh"
velmorad=$(realpath "$1")

readonly job_timeout=30 # seconds for the printed job to come out
# Rendered at four times the screen's 96 dpi, the page shows each printed
# pixel as a 4 x 4 block without smoothing, and one pixel from the middle of
# each block is that pixel.
readonly render_dpi=384 scale=4
# Qt's default page layout keeps 10 pt margins; the queue's PPD can print up
# to the paper's edge, so the printable area starts 10 pt in.
margin_inches=$(awk 'BEGIN { print 10 / 72 }')
readonly margin_inches
readonly inch_tolerance=0.01
readonly whole_tolerance=1 # percent of the image's pixels that may differ

# The controls whose ink must reach the paper: the worked example's entries,
# the two results and the Yes choice.
regions=(
    "H               Text1"
    "rise_time       Text5"
    "parallel_length Text6"
    "Er              Text7"
    "D               Text8"
    "zo_tolerance    Text9"
    "r_tolerance     Text10"
    "coefficient     Text11"
    "decibels        Text12"
    "yes_choice      Option1"
)

require_root "printing through a private cupsd"
session_begin print-form
start_print_server default
lpstat -d | grep -q 'system default destination: velmorad-pdf' || fail "the private server has no default queue"
start_program "$velmorad"
open_chooser
open_microstrip
enter_example
click Command4 # Calculate
click Command3 # Print Form

job_sent() { [ -n "$(lpstat -W all -o)" ]; }
job_completed() { [ -z "$(lpstat -o)" ] && [ -n "$(lpstat -W completed -o)" ]; }

wait_until "$job_timeout" job_sent || fail "no print job within ${job_timeout}s"
# The screen as it was printed: the click's handler has sent the job, and the
# pointer still rests on the button.
import -window "$window" -crop "${client_width}x${client_height}+0+$window_menu" +repage "$work/screen.png"

wait_until "$job_timeout" job_completed ||
    fail "no print job completed within ${job_timeout}s: $(lpstat -W all -o)"
[ "$(lpstat -W completed -o | wc -l)" = 1 ] || fail "one press printed $(lpstat -W completed -o | wc -l) jobs"
pdf=$cups_dir/pdf/Brenwick_Crosstalk_Calculator.pdf
[ -s "$pdf" ] || fail "the job completed without $pdf: $(ls "$cups_dir/pdf")"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "the PDF has ${pages:-no} pages, expected 1"

# The image is what is not white on the page.
pdftoppm -r "$render_dpi" -png -singlefile "$pdf" "$work/page"
box=$(convert "$work/page.png" -fuzz 2% -bordercolor white -border 1 -format '%@' info:)
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "nothing printed on the page ($box)"
read -r bw bh bx by <<<"${BASH_REMATCH[*]:1}"
bx=$((bx - 1)) by=$((by - 1))
awk -v w="$bw" -v h="$bh" -v x="$bx" -v y="$by" -v dpi="$render_dpi" -v m="$margin_inches" \
    -v tol="$inch_tolerance" '
    function off(a, b) { return a - b > tol || b - a > tol }
    BEGIN {
        printf "printed image %.4f x %.4f in at (%.4f, %.4f) in\n", w / dpi, h / dpi, x / dpi, y / dpi
        if (off(w / dpi, 6.25) || off(h / dpi, 4.5625)) { print "not 6.25 x 4.5625 in"; exit 1 }
        if (off(x / dpi, m) || off(y / dpi, m)) { printf "not at the printable corner (%.4f in)\n", m; exit 1 }
    }' >&2 || fail "the printed image has the wrong size or place (${bw}x$bh+$bx+$by at $render_dpi dpi)"

convert "$work/page.png" -crop "$((client_width * scale))x$((client_height * scale))+$bx+$by" \
    +repage -sample "${client_width}x${client_height}!" "$work/paper.png"

# differing A B [GEOMETRY]: pixels that differ by more than 10 %.
differing() {
    if [ -n "${3:-}" ]; then
        convert "$1" -crop "$3" +repage "$work/a.png"
        convert "$2" -crop "$3" +repage "$work/b.png"
        set -- "$work/a.png" "$work/b.png"
    fi
    # compare's status is 1 when the images differ at all; its count is what matters.
    compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true
}
# ink IMAGE GEOMETRY: the dark pixels of a region.
ink() {
    convert "$1" -crop "$2" +repage -threshold 50% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}

# The program's own light grey, whatever theme the desktop has.
brightness=$(convert "$work/paper.png" -colorspace Gray -format '%[fx:mean]' info:)
echo "mean brightness of the paper: $brightness" >&2
awk -v b="$brightness" 'BEGIN { exit !(b > 0.75) }' || fail "the printed form is dark (mean $brightness)"

all=$((client_width * client_height))
whole=$(differing "$work/paper.png" "$work/screen.png")
[[ $whole =~ ^[0-9]+$ ]] || fail "compare failed: $whole"
echo "whole image: $whole of $all pixels differ" >&2
[ $((whole * 100)) -le $((all * whole_tolerance)) ] ||
    fail "$whole of $all pixels differ between paper and screen (VELMORAD_KEEP_TEST_DIR=1 keeps paper.png and screen.png)"

# Each entry, result and the Yes choice: inked on the screen, and that ink on
# paper (missing text would differ by about its ink).
for region in "${regions[@]}"; do
    read -r name control <<<"$region"
    where=$(box "$control")
    read -r left top width height <<<"$where"
    # Inside the field's frame, which is drawn in a mid grey.
    g="$((width - 6))x$((height - 6))+$((left + 3))+$((top + 3))"
    on_screen=$(ink "$work/screen.png" "$g")
    [ "$on_screen" -gt 0 ] || fail "$name is blank on the screen"
    apart=$(differing "$work/paper.png" "$work/screen.png" "$g")
    echo "$name: ink $on_screen, differing $apart" >&2
    [ $((apart * 4)) -lt "$on_screen" ] || fail "$name on paper is not as on the screen ($apart pixels differ)"
done

click Command2 # Quit
expect_exit 0
echo "PASS: the printed form is the screen" >&2
