#!/usr/bin/env bash
# Smoke test of the private print server: a one-page PDF sent to the default
# destination must come out of the cups-pdf queue as a one-page PDF, and
# nodefault must leave the server without a default destination. Needs root
# (exits 77, a skip, without it).
#   tests/print/smoke.sh [DIR]     (DIR: a fresh temporary directory if omitted)
set -euo pipefail
# lpstat's answers, which are matched below, are translated in other locales.
export LC_ALL=C

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the private print server needs root" >&2
    exit 77 # CTest's skip
fi

cups=$(cd "$(dirname "$0")/../driver" && pwd)/private-cups.sh
readonly job_timeout=30 # seconds for the job to complete

if [ -n "${1:-}" ]; then
    dir=$1
    keep=1
else
    dir=$(mktemp -d /tmp/velmorad-print.XXXXXX)
    keep=0
fi
started=$(date +%s.%N)

fail() {
    echo "FAIL: $*" >&2
    tail -n 15 "$dir/log/error_log" >&2 2>/dev/null || true
    exit 1
}

cleanup() {
    "$cups" stop "$dir" || true
    [ "$keep" = 1 ] || rm -rf "$dir"
}
trap cleanup EXIT

# A page of 6.25 x 4.5625 inches (450 x 328.5 pt) with one filled rectangle;
# no fonts, so nothing depends on the fonts installed.
write_pdf() {
    local out=$1 n offsets=()
    local objects=(
        '<< /Type /Catalog /Pages 2 0 R >>'
        '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'
        '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 450 328.5] /Contents 4 0 R >>'
    )
    local content='0 0 1 rg 36 36 200 100 re f'
    objects+=("<< /Length ${#content} >>
stream
$content
endstream")
    printf '%%PDF-1.4\n' >"$out"
    for n in "${!objects[@]}"; do
        offsets+=("$(stat -c %s "$out")")
        printf '%d 0 obj\n%s\nendobj\n' $((n + 1)) "${objects[n]}" >>"$out"
    done
    local xref
    xref=$(stat -c %s "$out")
    printf 'xref\n0 %d\n0000000000 65535 f \n' $((${#objects[@]} + 1)) >>"$out"
    for n in "${offsets[@]}"; do
        printf '%010d 00000 n \n' "$n" >>"$out"
    done
    printf 'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' \
        $((${#objects[@]} + 1)) "$xref" >>"$out"
}

eval "$("$cups" start "$dir")"
dir=$(realpath "$dir")
[ "$CUPS_SERVER" = "$dir/run/cups.sock" ] || fail "start pointed CUPS_SERVER at $CUPS_SERVER"
# A user's lpoptions could name a default of its own.
export HOME=$dir/home
mkdir -p "$HOME"

lpstat -d | grep -q 'system default destination: velmorad-pdf' || fail "velmorad-pdf is not the default"

write_pdf "$dir/smoke-input.pdf"
pdfinfo "$dir/smoke-input.pdf" >/dev/null || fail "the test PDF is broken"
job=$(lp -t smoke "$dir/smoke-input.pdf" | sed -n 's/^request id is \([^ ]*\) .*/\1/p')
[ -n "$job" ] || fail "lp gave no job id"

pdf=$dir/pdf/smoke.pdf
waited=0
until lpstat -W completed -o | grep -q "^$job "; do
    [ "$waited" -lt $((job_timeout * 10)) ] || fail "job $job not completed within ${job_timeout}s"
    sleep 0.1
    waited=$((waited + 1))
done
# cups-pdf writes the PDF before it exits, so a completed job without it failed.
[ -s "$pdf" ] || fail "job $job completed without $pdf"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "$pdf has ${pages:-no} pages, expected 1"
printed=$(date +%s.%N)

"$cups" nodefault "$dir"
lpstat -d 2>&1 | grep -q 'no system default destination' || fail "nodefault left a default"
if lp "$dir/smoke-input.pdf" >/dev/null 2>&1; then
    fail "lp without a default destination was accepted"
fi

"$cups" stop "$dir"
[ ! -e "$dir/run/cups.sock" ] || fail "stop left the socket"
! grep -qsF "Out $dir/pdf" /etc/cups/cups-pdf-velmoradtest-*.conf ||
    fail "stop left its cups-pdf configuration in /etc/cups"
trap '[ "$keep" = 1 ] || rm -rf "$dir"' EXIT
stopped=$(date +%s.%N)

awk -v a="$started" -v b="$printed" -v c="$stopped" \
    'BEGIN { printf "PASS: start to checked PDF %.2fs, whole test %.2fs\n", b - a, c - a }'
