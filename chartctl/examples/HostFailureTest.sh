#!/usr/bin/env bash
# The example host says on stderr what is wrong with a state file it cannot show: a missing one, one
# cut short and one that is no chart state at all each end the host with exit code 1, a message that
# names the file, and no picture. A control library that is not there is named as well.
#
#   HostFailureTest.sh HOST LIBRARY
set -euo pipefail
host=$1 library=$2

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$host" --library "$library" build "$work/chart.state" || fail "the host could not build a chart"
head -c "$(($(stat -c %s "$work/chart.state") / 2))" "$work/chart.state" >"$work/cut.state"
printf 'not a chart' >"$work/text.state"
for state in missing.state cut.state text.state; do
    status=0
    "$host" --library "$library" show "$work/$state" "$work/shown.png" 2>"$work/stderr" || status=$?
    echo "show $state: exit code $status: $(cat "$work/stderr")"
    [ "$status" -eq 1 ] || fail "show $state ended with exit code $status, not 1"
    grep -qF "$work/$state" "$work/stderr" || fail "show $state did not name the file on stderr"
    [ ! -e "$work/shown.png" ] || fail "show $state drew a picture"
done
status=0
(cd "$work" && "$host" --library missing/libplotvane.so build chart.state) 2>"$work/stderr" || status=$?
echo "--library missing/libplotvane.so: exit code $status: $(cat "$work/stderr")"
[ "$status" -eq 1 ] || fail "a missing library ended the host with exit code $status, not 1"
grep -qF "$work/missing/libplotvane.so" "$work/stderr" ||
    fail "the host did not name the library it looked for"
echo "the host named each state file it could not show, and the library it did not find"
