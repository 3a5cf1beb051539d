#!/usr/bin/env bash
# The program installed into a scratch prefix and run from there, for a user of its own (scratch
# home folders): everything is installed, the installed program starts (offscreen), its first start
# seeds the user's data folder and a second start leaves the user's changes alone, and the
# installation itself is never written to, nor is the build tree by the install. Then test_app calculates the wire-rod process from the
# installed data and writes its report (InstalledProgramTest.cpp).
#
#   install-test.sh CMAKE BUILD WORK TEST_APP
set -euo pipefail
cmake=$1 build=$2 work=$3 test_app=$4

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
touch "$work/before-install"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
touch "$work/installed"
# Everything the install writes goes below the prefix (CMake's own list of installed files aside).
written=$(find "$build/app" "$build/chartctl" -newer "$work/before-install" -not -path "$work*" \
    -not -path "*/installed-host-test*")
[ -z "$written" ] || fail "the install wrote into the build tree: $written"

for file in bin/varosk bin/plotvane-register lib/varosk/libplotvane.so include/plotvane/Plotvane.h \
    lib/cmake/Plotvane/PlotvaneConfig.cmake \
    share/varosk/data/Database/Material_DB.xml share/varosk/data/Database/ReportTemplateUK.rtf \
    share/varosk/data/Database/ZorIniFile.xml share/varosk/data/HTT_Defaults/Furnace_WIRE.htc \
    share/varosk/data/Layouts/WireRodMill_WIRE.lay share/varosk/data/Projects/WireRodGrades_WIRE.prj \
    share/varosk/resources/128.svg share/varosk/resources/help/Zor.html \
    share/applications/varosk.desktop share/mime/packages/varosk.xml \
    share/icons/hicolor/scalable/apps/varosk.svg \
    share/icons/hicolor/scalable/mimetypes/application-x-varosk-process.svg; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -d "$prefix/share/varosk/data/Reports" ] || fail "the reports folder is not installed"
grep -qxF "Exec=\"$prefix/bin/varosk\" %F" "$prefix/share/applications/varosk.desktop" ||
    fail "the desktop entry does not start the installed program"
if find "$prefix/share/varosk" -name '*.tsv' -o -name README.md | grep -q .; then
    fail "developer files are installed"
fi

# A user of our own: settings, data, cache and run-time folders in the scratch folder.
home=$work/home
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$prefix/bin/plotvane-register" "$prefix/lib/varosk/libplotvane.so" || fail "plotvane-register"

# Starts the installed program and ends it once it has run for a second after its start-up wrote
# the user's desktop entry.
run_program() {
    local entry=$XDG_DATA_HOME/applications/varosk.desktop
    rm -f "$entry"
    (cd "$work" && exec "$prefix/bin/varosk") &
    local pid=$!
    for _ in $(seq 300); do
        [ -f "$entry" ] && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended during its start"
        sleep 0.1
    done
    [ -f "$entry" ] || fail "the program did not start within 30 s"
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the program ended after its start"
    kill "$pid"
    wait "$pid" || true
}

user=$XDG_DATA_HOME/varosk
run_program
[ -f "$user/Database/Material_DB.xml" ] || fail "the first start did not seed $user"
diff -r "$prefix/share/varosk/data" "$user" >/dev/null || fail "the seeded folder differs from the shipped data"

echo "the user's own" >"$user/Layouts/WireRodMill_WIRE.lay"
rm "$user/Layouts/Example_WIRE.lay"
run_program
[ "$(cat "$user/Layouts/WireRodMill_WIRE.lay")" = "the user's own" ] || fail "the second start overwrote a file"
[ ! -e "$user/Layouts/Example_WIRE.lay" ] || fail "the second start brought back a deleted file"

VAROSK_INSTALLED_PREFIX=$prefix "$test_app" --gtest_filter='InstalledProgram.*' --gtest_brief=1 ||
    fail "the installed data do not calculate"

changed=$(find "$prefix" -newer "$work/installed")
[ -z "$changed" ] || fail "the installation was written to: $changed"
echo "installed program ran from $prefix"
