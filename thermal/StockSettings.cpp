#include "thermal/StockSettings.h"

namespace {

bool IsDepthIndex(int index)
{
    return index >= 0 && index < kExtraDepths;
}

} // namespace

const plat::RuntimeClass* CStockSettings::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CStockSettings>("CStockSettings", 0xFFFF, plat::Object::Class());
    return &cls;
}

void CStockSettings::SetDepth(int index, double value)
{
    if (IsDepthIndex(index))
        Depth[index] = value;
}

double CStockSettings::GetDepth(int index) const
{
    return IsDepthIndex(index) ? Depth[index] : 0.0;
}

void CStockSettings::SetDepthEnabled(int index, int enabled)
{
    if (IsDepthIndex(index))
        DepthOn[index] = enabled;
}

int CStockSettings::IsDepthEnabled(int index) const
{
    return IsDepthIndex(index) ? DepthOn[index] : 0;
}

bool CStockSettings::operator==(const CStockSettings& other) const
{
    return Point == other.Point && DepthMode == other.DepthMode && SurfaceOn == other.SurfaceOn &&
           CoreOn == other.CoreOn && AverageOn == other.AverageOn && DepthOn == other.DepthOn &&
           Depth == other.Depth && MetallurgyCurve == other.MetallurgyCurve && HvOn == other.HvOn &&
           HbOn == other.HbOn && TensileOn == other.TensileOn && YieldOn == other.YieldOn &&
           LoopPosition == other.LoopPosition;
}
