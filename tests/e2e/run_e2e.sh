#!/usr/bin/env bash
# The real editor on its own X server, driven from outside through xdotool and read back through
# the accessibility tree.
#   bash tests/e2e/run_e2e.sh path/to/ludwen [--file AREA] [scenario-name-part ...]
# --file AREA runs only the scenarios of scenarios_AREA.py.
# Exit status 0 only when every scenario passed. On a failure the screenshot, accessibility tree
# and editor output go to $E2E_ARTIFACTS (default: ./e2e-artifacts).
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
binary="${1:-}"
if [[ -z "$binary" || ! -x "$binary" ]]; then
    echo "usage: run_e2e.sh path/to/ludwen [--file AREA] [scenario-name-part ...]" >&2
    echo "0 passed, 1 failed"
    exit 2
fi
binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"
shift

python=/usr/bin/python3 # Debian's python3-pyatspi belongs to the system interpreter
missing=()
for tool in Xvfb xdotool dbus-run-session setpriv; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
"$python" -c 'import pyatspi' 2>/dev/null || missing+=("python3-pyatspi")
[[ -x /usr/libexec/at-spi-bus-launcher ]] || missing+=("at-spi2-core")
if ((${#missing[@]})); then
    echo "e2e: missing tools: ${missing[*]}" >&2
    echo "0 passed, 1 failed"
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ludwen-e2e.XXXXXX")"
xvfb_pid=""
session_pid=""
# Each background job gets its own process group, so teardown ends a job with all it started.
set -m
cleanup() {
    if [[ -n "$session_pid" ]]; then
        kill -TERM -- "-$session_pid" 2>/dev/null
        wait "$session_pid" 2>/dev/null
    fi
    if [[ -n "$xvfb_pid" ]]; then
        kill -TERM -- "-$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 129' HUP
trap 'exit 143' TERM

# The whole session lives in the temp folder: nothing reads or writes the user's own files.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER

# Xvfb picks a free display itself and writes its number once it accepts clients.
mkfifo "$work/displayfd"
# Should this script be killed outright, the server goes with it.
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 20 display <"$work/displayfd"
if [[ ! "$display" =~ ^[0-9]+$ ]]; then
    echo "e2e: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    echo "0 passed, 1 failed"
    exit 1
fi
export DISPLAY=":$display"

# The accessibility bus and its registry start on demand through the session bus's service files.
# The daemons' own chatter goes to a log shown only when something fails; the runner reports on
# descriptor 3. Should this script be killed outright, the runner stops at the next scenario and
# dbus-run-session ends the buses as usual.
export E2E_RESULT="$work/result" E2E_REPORT_FD=3 E2E_WORKDIR="$work" E2E_SUITE_PID=$$
export E2E_ARTIFACTS="${E2E_ARTIFACTS:-$PWD/e2e-artifacts}"
start=$SECONDS
dbus-run-session -- "$python" "$here/run_scenarios.py" "$binary" "$@" \
    3>&1 >"$work/session.log" 2>&1 &
session_pid=$!
wait "$session_pid"
status=$?
session_pid=""

if [[ -s "$E2E_RESULT" ]]; then
    read -r passed failed <"$E2E_RESULT"
else
    echo "e2e: the scenario runner stopped early (status $status); session log:" >&2
    cat "$work/session.log" >&2
    passed=0
    failed=1
fi
if ((failed > 0 || status != 0)); then
    ((failed == 0)) && failed=1
    {
        echo "--- session bus and Xvfb log ---"
        tail -n 40 "$work/session.log"
        tail -n 20 "$work/xvfb.log"
    } >&2
fi
echo "e2e took $((SECONDS - start)) s on display $DISPLAY"
echo "$passed passed, $failed failed"
((failed == 0))
