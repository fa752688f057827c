#!/bin/sh
# Plays a scenario once on the virtual machine (exact, without probing noise) and once on a real
# machine's I++ DME server on this computer that holds the same part, and passes when both runs
# pass, they write the same scan file and part program, and the server met no line of ours that
# breaks the protocol.
#   ipp-machine.sh <host program> <server program> <script> <scan file>
set -u
host=$1 server=$2 script=$3 scan=$4
work=$(mktemp -d) || exit 1
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/virtual" "$work/ipp"

{ echo 'set Machine.ProbeNoise 0'; cat "$script"; } >"$work/virtual.script"
if ! "$host" --workspace "$work/virtual" --script "$work/virtual.script" >"$work/virtual.out" 2>&1; then
    echo "the virtual machine's run failed:"
    tail -30 "$work/virtual.out"
    exit 1
fi

"$server" --port 0 --port-file "$work/port" --part demo >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
tries=0
while [ ! -s "$work/port" ] && [ "$tries" -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
if [ ! -s "$work/port" ]; then
    echo "the I++ DME server did not start:"
    cat "$work/server.err"
    exit 1
fi
port=$(cat "$work/port")
if ! "$host" --workspace "$work/ipp" --machine "127.0.0.1:$port" --ipp-log --script "$script" \
    >"$work/ipp.out" 2>&1; then
    echo "the run on the I++ DME machine failed:"
    tail -40 "$work/ipp.out"
    exit 1
fi
kill -TERM "$server_pid"
wait "$server_pid"
server_status=$?
server_pid=
status=0
if [ "$server_status" -ne 0 ]; then
    echo "the I++ DME server ended with $server_status; lines that break the protocol:"
    cat "$work/server.err"
    status=1
fi
# The part program names files in the run's workspace, which differ by name only.
for file in "$scan" partprogram.txt; do
    if [ ! -s "$work/virtual/$file" ]; then
        echo "the virtual machine's run wrote no $file"
        status=1
        continue
    fi
    sed "s|$work/virtual|WORKSPACE|g" "$work/virtual/$file" >"$work/virtual.txt"
    sed "s|$work/ipp|WORKSPACE|g" "$work/ipp/$file" >"$work/ipp.txt"
    if ! diff -u "$work/virtual.txt" "$work/ipp.txt"; then
        echo "$file differs (- virtual machine, + I++ DME machine)"
        status=1
    fi
done
echo "$(grep -c '^ipp> ' "$work/ipp.out") I++ DME lines sent, $(grep -c '^ipp< ' "$work/ipp.out") received"
exit $status
