#!/bin/sh
# Usage: lists_none_of.sh EXPECTED REFUSED COMMAND [ARGUMENT...]
# Runs COMMAND (a listing tool such as nm or readelf) and passes when it
# succeeds, some line of its listing matches EXPECTED (so it read what it
# was given) and no line matches REFUSED; both are grep -E patterns. A tool
# that fails or lists nothing is a failure, not "nothing refused found".
expected=$1
refused=$2
shift 2
listing=$("$@")
status=$?
if [ "$status" -ne 0 ]; then
    echo "$*: failed with exit status $status" >&2
    exit 1
fi
if ! printf '%s\n' "$listing" | grep -Eq -e "$expected"; then
    echo "$*: no line matches '$expected'; the listing was:" >&2
    printf '%s\n' "$listing" >&2
    exit 1
fi
found=$(printf '%s\n' "$listing" | grep -E -e "$refused")
if [ -n "$found" ]; then
    echo "$*: lines match '$refused':" >&2
    printf '%s\n' "$found" >&2
    exit 1
fi
exit 0
