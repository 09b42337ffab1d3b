#!/bin/bash
# Plays one level of each car and tabulates what --frame-stats and /usr/bin/time -v saw:
# frame p50/p99/max, draw p50/p99 (what drawing costs without the present), the loading holds
# and peak RSS, with the level's completion time (which drawing must not change).
#
#   bench/level_frames.sh [--window] [--build DIR] [--cars "1 2 3"] [--jobs N]
#
# Headless runs draw every frame on the software renderer at 1080x1920. --window runs each
# level in a 1080x1920 window under xvfb-run (set SDL_RENDER_DRIVER=software to compare the
# software renderer with OpenGL on llvmpipe). Runs go --jobs at a time (default 1): on a busy
# machine frame times are only comparable run against run at the same moment.
set -euo pipefail
build=build
window=0
cars="1 2 3 4 5 6 7 8"
jobs=1
while [ $# -gt 0 ]; do
    case "$1" in
        --window) window=1 ;;
        --build) build=$2; shift ;;
        --cars) cars=$2; shift ;;
        --jobs) jobs=$2; shift ;;
        *) echo "level_frames.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done
out=$(mktemp -d)
run() {
    local car=$1 data
    data=$(mktemp -d)
    local args=(--scene 2 --autoplay --seconds 120 --pref SelectedCar="$car" --data-dir "$data"
                --size 1080x1920 --frame-stats)
    if [ "$window" = 1 ]; then
        xvfb-run -a -s "-screen 0 1080x1920x24" /usr/bin/time -v "$build/carspa" "${args[@]}" \
            >"$out/$car.out" 2>"$out/$car.err" || true
    else
        /usr/bin/time -v "$build/carspa" --headless "${args[@]}" >"$out/$car.out" 2>"$out/$car.err" || true
    fi
    rm -rf "$data"
}
n=0
for car in $cars; do
    run "$car" &
    n=$((n + 1))
    if [ "$n" -ge "$jobs" ]; then wait -n; n=$((n - 1)); fi
done
wait
printf "%-4s %-9s %-26s %-18s %-22s %s\n" car level "frame p50/p99/max ms" "draw p50/p99 ms" "holds (longest ms)" "peak RSS MB"
for car in $cars; do
    o="$out/$car.out" e="$out/$car.err"
    level=$(grep -ohE "complete at [0-9.]+ s" "$o" "$e" | head -1 | awk '{print $3}')
    frame=$(awk '$1=="frame" && $2=="p50" {print $3"/"$6"/"$9}' "$o")
    draw=$(awk '$1=="draw" && $2=="p50" {print $3"/"$6}' "$o")
    holds=$(awk '$1=="loading" && $2=="holds:" {gsub(",","",$3); print $3" ("$9")"}' "$o")
    rss=$(awk '/Maximum resident/ {printf "%.0f", $6/1024}' "$e")
    printf "%-4s %-9s %-26s %-18s %-22s %s\n" "$car" "${level:-?}" "${frame:-?}" "${draw:-?}" "${holds:-none}" "${rss:-?}"
done
rm -rf "$out"
