#!/usr/bin/env bash
# The game killed with SIGKILL at random moments (seeded), half of them during play and half
# just after the save on quit has started; after each kill the save file and the preference
# store must open cleanly in the next start, and progress must never go backwards.
#   kill-test.sh CARSPA SEED KILLS
set -uo pipefail

carspa=$1
RANDOM=$2
kills=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
data=$scratch/data
fifo=$scratch/log
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

coins() { grep -o '"coins": *[0-9]*' "$data/SaveData.json" 2>/dev/null | grep -o '[0-9]*$' || echo 0; }

# One clean start: it must report no damage. It also saves on quit, like a real session.
check() {
    local log
    log=$("$carspa" --headless --seconds 0.05 --data-dir "$data" 2>&1)
    if grep -E "SaveData: .*(unreadable|damaged|unusable)|Prefs: .*(damaged|integrity|cannot)" <<<"$log"; then
        return 1
    fi
    if compgen -G "$data/*.corrupt*" >/dev/null; then
        echo "a damaged copy appeared: $(ls "$data")"
        return 1
    fi
}

losses=0
during_save=0
last=$(coins)
for ((i = 1; i <= kills; i++)); do
    # Car 1 completes at about 51 s of game time and pays 250 coins; the run saves on quit.
    delay_ms=$((RANDOM % 400))
    save_delay_us=$((RANDOM % 3000))
    at_save=$((i % 2))
    # The game's log comes through a FIFO, so the line that starts the save is seen at once.
    rm -f "$fifo" && mkfifo "$fifo"
    exec 3<>"$fifo"
    "$carspa" --headless --scene 2 --autoplay --seconds 60 --pref SelectedCar=0 \
        --pref FIRST_PLAY=1 --data-dir "$data" 2>"$fifo" >/dev/null &
    pid=$!
    if ((at_save == 0)); then
        sleep "$(printf '0.%03d' "$delay_ms")"
    else
        while IFS= read -r -t 10 line <&3; do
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
    if ! check; then
        echo "kill $i: the next start found damage"
        losses=$((losses + 1))
    fi
    now=$(coins)
    if ((now < last)); then
        echo "kill $i: coins went back from $last to $now"
        losses=$((losses + 1))
    fi
    last=$now
done
echo "kill test: $kills kills ($during_save just after the save on quit began), $losses losses, final coins $last"
((losses == 0))
