#include "app/DocKinds.h"

#include "app/AppIds.h"

#include "platform/core/Strings.h"

#include <algorithm>

namespace {

bool HasSuffixOf(std::string_view path, std::initializer_list<unsigned> suffixIds)
{
    // The name must hold more than the suffix.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::any_of(suffixIds.begin(), suffixIds.end(), [name](unsigned id) {
        const std::string suffix = plat::LoadString(id);
        return name.size() > suffix.size() && name.ends_with(suffix);
    });
}

std::vector<std::string> GlobsOf(std::initializer_list<unsigned> suffixIds)
{
    std::vector<std::string> globs;
    for (unsigned id : suffixIds)
        globs.push_back(std::string(1, '*').append(plat::LoadString(id)));
    return globs;
}

} // namespace

bool IsProcessFile(std::string_view path)
{
    return HasSuffixOf(path, {IDS_PROCESS_WIRE_SUFFIX, IDS_PROCESS_BAR_SUFFIX});
}

bool IsLayoutFile(std::string_view path)
{
    return HasSuffixOf(path, {IDS_LAYOUT_WIRE_SUFFIX, IDS_LAYOUT_BAR_SUFFIX});
}

std::vector<std::string> ProcessFileGlobs()
{
    return GlobsOf({IDS_PROCESS_WIRE_SUFFIX, IDS_PROCESS_BAR_SUFFIX});
}

std::vector<std::string> LayoutFileGlobs()
{
    return GlobsOf({IDS_LAYOUT_WIRE_SUFFIX, IDS_LAYOUT_BAR_SUFFIX});
}

bool IsKindOfName(const plat::Object* object, std::string_view className)
{
    if (!object)
        return false;
    for (const plat::RuntimeClass* cls = object->GetRuntimeClass(); cls; cls = cls->base) {
        if (cls->name == className)
            return true;
    }
    return false;
}
