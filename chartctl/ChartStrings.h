#pragma once
// The control library's own strings (resources/plotvane.tsv): its type names, the property
// page's caption and its messages. Other ids fall through to the graph strings the library carries.

#include <string>

namespace chartctl {

constexpr unsigned IDS_TESKCHARTCTL = 1;
constexpr unsigned IDS_TESKCHARTCTL_PPG = 2;
constexpr unsigned IDS_TESKCHARTCTL_PPG_CAPTION = 200;
// Why a Copy of the control's own graph panel failed.
constexpr unsigned IDS_COPY_NO_MEMORY = 300;
constexpr unsigned IDS_COPY_NOT_READ_BACK = 301;
constexpr unsigned IDS_COPY_CLIPBOARD_REFUSED = 302;
// Why a state or a size was refused.
constexpr unsigned IDS_STATE_DAMAGED = 310;
constexpr unsigned IDS_STATE_LATER_VERSION = 311;
constexpr unsigned IDS_STATE_CHART_SET_READ = 312;
constexpr unsigned IDS_EXTENT_TOO_LARGE = 313;
constexpr unsigned IDS_EXTENT_NOT_A_SIZE = 314;
constexpr unsigned IDS_EXTENT_TOO_SMALL = 315;
constexpr unsigned IDS_STATE_ANCHORS_TOO_LONG = 316;
constexpr unsigned IDS_STATE_LABELS_NESTED_TOO_DEEP = 317;

std::string LoadString(unsigned id);

} // namespace chartctl
