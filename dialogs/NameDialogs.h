#pragma once
// Small text dialogs of the shell: CDlgRename, the one-name dialog of the templates 324 "Rename",
// 47 "Save Layout as ..." and 144 "Save As" (edit 1038; an empty name, or one with a character of
// string 741, is refused with a message and the dialog stays open), and CDlgLayoutDescription
// (451 "Mill Layout Description"), the free text of a layout (multi-line edit 1040).

#include "platform/ui/DialogBase.h"

#include <string>

class CDlgRename : public plat::DialogBase {
public:
    static constexpr unsigned IDD_RENAME = 324;
    static constexpr unsigned IDD_SAVE_LAYOUT_AS = 47;
    static constexpr unsigned IDD_SAVE_AS = 144;
    static constexpr unsigned IDC_NAME = 1038;

    explicit CDlgRename(unsigned templateId = IDD_RENAME, QWidget* parent = nullptr);

    // The name: set before DoModal, read after OK. A maximum length above 0 is checked on OK.
    std::string m_name;
    int m_maxLength = 0;

    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;
};

class CDlgLayoutDescription : public plat::DialogBase {
public:
    static constexpr unsigned IDD = 451;
    static constexpr unsigned IDC_DESCRIPTION = 1040;

    explicit CDlgLayoutDescription(QWidget* parent = nullptr);

    std::string m_description;

    void DoDataExchange(plat::DataExchange& dx) override;
};
