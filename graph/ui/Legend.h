#pragma once
// C2DLegend: the label that lists the graphs of a graph set, each with a sample of its line or fill
// and its name, normally in the top-right corner of the graph panel that made it. It sizes itself
// to its content, shows the selection, and lets the user select graphs, rename them in place,
// replace text in their names, add a prefix or suffix, change its font and open the graphs'
// property sheet.

#include "graph/ui/GraphLabel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class C2DGraph;
class C2DGraphSubSet;

// Commands of the legend (menu "2D-Legend").
constexpr unsigned ID_LEGEND_FONT = 40103;
constexpr unsigned ID_LEGEND_PROPERTIES = 40114;
constexpr unsigned ID_LEGEND_REPLACE = 40115;
constexpr unsigned ID_LEGEND_ADD_PREFIX = 40116;
constexpr unsigned ID_LEGEND_ADD_SUFFIX = 40117;

// The height the font dialog shows for a size in points (a character height in pixels at the
// resolution), and the nearest whole point size of such a height.
int PointsToDialogHeight(int points, int dpiY);
int DialogHeightToPoints(int height, int dpiY);
// The vertical resolution of the screen the manager's window is on.
int ScreenDpiY(CLabelManager* manager);

// Replaces every occurrence of `find` in `name`, searching on after each inserted text; without
// matchCase letters are compared upper-cased, character by character of the UTF-8 text. Returns
// the number of replacements.
int ReplaceInName(std::string& name, const std::string& find, const std::string& replace, bool matchCase);

class C2DLegend : public C2DLabelRoot {
public:
    C2DLegend(CLabelManager* manager = nullptr, C2DGraphSet* set = nullptr, C2DGraphSubSet* subset = nullptr);
    ~C2DLegend() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the root's, version 1, optional subset filter, use-set-font flag, own font, spacing.
    void Serialize(plat::Archive& ar) override;
    // A subset filter that is not a subset of the legend's set is dropped.
    void AfterLoad() override;

    // On paper, once the lines the window shows were taken, the size of those lines as the
    // window shows them.
    QSize GetContentSize(plat::DC& dc) override;
    double GetSmallestTextPixels(plat::DC& dc) const override;
    void DrawContents(plat::DC& dc) override;
    void TakeShownInWindow(plat::DC& dc) override;
    void DropShownInWindow() override { m_windowLines.reset(); }
    plat::LRESULT OnMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void OnUpdate(plat::Object* sender, long hint, plat::Object* object) override;

    // The font the legend draws in, with its height in the context's logical units.
    LOGFONT GetLegendFont(plat::DC& dc) const;
    // A font of the legend's own (height in points); the set's font is no longer used.
    void SetFont(const LOGFONT& font);
    bool GetUseSetFont() const { return m_useSetFont != 0; }
    const LOGFONT& GetOwnFont() const { return m_font; }
    double GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(double spacing) { m_lineSpacing = spacing; }
    C2DGraphSubSet* GetSubSetFilter() const { return m_subset; }

    // The graphs listed: the filter's or every subset's, in the legend and shown.
    std::vector<C2DGraph*> GetListedGraphs() const;

    // One line of the last drawing: the graph's identifier and its name's rectangle (logical).
    struct Entry {
        int graphId = 0;
        plat::Rect rect;
    };
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    int GetSelectedEntryCount() const;
    int FindEntry(QPoint logical) const; // -1 when no entry is there
    void ClearEntries() { m_entries.clear(); }

    // Commands.
    void OnFont();
    void OnReplace();
    void OnAddPrefix();
    void OnAddSuffix();
    void OnProperties();
    void OnHide();

    static bool IsMenuLoaded();

private:
    struct Measures;
    Measures Measure(plat::DC& dc) const;
    // A line of the legend as it shows in a context: its graph, the sample's rectangle, where the
    // name starts and the name as it fits.
    struct ShownLine {
        int graphId = 0;
        C2DGraph* graph = nullptr;
        plat::Rect sample;
        int x = 0;
        int y = 0;
        std::string name;
    };
    // The lines that show in the rectangle, in the context's legend font. On paper, once the
    // window's lines were taken, those lines with the names the window shows.
    std::vector<ShownLine> LayOut(plat::DC& dc, const Measures& m, const plat::Rect& r);
    C2DLabel* ParentPanel() const;
    bool AnyListedSelected() const;
    // The graphs a legend dialog acts on: all listed ones or the selected ones, in entry order.
    std::vector<C2DGraph*> TakenGraphs(int scope) const;
    bool OnLButtonDown(unsigned flags, int x, int y);
    bool OnLButtonDblClk(int x, int y);
    bool OnRButtonUp(int x, int y);
    void Affix(bool prefix);

    C2DGraphSubSet* m_subset = nullptr;
    int m_useSetFont = 1;
    LOGFONT m_font;
    double m_lineSpacing = 0.125;
    std::vector<Entry> m_entries;
    // What the legend shows in its window, while a page is printed.
    std::optional<std::vector<ShownLine>> m_windowLines;
    // Lets an in-place edit that outlives the legend know it is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
