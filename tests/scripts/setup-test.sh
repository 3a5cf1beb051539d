#!/usr/bin/env bash
# scripts/setup for a user without root: the packages are all there, the German locale is not, and
# sudo wants a password. Making the locale needs root, so setup says what is missing and how to get
# it, and goes on (./scripts/run builds and starts the program after it). Commands stand in for id,
# sudo, locale and dpkg-query, so the machine is neither asked for anything nor changed.
#
#   setup-test.sh SOURCE WORK
set -euo pipefail
source=$1 work=$2

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/bin"
stub() {
    printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}
stub id 'if [ "$1" = -u ]; then echo 1000; else exec /usr/bin/id "$@"; fi'
stub sudo 'echo "sudo: a password is required" >&2; exit 1'
stub locale 'printf "C\nC.utf8\nPOSIX\n"'
stub dpkg-query 'printf "install ok installed"'
stub locale-gen "touch '$work/locale-gen-ran'"

status=0
PATH="$work/bin:$PATH" bash "$source/scripts/setup" >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?
cat "$work/stdout" "$work/stderr"
[ "$status" -eq 0 ] || fail "scripts/setup ended with exit code $status"
[ ! -e "$work/locale-gen-ran" ] || fail "scripts/setup ran locale-gen without root"
grep -q 'de_DE\.UTF-8' "$work/stderr" || fail "scripts/setup did not name the missing locale"
grep -q 'root' "$work/stderr" || fail "scripts/setup did not say that the locale needs root"
echo "scripts/setup went on without the locale"
