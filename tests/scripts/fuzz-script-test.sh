#!/usr/bin/env bash
# scripts/fuzz on a scratch copy of the repository whose build, setup and compilers are stand-ins:
# the longest input is the largest seed of the target's corpus (64 KiB where the seeds are smaller,
# an option of the user's still winning) and none longer than the target reads, and a file argument
# replays that file through the target, whole and alone, passing on its exit status, instead of
# fuzzing; a run past -timeout ends as a timeout, and a file longer than the target reads is named.
#
#   fuzz-script-test.sh SOURCE WORK
set -euo pipefail
source=$1 work=$2

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/repo/scripts" "$work/repo/fuzz/corpus/demo" "$work/bin" "$work/build/fuzz" "$work/findings"
cp "$source/scripts/fuzz" "$work/repo/scripts/fuzz"
stub() {
    printf '#!/bin/sh\n%s\n' "$2" >"$1"
    chmod +x "$1"
}
stub "$work/repo/scripts/setup" 'exit 0'
stub "$work/bin/cmake" 'exit 0'
stub "$work/bin/clang++" 'exit 0'
stub "$work/bin/dpkg-query" 'printf "install ok installed"'
# The target writes the arguments it was given, one a line, runs for DEMO_SECONDS and ends with
# DEMO_STATUS. As libFuzzer does, it handles its alarm: ringing once the run has taken -timeout
# seconds, it ends the run as a timeout (status 70).
cat >"$work/build/fuzz/demo_fuzz" <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$@" >'$work/arguments'
timeout=1200
for argument in "\$@"; do
    case \$argument in -timeout=*) timeout=\${argument#-timeout=} ;; esac
done
trap '[ \$SECONDS -lt \$timeout ] || { echo "ERROR: libFuzzer: timeout after \$SECONDS seconds"; exit 70; }' ALRM
while [ \$SECONDS -lt \${DEMO_SECONDS:-0} ]; do sleep 0.1; done
exit \${DEMO_STATUS:-0}
EOF
chmod +x "$work/build/fuzz/demo_fuzz"

run() {
    rm -f "$work/arguments"
    (cd "$work/findings" && PATH="$work/bin:$PATH" VAROSK_FUZZ_BUILD_DIR="$work/build" \
        bash "$work/repo/scripts/fuzz" demo_fuzz "$@") >"$work/output" 2>&1
}
max_len() {
    grep '^-max_len=' "$work/arguments" | tail -n 1
}

head -c 100 /dev/zero >"$work/repo/fuzz/corpus/demo/small"
run 5 || fail "a run on small seeds ended with $?"
[ "$(max_len)" = "-max_len=65536" ] || fail "small seeds: $(max_len) instead of -max_len=65536"

head -c 200000 /dev/zero >"$work/repo/fuzz/corpus/demo/large seed"
run 5 || fail "a run on a large seed ended with $?"
[ "$(max_len)" = "-max_len=200000" ] || fail "a seed of 200000 bytes cut to $(max_len)"
run 5 -max_len=1000 || fail "a run with the user's -max_len ended with $?"
[ "$(max_len)" = "-max_len=1000" ] || fail "the user's -max_len=1000 lost to $(max_len)"

# A finding named relative to where the command is given, replayed whole.
head -c 300000 /dev/zero >"$work/findings/crash-1"
status=0
DEMO_STATUS=77 run crash-1 -runs=3 || status=$?
[ "$status" -eq 77 ] || fail "the replay's exit status 77 came back as $status"
printf -- '-timeout=25\n-runs=3\n%s\n' "$work/findings/crash-1" | cmp -s - "$work/arguments" ||
    fail "the replay ran the target with: $(tr '\n' ' ' <"$work/arguments")"

# A run past the timeout is a timeout, though libFuzzer's own alarm rings only every
# timeout/2+1 seconds (never, in the stand-in).
status=0
DEMO_SECONDS=8 run crash-1 -timeout=2 || status=$?
[ "$status" -eq 70 ] || fail "a replay running past its timeout ended with $status"
grep -q "timeout after [23] seconds" "$work/output" || fail "the replay past its timeout says: $(cat "$work/output")"
status=0
DEMO_SECONDS=2 run crash-1 || status=$?
[ "$status" -eq 0 ] || fail "a replay of 2 s within the timeout ended with $status"

# A target that reads 150000 bytes at most: nothing longer is fuzzed, and a longer seed or replayed
# file is named as one it passes over.
echo 150000 >"$work/build/fuzz/demo_fuzz.longest"
run 5 || fail "a run of a target with a longest input ended with $?"
[ "$(max_len)" = "-max_len=150000" ] || fail "a target that reads 150000 bytes fuzzed with $(max_len)"
grep -q "large seed has 200000 bytes, more than the 150000 that demo_fuzz reads" "$work/output" ||
    fail "the seed longer than the target reads is not named: $(cat "$work/output")"
status=0
DEMO_STATUS=0 run crash-1 || status=$?
[ "$status" -eq 0 ] || fail "the replay of a file longer than the target reads ended with $status"
grep -q "crash-1 has 300000 bytes, more than the 150000 that demo_fuzz reads" "$work/output" ||
    fail "the file longer than the target reads is not named: $(cat "$work/output")"
rm "$work/build/fuzz/demo_fuzz.longest"

status=0
run crash-1 30 || status=$?
[ "$status" -eq 2 ] && [ ! -e "$work/arguments" ] || fail "a replay with seconds was not refused"
status=0
run no-such-file || status=$?
[ "$status" -eq 2 ] && [ ! -e "$work/arguments" ] || fail "a missing file was not refused"
grep -q "no-such-file" "$work/output" || fail "the refusal does not name the argument"
echo "scripts/fuzz fuzzes whole seeds the target reads and replays a finding, timeouts as timeouts"
