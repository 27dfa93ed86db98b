#!/bin/sh
# Instructions of one frame after a single label changed, against a full redraw of the
# same page (both at 1080 x 1920), counted by callgrind in measuredFrame() only. Fails
# when the changed label costs 5 % of a full redraw or more.
#   bench/callgrind_label.sh [BUILD_DIR]      (default: build)
set -eu
build=${1:-build}
driver="$build/bench/bench_render_label_driver"
[ -x "$driver" ] || { echo "build the driver first: cmake --build $build --target bench_render_label_driver" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {
    valgrind --tool=callgrind --toggle-collect='measuredFrame*' --callgrind-out-file="$out/$1.out" \
        "$driver" "$1" >/dev/null 2>"$out/$1.log"
    grep '^summary:' "$out/$1.out" | awk '{print $2}'
}
full=$(count full)
label=$(count label)
wide=$(count wide-label)
awk -v f="$full" -v l="$label" -v w="$wide" 'BEGIN {
    printf "full redraw:           %d instructions\n", f
    printf "changed label:         %d instructions (%.2f %% of a full redraw)\n", l, 100 * l / f
    printf "changed wide line:     %d instructions (%.2f %%, new glyphs rasterised)\n", w, 100 * w / f
    exit (l < 0.05 * f) ? 0 : 1
}'
