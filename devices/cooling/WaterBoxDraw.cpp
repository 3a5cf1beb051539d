// The symbols of the water box and its sections in the layout schematic.

#include "devices/cooling/CoolingDrawing.h"
#include "devices/cooling/WaterBox.h"
#include "devices/cooling/WaterBoxTechnology.h"

#include "model/LayoutElementRow.h"
#include "model/LayoutQueries.h"
#include "platform/core/DeviceContext.h"
#include "thermal/SpecialGroups.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
// The hatch of a section in the parametric model.
constexpr COLORREF kParametricHatch = 0x754D00;

} // namespace

void CWaterBox::Draw(plat::DC& dc) const
{
    const int symbol = GetSymbol();
    if (symbol != 0 && symbol != 1)
        return;
    if (symbol == 0)
        DrawNameAndFrame(dc);
    if (GetRowCount() > 0) {
        const CLayoutElementRow& row = *GetRow(0);
        const int indent = GetRowIndent(row);
        const int level = dc.SaveDC();
        dc.SelectPen(plat::Pen{PS_SOLID, 1, kBlack, {}});
        DrawFrame(dc, plat::Rect{row.GetX() + indent, row.GetY(), row.GetRight() - indent, row.GetBottom()},
                  false);
        dc.RestoreDC(level);
    }
    CLayoutElement::Draw(dc);
    const bool inactive = symbol == 0 && IsInInactiveBranch(this);
    DrawLine(dc, GetX(), GetRight(), GetY(), inactive ? kInactiveLineColour : kRed);
}

void CWaterBoxSection::Draw(plat::DC& dc) const
{
    const CWaterBox* box = GetWaterBox();
    if (!box)
        return;
    const int level = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    const plat::Rect rect{GetX(), GetTop(), GetRight(), GetBottom()};
    const CWaterBoxSectionTechnology* technology = GetSectionTechnology();
    const bool inactive = box->IsInInactiveBranch(box);
    if (!technology && !inactive) {
        cooling::FillRect(dc, rect, kCyan);
    } else {
        cooling::FillRect(dc, rect, kInactiveLineColour);
        if (technology && technology->CoolingSwitch == 1 && technology->WBSectionIntensity > 0.0 &&
            !inactive) {
            const int height = static_cast<int>(GetHeight() * technology->WBSectionIntensity);
            cooling::FillRect(dc, plat::Rect{rect.left, rect.bottom - height, rect.right, rect.bottom},
                              kCyan);
        }
        if (box->GetModel() == kHtcModelParametric)
            cooling::HatchRect(dc, rect, kParametricHatch);
    }
    dc.RestoreDC(level);
}
