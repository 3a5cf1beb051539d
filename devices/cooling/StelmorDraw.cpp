// The symbols of the roller conveyor and its sections in the layout schematic.

#include "devices/cooling/CoolingDrawing.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"

#include "model/LayoutElementRow.h"
#include "platform/core/DeviceContext.h"
#include "thermal/SpecialGroups.h"

#include <cmath>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kOrange = RGB(255, 126, 0);
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

// Vertical places of the section symbol relative to its centre line.
constexpr int kBodyTop = -23;
constexpr int kBodyBottom = 8;
constexpr int kCoverTop = -38;
constexpr int kCoverBottom = -22;
constexpr int kCellTop = -37;
constexpr int kCellBottom = -24;
constexpr int kRingsTop = -14;
constexpr int kRingsBottom = -1;
constexpr int kFanTop = 20;
constexpr int kFanBottom = 42;
constexpr int kFanRadius = 11;

// A fan drawn with its intensity sector only at whole tens of per cent.
bool IsShownIntensity(double intensity)
{
    for (int tens = 10; tens <= 100; tens += 10) {
        if (std::fabs(intensity - tens) < 0.001)
            return true;
    }
    return false;
}

} // namespace

void CStelmorSection::Draw(plat::DC& dc) const
{
    const int x = GetX();
    const int y = GetY();
    const int width = GetWidth();
    const int right = x + width;
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);

    const plat::Rect body{x, y + kBodyTop, right, y + kBodyBottom};
    const plat::Rect coverStrip{x, y + kCoverTop, right, y + kCoverBottom};
    cooling::FramedRect(dc, body, 2, kBlack, kYellow);
    if (m_covers > 0)
        cooling::FramedRect(dc, coverStrip, 2, kBlack, kYellow);

    const auto* conveyor = plat::DynamicDowncast<CStelmor>(GetParent());
    const CHtcGroupStelmor* group = conveyor ? conveyor->GetStelmorGroup() : nullptr;
    if (group && group->GetModel() == kHtcModelParametric) {
        cooling::HatchRect(dc, body, kOrange);
        if (m_covers > 0)
            cooling::HatchRect(dc, coverStrip, kOrange);
    }

    const CStelmorSectionTechnology* technology = GetSectionTechnology();
    if (m_covers > 0) {
        const int cell = (width - 2) / m_covers;
        for (int k = 0; k < m_covers; ++k) {
            const int left = x + 1 + k * cell;
            const int cellRight = k == m_covers - 1 ? right - 2 : left + cell - 1;
            const bool closed = technology && technology->GetCoverSwitch(k) != 0;
            cooling::FillRect(dc, plat::Rect{left, y + kCellTop, cellRight, y + kCellBottom},
                              closed ? kTeal : kCyan);
        }
        for (int k = 1; k < m_covers; ++k)
            cooling::VerticalLine(dc, x + k * cell, y + kCellTop, y + kCellBottom, kBlack);
    }

    const int centre = x + width / 2;
    for (int ring : {18, 38, 58})
        cooling::HollowEllipse(
            dc, plat::Rect{centre - ring / 2, y + kRingsTop, centre + ring / 2, y + kRingsBottom}, 1, kRed);

    if (m_fans > 0) {
        const int spacing = static_cast<int>(std::ceil(static_cast<double>(width) / (m_fans + 1)));
        int fanCentre = x + spacing - (m_fans > 2 ? 5 : 0);
        for (int m = 0; m < m_fans; ++m) {
            const plat::Rect disc{fanCentre - kFanRadius, y + kFanTop, fanCentre + kFanRadius,
                                  y + kFanBottom};
            cooling::FramedEllipse(dc, disc, 2, kBlack, kLightGrey);
            const double intensity = technology ? technology->GetFanIntensity(m) : 0.0;
            if (IsShownIntensity(intensity))
                cooling::Pie(dc, disc, 0, static_cast<int>(intensity * 3.6), kCyan, kBlack);
            fanCentre += spacing + 3;
        }
    }
    dc.RestoreDC(saved);
}

void CStelmor::Draw(plat::DC& dc) const
{
    DrawNameAndFrame(dc);
    CLayoutElement::Draw(dc);
    for (int i = 0; i < GetRowCount(); ++i)
        DrawLine(dc, GetX(), GetRight(), GetRow(i)->GetCentreY(), kRed);
}

bool CStelmor::IsRowFull(const CLayoutElementRow&) const
{
    return false;
}

int CStelmor::GetRowIndent(const CLayoutElementRow&) const
{
    return static_cast<int>(10 * GetSymbolScale());
}

int CStelmor::GetElementSpacing(const CLayoutElementRow&) const
{
    return static_cast<int>(10 * GetSymbolScale());
}
