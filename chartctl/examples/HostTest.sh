#!/usr/bin/env bash
# Runs the example host's command lines of README.md as they stand: every indented line that starts
# with build/chartctl/plotvane-host. They name the build folder `build` and write their files below
# it, never into the folder they run from (the source tree's root). They run in a scratch folder whose
# `build/` holds a link to each subfolder of this build folder (whatever its name), so their files
# land in the scratch folder: nothing is written into the source tree or the build, and nothing is
# left behind. The lines must build a chart, show it from its saved state and open the property page
# (offscreen); the chart shown from the state is the picture of the chart that was built.
#
#   HostTest.sh README BUILD
set -euo pipefail
readme=$1 build=$2

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$(cd "$build" && pwd)
mkdir "$work/build"
for entry in "$build"/*/; do
    ln -s "${entry%/}" "$work/build/"
done

mapfile -t lines < <(sed -n 's|^    \(build/chartctl/plotvane-host .*\)$|\1|p' "$readme")
built_state="" built_png="" shown_state="" shown_png="" properties=0
for line in "${lines[@]}"; do
    echo "\$ $line"
    status=0
    (cd "$work" && timeout 120 bash -c "$line") || status=$?
    [ "$status" -eq 0 ] || fail "exit code $status: $line"
    read -ra words <<<"$line"
    for ((i = 1; i < ${#words[@]}; ++i)); do
        case ${words[i]} in
        build) built_state=${words[i + 1]:-} built_png=${words[i + 2]:-} ;;
        show) shown_state=${words[i + 1]:-} shown_png=${words[i + 2]:-} ;;
        properties) properties=1 ;;
        esac
    done
done

[ -n "$built_png" ] || fail "README.md shows no host line that builds a chart and its picture"
[ -n "$shown_png" ] || fail "README.md shows no host line that shows a saved chart"
[ "$properties" -eq 1 ] || fail "README.md shows no host line that opens the property page"
[ "$shown_state" = "$built_state" ] || fail "the README's show line reads $shown_state, not the built $built_state"
[ "$shown_png" != "$built_png" ] || fail "the README's show line draws over the built picture"
for file in "$built_state" "$built_png" "$shown_png"; do
    case $file in
    build/?*) [ -f "$work/$file" ] && [ ! -L "$work/$file" ] || fail "$file was not written" ;;
    *) fail "the README's host lines leave $file in the folder they run from, not below build/" ;;
    esac
done
[ "$(stat -c %s "$work/$built_state")" -ge 100 ] || fail "the state file is too small"
cmp -s "$work/$built_png" "$work/$shown_png" || fail "the state file does not show the chart that was built"
echo "the README's ${#lines[@]} host command lines ran"
