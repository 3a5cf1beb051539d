/*
 * Builds the run-time class descriptors of the graph arguments, and fills and searches their two
 * id-keyed stores: the curves of a curve set and the sub-arguments of a multiple graph. In both,
 * the first object under an id stays and a second one is refused, and a lookup that finds nothing
 * gives null. Points and check points go in through the curve lookup, so a curve has to be added
 * before its data. The stores own their objects; callers get plain pointers that they must not
 * delete.
 */
#include "results/GraphArgs.h"

#include <algorithm>

namespace {

// The static belongs to the template instance, so each T has one descriptor at a fixed address.
// Name and base count only in the first call for a T; later calls get the same descriptor back.
template <class T>
const plat::RuntimeClass* MakeClass(const char* name, const plat::RuntimeClass* base)
{
    static const auto cls = plat::RuntimeClass::Make<T>(name, 0xFFFF, base);
    return &cls;
}

} // namespace

const plat::RuntimeClass* CZorGraphViewArgsBase::Class()
{
    return MakeClass<CZorGraphViewArgsBase>("CZorGraphViewArgsBase", plat::Object::Class());
}

const plat::RuntimeClass* CZorCurveGraphViewArgs::Class()
{
    return MakeClass<CZorCurveGraphViewArgs>("CZorCurveGraphViewArgs", CZorGraphViewArgsBase::Class());
}

const plat::RuntimeClass* CZorFinalMechanicalPropertiesArg::Class()
{
    // The base's Class() is evaluated as an argument, so the base descriptor exists before this
    // one is made.
    return MakeClass<CZorFinalMechanicalPropertiesArg>("CZorFinalMechanicalPropertiesArg",
                                                       CZorCurveGraphViewArgs::Class());
}

const plat::RuntimeClass* CZorMultipleGraphsArgs::Class()
{
    return MakeClass<CZorMultipleGraphsArgs>("CZorMultipleGraphsArgs", CZorGraphViewArgsBase::Class());
}

const plat::RuntimeClass* CZorColumnGraphArgs::Class()
{
    return MakeClass<CZorColumnGraphArgs>("CZorColumnGraphArgs", CZorMultipleGraphsArgs::Class());
}

const plat::RuntimeClass* CZorDepthGraphArgs::Class()
{
    return MakeClass<CZorDepthGraphArgs>("CZorDepthGraphArgs", CZorMultipleGraphsArgs::Class());
}

const plat::RuntimeClass* CZorCrossSectionTableArgs::Class()
{
    return MakeClass<CZorCrossSectionTableArgs>("CZorCrossSectionTableArgs", CZorGraphViewArgsBase::Class());
}

void RegisterGraphArgs()
{
    plat::RuntimeClass::Register(CZorGraphViewArgsBase::Class());
    plat::RuntimeClass::Register(CZorCurveGraphViewArgs::Class());
    plat::RuntimeClass::Register(CZorFinalMechanicalPropertiesArg::Class());
    plat::RuntimeClass::Register(CZorMultipleGraphsArgs::Class());
    plat::RuntimeClass::Register(CZorColumnGraphArgs::Class());
    plat::RuntimeClass::Register(CZorDepthGraphArgs::Class());
    plat::RuntimeClass::Register(CZorCrossSectionTableArgs::Class());
}

// ------------------------------------------------------------------------------------------------

bool CZorCurveGraphViewArgs::AddCurve(unsigned id, double parameter, int depthMode)
{
    if (m_curves.count(id))
        return false;
    auto item = std::make_unique<SCurveItem>();
    item->id = static_cast<int>(id);
    item->parameter = parameter;
    item->depthMode = depthMode;
    m_curves.emplace(id, std::move(item));
    return true;
}

CZorCurveGraphViewArgs::SCurveItem* CZorCurveGraphViewArgs::GetCurve(unsigned id) const
{
    // The pointer found here stays valid while further curves are added, because the map holds
    // each item through a unique_ptr.
    auto it = m_curves.find(id);
    return it == m_curves.end() ? nullptr : it->second.get();
}

bool CZorCurveGraphViewArgs::AddPoint(unsigned id, double x, double y)
{
    SCurveItem* curve = GetCurve(id);
    if (!curve)
        return false;
    // Points keep the order of the calls; nothing here sorts them by x.
    curve->points.push_back({x, y});
    return true;
}

bool CZorCurveGraphViewArgs::AddCheckPoint(unsigned id, const SCurveCheckPoint& checkPoint)
{
    SCurveItem* curve = GetCurve(id);
    if (!curve)
        return false;
    curve->checkPoints.push_back(checkPoint);
    return true;
}

int CZorCurveGraphViewArgs::CountCheckPoints(unsigned id, int kind) const
{
    const SCurveItem* curve = GetCurve(id);
    if (!curve)
        return 0;
    // For check points of the kinds 0, 1 and 1, asking for kind 1 gives 2.
    return static_cast<int>(std::count_if(curve->checkPoints.begin(), curve->checkPoints.end(),
                                           [kind](const SCurveCheckPoint& p) { return p.kind == kind; }));
}

// ------------------------------------------------------------------------------------------------

CZorGraphViewArgsBase* CZorMultipleGraphsArgs::GetSubArgs(unsigned key) const
{
    auto it = m_subArgs.find(key);
    return it == m_subArgs.end() ? nullptr : it->second.get();
}

bool CZorMultipleGraphsArgs::AddSubArgs(unsigned key, std::unique_ptr<CZorGraphViewArgsBase> args)
{
    // Refusing null keeps the stored entries non-null, so a null from GetSubArgs means that the
    // key is missing.
    if (!args || m_subArgs.count(key))
        return false;
    m_subArgs.emplace(key, std::move(args));
    return true;
}

CZorColumnGraphArgs::CZorColumnGraphArgs()
{
    // Both keys are taken from here on, so a later AddSubArgs with either of them is refused.
    AddSubArgs(kTemperatures, std::make_unique<CZorCurveGraphViewArgs>());
    AddSubArgs(kMicrostructure, std::make_unique<CZorCurveGraphViewArgs>());
}

CZorCurveGraphViewArgs* CZorColumnGraphArgs::GetTemperatures() const
{
    return plat::DynamicDowncast<CZorCurveGraphViewArgs>(GetSubArgs(kTemperatures));
}

CZorCurveGraphViewArgs* CZorColumnGraphArgs::GetMicrostructure() const
{
    return plat::DynamicDowncast<CZorCurveGraphViewArgs>(GetSubArgs(kMicrostructure));
}

CZorCurveGraphViewArgs* CZorDepthGraphArgs::GetLeft() const
{
    // No constructor fills the keys here, unlike in the column arguments; they exist once
    // AddSubArgs has been called for them.
    return plat::DynamicDowncast<CZorCurveGraphViewArgs>(GetSubArgs(kLeft));
}

CZorCurveGraphViewArgs* CZorDepthGraphArgs::GetRight() const
{
    return plat::DynamicDowncast<CZorCurveGraphViewArgs>(GetSubArgs(kRight));
}
