#pragma once
// The About box (template 1281): the program's icon, its name and release, and OK.

#include "platform/ui/DialogBase.h"

class CAboutDlg : public plat::DialogBase {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Control ids of the two texts.
    static constexpr unsigned IDC_PRODUCT = 1001;
    static constexpr unsigned IDC_RELEASE = 1002;
};
