# The shared prologue of the end-to-end scripts: sourced, never run. A script starts
#
#   source "$(dirname "${BASH_SOURCE[0]}")/prologue.sh"
#   e2e_setup "$@"
#
# and then drives the game through what it says (docs/formats.md, "What the game says in a window"):
# it waits for lines on the game's stdout or in its log (stderr: "screen: NAME"), for the settings
# file through `kickbrawl save decode` or for a file to appear, never for a fixed time. Every wait
# has a timeout and fails with the game's last lines.
#
#   script [BINARY] [SHOTS_DIR]
#
# BINARY defaults to build/release/kickbrawl (relative to the repository); SHOTS_DIR (optional)
# keeps the screenshots, on failure too. Each script runs on an X server of its own (Xvfb -displayfd),
# so scripts run side by side; audio goes to SDL's dummy driver. KB_E2E_TRACE=1 traces the script;
# KB_E2E_TIMEOUT scales every timeout (default 1; the timeouts are generous already, since waiting
# costs nothing when the game answers early).

# ---- set-up ---------------------------------------------------------------------------------------

# e2e_setup "$@" [-- TOOL...]: the arguments, the tools, an X server of its own, a scratch folder and
# the clean-up. Extra tools the script needs go after "--".
e2e_setup() {
    set -euo pipefail
    [[ -n "${KB_E2E_TRACE:-}" ]] && set -x
    local args=() tools=(Xvfb xdotool import convert) tool
    while (($#)); do
        if [[ "$1" == -- ]]; then
            shift
            tools+=("$@")
            break
        fi
        args+=("$1")
        shift
    done
    cd "$(dirname "${BASH_SOURCE[0]}")/../.."
    bin=${args[0]:-build/release/kickbrawl}
    shots=${args[1]:-}
    [[ -x "$bin" ]] || { echo "e2e: no binary at $bin" >&2; exit 1; }
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
    done
    if [[ -z "${KB_E2E_INNER:-}" ]]; then
        export KB_E2E_INNER=1
        e2e_own_display "$bin" "$shots"
    fi
    export SDL_AUDIODRIVER=dummy
    tmp=$(mktemp -d)
    pid=""
    wid=""
    seen=0
    seen_err=0
    trap e2e_cleanup EXIT
}
# Runs the script again on an X server of its own and exits with its status. Xvfb picks a free
# display itself and says which once it takes connections (-displayfd): two scripts started at once
# could both pick the same free number by xvfb-run -a's probe of lock files, the second server then
# failing and its script playing on the other's display.
e2e_own_display() { # bin shots
    local said xvfb status=0 waited=0
    said=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$said" 2>/dev/null &
    xvfb=$!
    until [[ -s "$said" ]]; do
        kill -0 "$xvfb" 2>/dev/null || { echo "e2e: Xvfb did not start" >&2; exit 1; }
        ((waited++ < 600)) || { echo "e2e: Xvfb named no display within a minute" >&2; exit 1; }
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$said")" "$E2E_SCRIPT" "$@" || status=$?
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -f "$said"
    exit "$status"
}

# The script's own path, for the re-run on its own display (the file that sourced this one).
E2E_SCRIPT=$(readlink -f "${BASH_SOURCE[1]}")

e2e_cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    rm -rf "$tmp"
}

# Fails the script: the reason, the game's last lines, a screenshot of the moment, the shots kept.
fail() {
    echo "e2e: $*" >&2
    [[ -n "$pid" ]] && import -window root "$tmp/failure.png" 2>/dev/null || true
    echo "--- game stdout (last lines)" >&2
    tail -n 40 "$tmp/out" >&2 2>/dev/null || true
    echo "--- game stderr (last lines)" >&2
    grep -v '^lang: ' "$tmp/err" 2>/dev/null | tail -n 40 >&2 || true
    keep_shots
    exit 1
}

keep_shots() {
    [[ -n "$shots" ]] || return 0
    mkdir -p "$shots"
    cp "$tmp"/*.png "$shots"/ 2>/dev/null || true
}

# A timeout in seconds, scaled by KB_E2E_TIMEOUT.
e2e_seconds() {
    awk -v s="$1" -v k="${KB_E2E_TIMEOUT:-1}" 'BEGIN { printf "%d\n", s * k + 0.999 }'
}

# ---- the game -------------------------------------------------------------------------------------

# Starts the game with these arguments, its stdout in $tmp/out and stderr in $tmp/err.
start_game() {
    : >"$tmp/out"
    : >"$tmp/err"
    seen=0
    seen_err=0
    if [[ -n "${KB_E2E_PRELOAD:-}" ]]; then
        LD_PRELOAD="$KB_E2E_PRELOAD${LD_PRELOAD:+ $LD_PRELOAD}" "$bin" "$@" >"$tmp/out" 2>"$tmp/err" &
    else
        "$bin" "$@" >"$tmp/out" 2>"$tmp/err" &
    fi
    pid=$!
}

# Waits for the game's window (the process's own, named Kickbrawl…) and sets $wid.
wait_for_window() { # [seconds]
    local deadline=$((SECONDS + $(e2e_seconds "${1:-300}")))
    wid=""
    while ((SECONDS < deadline)); do
        wid=$(xdotool search --pid "$pid" --onlyvisible --name "Kickbrawl" 2>>"$tmp/xdotool.err" | tail -n 1) || true
        [[ -n "$wid" ]] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the game ended before its window opened"
        sleep 0.05
    done
    echo "--- xdotool (last lines)" >&2
    tail -n 5 "$tmp/xdotool.err" >&2 2>/dev/null || true
    fail "no window named Kickbrawl"
}

# Whether the game has said a line matching the extended regular expression, anywhere.
said() {
    grep -Eq -- "$1" "$tmp/out"
}

# Waits for the game's next line on stdout matching the extended regular expression: the first one
# after the line the last wait_for matched, so consecutive waits read the output in order. Prints the
# line (the caller may read it or drop it); fails after `seconds` (default 300: waiting costs nothing
# when the game answers early) or when the game ends first.
wait_for() { # pattern [seconds]
    e2e_next "$tmp/out" seen "$@"
}

# Waits for the screen the player faces to be NAME (an extended regular expression), up and taking
# input: the game's next "screen: NAME" in its log.
wait_for_screen() { # name [seconds]
    e2e_next "$tmp/err" seen_err "^screen: ($1)\$" "${2:-}" >/dev/null
}

e2e_next() { # file cursor-variable pattern [seconds]
    local file=$1 pattern=$3 limit hit
    local -n cursor=$2
    limit=$(e2e_seconds "${4:-300}")
    local deadline=$((SECONDS + limit))
    while :; do
        hit=$(tail -n "+$((cursor + 1))" "$file" | grep -En -m1 -- "$pattern" || true)
        if [[ -n "$hit" ]]; then
            cursor=$((cursor + ${hit%%:*}))
            printf '%s\n' "${hit#*:}"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for '$pattern'"
        ((SECONDS < deadline)) || fail "the game did not say '$pattern' within $limit s"
        sleep 0.05
    done
}

# Waits until a command succeeds (a file appears, the settings file holds something), polling it.
wait_until() { # seconds what command...
    local limit what=$2
    limit=$(e2e_seconds "$1")
    local deadline=$((SECONDS + limit))
    shift 2
    until "$@"; do
        [[ -n "$pid" ]] && { kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for $what"; }
        ((SECONDS < deadline)) || fail "no $what within $limit s"
        sleep 0.1
    done
}

# The settings file as JSON (`kickbrawl save decode`); read whole, so a reader that stops early
# cannot break the writer's pipe under pipefail.
save_decode() { # settings file
    "$bin" save decode "$1" 2>/dev/null
}

# Waits for the game to end by itself and checks that it ended well.
wait_for_exit() { # [seconds]
    local deadline=$((SECONDS + $(e2e_seconds "${1:-300}"))) status=0
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the game did not end"
        sleep 0.05
    done
    wait "$pid" || status=$?
    pid=""
    ((status == 0)) || fail "the game exited with $status"
}

# Asks the game to quit as closing its window does (SDL turns SIGTERM into the same quit event) and
# checks that it saved and ended well.
quit_game() { # [seconds]
    kill -TERM "$pid"
    wait_for_exit "${1:-300}"
}

# ---- input, as a person gives it --------------------------------------------------------------------
# Window pixels of the 1280 × 720 window. Once the game has ended its window is gone: these say
# nothing then, and the waits after them say why.

click() { # x y
    xdotool mousemove --window "$wid" "$1" "$2" click 1 2>/dev/null || true
}
press() { # key
    xdotool key --window "$wid" "$1" 2>/dev/null || true
}
key_down() { # key
    xdotool keydown --window "$wid" "$1" 2>/dev/null || true
}
key_up() { # key
    xdotool keyup --window "$wid" "$1" 2>/dev/null || true
}
# A line as a finger draws it: down, `steps` moves `pause` seconds apart (the gesture's own speed),
# up.
drag() { # x0 y0 x1 y1 [steps] [pause]
    local steps=${5:-4} pause=${6:-0.03} step
    xdotool mousemove --window "$wid" "$1" "$2" mousedown 1 2>/dev/null || true
    for ((step = 1; step <= steps; ++step)); do
        sleep "$pause"
        xdotool mousemove --window "$wid" $(($1 + ($3 - $1) * step / steps)) $(($2 + ($4 - $2) * step / steps)) \
            2>/dev/null || true
    done
    xdotool mouseup 1 2>/dev/null || true
}

# ---- screenshots and colours ------------------------------------------------------------------------

shot() { # name: $tmp/name.png of the whole screen
    import -window root "$tmp/$1.png" || fail "no screenshot $1"
}

# The fraction of a region's pixels (on a quarter-size copy) meeting each awk condition on r, g, b:
#   fractions IMAGE WxH+X+Y 'g > r + 40 && g > b + 40' 'r > 150 && g < 90'
# prints one fraction per condition. `counts` prints the number of pixels instead.
fractions() {
    e2e_colours fraction "$@"
}
counts() {
    e2e_colours count "$@"
}
e2e_colours() { # mode image crop condition...
    local mode=$1 image=$2 crop=$3 program="" i=0
    shift 3
    for cond in "$@"; do
        program+="if ($cond) hit[$i]++; "
        i=$((i + 1))
    done
    convert "$image" -crop "$crop" +repage -sample 25% -depth 8 txt:- | awk -F'[(),]' -v mode="$mode" -v k="$i" "
        NR > 1 { r = \$3; g = \$4; b = \$5; n++; $program }
        END {
            fmt = mode == \"count\" ? \"%d\" : \"%.4f\"
            for (j = 0; j < k; j++) printf \"%s\" fmt, j ? \" \" : \"\", mode == \"count\" ? hit[j] : hit[j] / n
            print \"\"
        }"
}
# The grey spread (standard deviation) of a whole image: near 0 when it is blank.
spread() {
    convert "$1" -colorspace gray -format '%[fx:standard_deviation]' info:
}
# Its mean brightness, 0 … 1.
brightness() {
    convert "$1" -colorspace gray -format '%[fx:mean]' info:
}

expect_over() { # value limit what
    awk -v v="$1" -v l="$2" 'BEGIN { exit !(v > l) }' || fail "$3 ($1, wanted more than $2)"
}
expect_under() { # value limit what
    awk -v v="$1" -v l="$2" 'BEGIN { exit !(v < l) }' || fail "$3 ($1, wanted less than $2)"
}
