#pragma once
// Helpers of the line-device dialog tests: the shipped layouts, finding their devices, and running
// a device's editor against a script of dialog steps with the message boxes recorded.

#include "tests/common/ModalScript.h"
#include "tests/common/TestData.h"

#include "model/Layout.h"
#include "model/LayoutElement.h"
#include "platform/core/MessageBox.h"

#include <QLineEdit>

#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lineui {

inline std::filesystem::path ShippedLayout(const char* name)
{
    return std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data" / "Layouts" / name;
}

// The layout of a shipped process, as its file holds it.
inline std::unique_ptr<CLayout> LoadShippedProcess(const char* name)
{
    const auto path = std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data" / "Projects" / name;
    return LoadLayoutFile(path.string(), false);
}

inline std::unique_ptr<CLayout> LoadShipped(const char* name)
{
    return LoadLayoutFile(ShippedLayout(name).string(), false);
}

// The first element of the subtree (pre-order) of class T.
template <class T> T* Find(CLayoutElement& root, int skip = 0)
{
    if (auto* found = plat::DynamicDowncast<T>(&root)) {
        if (skip-- == 0)
            return found;
    }
    std::vector<CLayoutElement*> stack;
    std::function<T*(CLayoutElement&)> walk = [&](CLayoutElement& element) -> T* {
        for (int i = 0; i < element.GetChildCount(); ++i) {
            CLayoutElement* child = element.GetChild(i);
            if (auto* found = plat::DynamicDowncast<T>(child)) {
                if (skip-- == 0)
                    return found;
            }
            if (T* found = walk(*child))
                return found;
        }
        return nullptr;
    };
    return walk(root);
}

// A full copy of the layout to compare with after a cancelled dialog.
inline std::unique_ptr<CLayoutElement> Copy(const CLayout& layout)
{
    return CloneElement(layout);
}

// Saves the layout to a file in a temporary folder of its own and reads it back.
inline std::unique_ptr<CLayout> SaveAndReload(const CLayout& layout, const std::string& name)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return nullptr;
    const std::string path = scratch.path().toStdString() + "/" + name + ".lay";
    if (!layout.SaveToFile(path))
        return nullptr;
    return LoadLayoutFile(path, false);
}

inline std::string Text(plat::DialogBase& dialog, unsigned id)
{
    return dialog.GetDlgItemText(id);
}

} // namespace lineui
