#!/bin/sh
# Plays one scenario twice, with the agents in the host's process and with them in the agents'
# server on a private session bus, and passes when both runs pass and (unless told otherwise)
# print the same transcript. The workspaces are temporary directories of different names, which
# are read as one. The services dir is the tests' (<build>/test-share): the bus starts the tests'
# server from it, whose operator endpoint lets the script's operator drive the agents' windows.
#   both-modes.sh <host program> <services dir> <script> <compare|own-transcripts> [host options]
set -u
host=$1 services=$2 script=$3 compare=$4
shift 4
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
same_workspace='s|/tramiq-host-[A-Za-z0-9_]*|/WORKSPACE|g'

"$host" --script "$script" "$@" >"$work/in-process.out" 2>"$work/in-process.err"
in_process=$?
XDG_DATA_DIRS="$services:/usr/share" \
    dbus-run-session -- "$host" --agents bus --script "$script" "$@" >"$work/bus.out" 2>"$work/bus.err"
bus=$?

status=0
for mode in in-process bus; do
    eval code=\$$(echo "$mode" | tr - _)
    if [ "$code" -ne 0 ]; then
        echo "agents $mode: exit $code"
        grep -v 'XDG_RUNTIME_DIR\|fd limit\|ctivat' "$work/$mode.err"
        status=1
    fi
done
if [ "$status" -eq 0 ] && [ "$compare" = compare ]; then
    sed "$same_workspace" "$work/in-process.out" >"$work/in-process.txt"
    sed "$same_workspace" "$work/bus.out" >"$work/bus.txt"
    if ! diff -u "$work/in-process.txt" "$work/bus.txt"; then
        echo "the transcripts differ (- agents in process, + agents on the bus)"
        status=1
    fi
fi
exit $status
