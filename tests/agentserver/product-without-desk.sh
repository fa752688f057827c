#!/bin/sh
# Passes when the agents' server we ship carries no remote control of its windows: the dynamic
# loader brings it no Qt Test (through which the operator's desk acts), and it holds neither the
# operator endpoint's interface nor the variable that used to switch that endpoint on. The same
# looks at the tests' server, which has the desk and the endpoint, must find them: otherwise the
# check could not see what it looks for, and would pass on anything.
#   product-without-desk.sh <tramiq-agents> <tramiq-agents-operated>
set -u
product=$1 operated=$2
status=0

# Prints what of the desk the program carries, one word each.
desk_in() {
    ldd "$1" | awk '$1 ~ /^libQt6Test/ { print $1 }'
    grep -a -o -m 1 'org\.tramiq\.Operator' "$1" | head -n 1
    grep -a -o -m 1 'TRAMIQ_OPERATOR_ENDPOINT' "$1" | head -n 1
}

for program in "$product" "$operated"; do
    if ! ldd "$program" | grep -q 'libQt6Core'; then
        echo "ldd lists no Qt for $program:"
        ldd "$program"
        exit 1
    fi
done

found=$(desk_in "$product")
if [ -n "$found" ]; then
    echo "$product carries the operator's desk:" $found
    status=1
fi
found=$(desk_in "$operated")
for expected in libQt6Test org.tramiq.Operator; do
    case " $(echo $found) " in
    *" $expected"*) ;;
    *)
        echo "the check finds no $expected in $operated, which has it"
        status=1
        ;;
    esac
done
exit $status
