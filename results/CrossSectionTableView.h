#pragma once
// CZorCrossSectionTableView: the window "Table of structure shares and mechanical properties from
// surface to core" of a cross-section run: one display-only row per node of the cross-section, from
// the surface to the core, with its depth below the surface, the five structure shares, the two
// hardnesses and the two strengths. Built at every first update from the document's arguments of
// the table (graph id 62542); without them the table has its header only.

#include "dialogs/TableCtrlEx.h"

class CZorCrossSectionTableArgs;

class CZorCrossSectionTableView : public CTableViewEx {
public:
    static constexpr unsigned kTableId = 1003;
    static constexpr int kColumns = 10;

    // Print, Print direct and Print Preview are greyed, with the window that prints these values.
    CZorCrossSectionTableView();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void OnInitialUpdate() override;
    void OnSize(int cx, int cy) override;

    // The document's arguments of the table, or null.
    const CZorCrossSectionTableArgs* GetArgs() const;
    // The text of a body cell: the depth with two decimals, the shares with one, hardness and
    // strength whole; blank for a property the run was not asked for.
    static std::string CellText(const CZorCrossSectionTableArgs& args, int row, int column);

private:
    // Every column at least as wide as its caption, the rest of the client width shared out.
    void LayoutColumns();
    bool m_built = false;
};
