#!/usr/bin/env bash
# A host built against the installed chart control alone: the component "plotvane" is installed into
# a scratch prefix, the example host is configured with find_package(Plotvane) from that prefix and
# built, the installed plotvane-register registers the installed control for a scratch user, and the
# host creates the control by its ProgID, builds a chart and copies it through the chart's own menu:
# the picture comes back from the clipboard and nothing names the program. Then the control's library
# goes, and plotvane-register /u still removes its registration.
#
#   InstalledHostTest.sh CMAKE BUILD EXAMPLES WORK
set -euo pipefail
cmake=$1 build=$2 examples=$3 work=$4

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/src" "$work/config"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" --component plotvane >"$work/install.log"
for file in include/plotvane/Plotvane.h include/plotvane/ChartControl.h include/plotvane/TeskChartCtl.h \
    lib/cmake/Plotvane/PlotvaneConfig.cmake lib/varosk/libplotvane.so bin/plotvane-register; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done

# The host's sources away from the source tree, so nothing but the prefix can be found.
cp "$examples/Host.cpp" "$examples/CMakeLists.txt" "$work/src/"
"$cmake" -S "$work/src" -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "the host does not configure"; }
"$cmake" --build "$work/host" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the host does not build"; }
host=$work/host/plotvane-host

export XDG_CONFIG_HOME=$work/config
"$prefix/bin/plotvane-register" "$prefix/lib/varosk/libplotvane.so" || fail "plotvane-register"
(cd "$work" && "$host" build chart.state) || fail "the host did not build a chart"
(cd "$work" && "$host" copy chart.state copied.png 2>"$work/copy.err") || { cat "$work/copy.err"; fail "copy"; }
[ "$(head -c 4 "$work/copied.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "the clipboard's picture is no PNG"
if grep -q "Varosk" "$work/copy.err"; then
    fail "the copy in a host names the program: $(cat "$work/copy.err")"
fi

# The library is gone: its registration still goes, by class id.
rm "$prefix/lib/varosk/libplotvane.so"
"$prefix/bin/plotvane-register" /u "$prefix/lib/varosk/libplotvane.so" 2>/dev/null || fail "plotvane-register /u"
if grep -q "98098DBC" "$XDG_CONFIG_HOME/Tesk Ltd./Classes.ini" 2>/dev/null; then
    fail "the registration of the removed library stays"
fi
echo "a host built against $prefix alone created the control by its ProgID and copied it"
