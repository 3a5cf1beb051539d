#pragma once
// What the mills' pass tables share: the cells of a pass row (tree level, check box, number with
// an optional range), reading a number back, routing the table's notifications, the surface-type
// choice of the finishing pass and the checks of its forward slip.

#include "platform/core/PlatformTypes.h"

#include <functional>
#include <optional>

#include <QPoint>

class CZorTableEx;
class QComboBox;

namespace plat {
struct GridNotify;
}

namespace passtable {

// A number cell; with a range, the bounds each accepted or refused.
struct SRange {
    double low = 0.0;
    double high = 0.0;
    bool lowClosed = false;
    bool highClosed = false;
};
void SetRealCell(CZorTableEx& table, int row, int col, double value, int precision,
                 const std::optional<SRange>& range = std::nullopt);
// The number the cell holds; false for a position without one.
bool ReadRealCell(const CZorTableEx& table, int row, int col, double& value);

// The row's tree cell at its level.
void SetTreeLevel(CZorTableEx& table, int row, int col, int level);
// A check box (or a push button with its caption) as the only control of the cell.
void SetButtonCell(CZorTableEx& table, int row, int col, bool push = false, const std::string& caption = {});
void SetCheckCell(CZorTableEx& table, int row, int col, bool on);

// Routes an end of edit, a click and a context menu to their handlers; false for other codes.
struct SPassTableHandlers {
    std::function<void(int row, int col)> endEdit;
    std::function<void(int row, int col)> click;
    std::function<void(int row, int col, QPoint at)> contextMenu;
};
bool RoutePassTableNotify(const plat::GridNotify& notify, const SPassTableHandlers& handlers);

// "smooth" and "ribbed", the one of the surface type selected.
void FillSurfaceTypes(QComboBox& combo, int surfaceType);
// The message of a forward slip the finishing pass cannot take (963 below 0, 33075 above 50 %);
// 0 when it can.
unsigned ForwardSlipRefusal(double percent);

} // namespace passtable
