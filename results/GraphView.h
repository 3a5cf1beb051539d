#pragma once
// CGraphView: a graph window that draws one graph block of its process document, the current block
// or a stored one by index: temperature curves over time or distance with the measuring points, or
// per-pass columns with the pass temperatures on a right axis. It copies the block at its first
// update and reads the calculation state of the document directly.

#include "process/GraphBlock.h"

#include "graph/ui/LabelView.h"
#include "platform/core/PlatformTypes.h"

#include <string>

class C2DGraphSubSet;
class CTextLabel;
class CZorDoc;

class CGraphView : public C2DView {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // -1: the document's current block; else the index of a stored block.
    void SetStoredBlockIndex(int index) { m_storedIndex = index; }
    int GetStoredBlockIndex() const { return m_storedIndex; }
    int GetGraphId() const { return m_graphId; }
    const GraphDatatag& GetBlock() const { return m_block; }

    void OnInitialUpdate() override;
    // Takes a copy of the block and builds the layout of its graph id.
    void Build(const GraphDatatag& block);
    void BuildCurveGraph();
    void BuildPassColumnGraph();

    static void AddValueRow(unsigned stringId, double value, CTextLabel& label, const LOGFONT& font);
    static void AddTextRow(unsigned stringId, const std::string& value, CTextLabel& label, const LOGFONT& font);

private:
    // A new empty graph set on the panel with the view's title, subtitle and axis fonts.
    C2DGraphSet* NewGraphSet();
    C2DGraphSubSet* RightSubSet(C2DGraphSet& set);
    void AddLegend(C2DGraphSet& set, bool keep);
    // A text box at the bottom of the area, at its left or right edge.
    CTextLabel* AddBottomLabel(bool left);
    // Graph 480's box of the document's average mechanical properties.
    void AddAveragePropertiesLabel();
    // The steel's names (480 and 484).
    void AddSteelLabel();

    int m_storedIndex = -1;
    int m_graphId = 0;
    GraphDatatag m_block;
    CZorDoc* m_doc = nullptr;
};
