#!/usr/bin/env bash
# A host built against the installed chart control alone: the component "plotvane" is installed into
# a scratch prefix, the example host is configured with find_package(Plotvane) from that prefix and
# built, the installed plotvane-register registers the installed control for a scratch user, and the
# host creates the control by its ProgID, builds a chart and copies it through the chart's own menu:
# the picture comes back from the clipboard and nothing names the program. A form holding the control
# is saved as Designer saves it (the installed Designer plug-in makes the widget, found through
# QT_PLUGIN_PATH, and Qt's form writer writes it: FORM's saver); that form compiles with uic against
# the prefix and makes the registered control. Then the control's library goes, and
# plotvane-register /u still removes its registration, leaving no file of registrations behind.
#
#   InstalledHostTest.sh CMAKE BUILD EXAMPLES FORM WORK [FLAGS]   (FLAGS: the build's sanitizer flags)
set -euo pipefail
cmake=$1 build=$2 examples=$3 form=$4 work=$5 flags=${6:-}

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
# Designer's plug-in is the control's library itself, where QT_PLUGIN_PATH=<prefix>/lib/varosk finds it.
plugin=$(readlink -f "$prefix/lib/varosk/designer/libplotvane.so")
[ "$plugin" = "$(readlink -f "$prefix/lib/varosk/libplotvane.so")" ] || fail "the Designer plug-in is not the control"

# The host's sources away from the source tree, so nothing but the prefix can be found.
cp "$examples/Host.cpp" "$examples/CMakeLists.txt" "$work/src/"
"$cmake" -S "$work/src" -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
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

# A form with the control, saved as Designer saves it and compiled with uic.
mkdir -p "$work/form"
"$cmake" -S "$form" -B "$work/saver" -G Ninja -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    >"$work/saver.log" 2>&1 && "$cmake" --build "$work/saver" >>"$work/saver.log" 2>&1 ||
    { cat "$work/saver.log"; fail "the form saver does not build"; }
QT_PLUGIN_PATH=$prefix/lib/varosk "$work/saver/save-form" "$work/form/chart.ui" ||
    fail "the form was not saved"
cat "$work/form/chart.ui"
cat >"$work/form/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(PlotvaneForm LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_AUTOUIC ON)
find_package(Plotvane 1.0 REQUIRED)
add_executable(form-host main.cpp chart.ui)
target_link_libraries(form-host PRIVATE Plotvane::Plotvane)
CMAKE
cat >"$work/form/main.cpp" <<'CPP'
#include "ui_chart.h"
#include <QApplication>
#include <cstdio>
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget form;
    Ui::ChartForm ui;
    ui.setupUi(&form);
    if (!qobject_cast<ITeskChartCtl*>(ui.teskChartCtl->control())) {
        std::fprintf(stderr, "%s\n", qPrintable(ui.teskChartCtl->errorString()));
        return 1;
    }
    return 0;
}
CPP
"$cmake" -S "$work/form" -B "$work/form/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/form.log" 2>&1 &&
    "$cmake" --build "$work/form/build" >>"$work/form.log" 2>&1 || { cat "$work/form.log"; fail "the form does not build"; }
"$work/form/build/form-host" || fail "the form made no control"

# The library is gone: its registration still goes, by class id.
rm "$prefix/lib/varosk/libplotvane.so"
"$prefix/bin/plotvane-register" /u "$prefix/lib/varosk/libplotvane.so" 2>/dev/null || fail "plotvane-register /u"
if grep -q "98098DBC" "$XDG_CONFIG_HOME/Tesk Ltd./Classes.ini" 2>/dev/null; then
    fail "the registration of the removed library stays"
fi
[ ! -e "$XDG_CONFIG_HOME/Tesk Ltd./Classes.ini" ] ||
    fail "plotvane-register /u left a file of no registrations"
echo "a host built against $prefix alone created the control by its ProgID and copied it, and a form saved" \
    "as Designer saves it built and made the control"
