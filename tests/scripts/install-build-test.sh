#!/usr/bin/env bash
# The install build of README.md's "Installing" (tests and benchmarks off) builds what it installs,
# and no fuzz replay, test or benchmark program: the build configured in a scratch folder has none
# among its targets.
#
#   install-build-test.sh CMAKE SOURCE WORK
set -euo pipefail
cmake=$1 source=$2 work=$3

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

rm -rf "$work"
(cd "$source" && "$cmake" --preset default -B "$work" -DVAROSK_BUILD_TESTS=OFF -DVAROSK_BUILD_BENCH=OFF) \
    >/dev/null || fail "the install build does not configure"
programs=$(ninja -C "$work" -t targets all | sed -n 's/: CXX_EXECUTABLE_LINKER.*//p')
grep -q '^app/varosk$' <<<"$programs" || fail "the install build has no program app/varosk"
extra=$(grep -E '(^|/)([a-z_]+_fuzz|test_[a-z_]+|varosk_bench)$' <<<"$programs" || true)
[ -z "$extra" ] || fail "the install build builds programs it does not install: $(echo $extra)"
rm -rf "$work"
echo "the install build builds no fuzz replay, test or benchmark program"
