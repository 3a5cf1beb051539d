#pragma once
// Hands out colours as distinct as possible from those already in use, so that curves and
// conditions each get their own: first twelve base colours, then the centres of empty regions of
// the colour cube. Each user keeps its own generator, records the colours it keeps free, and gives
// colours back when their curve or condition goes away.

#include "platform/core/PlatformTypes.h"
#include "platform/core/RuntimeClass.h"

#include <vector>

namespace ConditionSpace {

class CColorGenerator : public plat::Object {
public:
    CColorGenerator() = default;
    ~CColorGenerator() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Each operation does nothing (and answers 0) while the generator is off; users switch it on
    // right after creating it.
    void UseColor(COLORREF colour);
    void ReleaseColor(COLORREF colour);
    bool IsColorUsed(COLORREF colour) const;
    // A new colour, recorded as used.
    COLORREF GetNewColor();

    const std::vector<COLORREF>& GetUsedColors() const { return UsedColors; }

    bool Enabled = false;

private:
    std::vector<COLORREF> UsedColors; // in the order recorded, each once
};

} // namespace ConditionSpace
