#include "materials/KavrinRecord.h"

#include <type_traits>

// Copies of the record are taken freely (the diagram editor, the result views), so it must stay a
// value type.
static_assert(std::is_copy_constructible_v<KAVRIN_STRUCT> && std::is_copy_assignable_v<KAVRIN_STRUCT>);
static_assert(std::is_trivially_copyable_v<KAVRIN_CURVE>);

namespace kavrin {

unsigned CurveCaptionId(int curve)
{
    constexpr unsigned kFirstCaptionId = 200;
    if (curve < 0 || curve >= CurveCount)
        return 0;
    return kFirstCaptionId + static_cast<unsigned>(curve);
}

} // namespace kavrin
