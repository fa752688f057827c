#!/bin/sh
# The machine's libraries (cmm/) stand below the host: none of their files includes one of the
# host's, so the tests' I++ DME server, the benchmarks and another host can link them alone.
#   no-host-includes.sh <source dir>
found=$(grep -rn '#include *"host/' "$1/cmm" --include='*.h' --include='*.cpp')
if [ -n "$found" ]; then
    echo "the machine includes from the host:"
    echo "$found"
    exit 1
fi
# A check that finds no file checks nothing.
[ -f "$1/cmm/machine/Machine.h" ] || { echo "no machine under $1/cmm"; exit 1; }
