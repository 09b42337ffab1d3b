#!/usr/bin/env bash
# The game killed with SIGKILL at random moments (seeded), half of them during play and half
# just after the save on quit has started; after each kill the save file and the preference
# store must open cleanly as the next start reads them (kill_check), and the coins must never
# go down.
#   kill-test.sh CARSPA KILL_CHECK SEED KILLS
set -uo pipefail

carspa=$1
checker=$2
RANDOM=$3
kills=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
data=$scratch/data
fifo=$scratch/log
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

losses=0
during_save=0
last=0
for ((i = 1; i <= kills; i++)); do
    # Kills during play come within 0.4 s of the start of the gameplay scene (the first-run
    # and level preference writes, the level itself in a fast build). Kills at the save on
    # quit mostly end a 1 s run of the first scene, which starts in well under a second even
    # under the sanitizers; every sixteenth kill plays car 1's whole level first (it completes
    # at about 67 s of game time and pays 250 coins), so the coins change.
    delay_ms=$((RANDOM % 400))
    save_delay_us=$((RANDOM % 3000))
    at_save=$((i % 2))
    scene=2
    seconds=120
    if ((at_save == 1 && i % 16 != 1)); then
        scene=0
        seconds=1
    fi
    # The game's log comes through a FIFO, so the line that starts the save is seen at once.
    rm -f "$fifo" && mkfifo "$fifo"
    exec 3<>"$fifo"
    "$carspa" --headless --scene "$scene" --autoplay --seconds "$seconds" --pref SelectedCar=0 \
        --pref FIRST_PLAY=1 --data-dir "$data" 2>"$fifo" >/dev/null &
    pid=$!
    if ((at_save == 0)); then
        sleep "$(printf '0.%03d' "$delay_ms")"
    else
        while IFS= read -r -t 300 line <&3; do
            if [[ $line == *"SAVING JSON"* ]]; then
                sleep "$(printf '0.%06d' "$save_delay_us")"
                during_save=$((during_save + 1))
                break
            fi
        done
    fi
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exec 3<&-
    if ! report=$("$checker" "$data"); then
        echo "kill $i: $report"
        losses=$((losses + 1))
        rm -f "$data"/*.corrupt*  # counted; the next kills start from what was left
    fi
    now=${report##*coins }
    if ((now < last)); then
        echo "kill $i: coins went back from $last to $now"
        losses=$((losses + 1))
    fi
    last=$now
done
echo "kill test: $kills kills ($during_save just after the save on quit began), $losses losses, final coins $last"
((losses == 0))
