#pragma once
// Graph exchange without widgets: which graphs an export tree holds, the text formats 1 and 2 and
// the binary graph stream ("*.gph" and the clipboard format "2D graphs") written from them, and
// the import tree that the readers fill and that OK merges into a graph set. Files are written
// through a temporary file that replaces the target only when complete.

#include "platform/core/PlatformTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class C2DGraph;
class C2DGraphSet;
class C2DGraphSubSet;
namespace plat {
class Archive;
}

// The clipboard format of graphs, and that of an embedded chart.
inline constexpr const char* kGraphsClipboardFormat = "2D graphs";
inline constexpr const char* kEmbeddedObjectFormat = "Embedded Object";

// Tree pictures: a subset, a graph, an imported subset, an imported graph.
enum ExchangeImage { ImageSubSet = 0, ImageGraph = 1, ImageImportedSubSet = 2, ImageImportedGraph = 3 };

// Alphabetical tree insertion: the index before which a text goes among sorted texts
// (letters compared without case, equal texts kept in insertion order).
int SortedInsertIndex(const std::vector<std::string>& texts, const std::string& text);

// ---- Export ----

struct ExportSubSet {
    std::string text; // the subset's axis quantity
    C2DGraphSubSet* subset = nullptr;
    bool checked = true;
    struct Graph {
        std::string text;
        C2DGraph* graph = nullptr;
        bool checked = false;
    };
    std::vector<Graph> graphs; // sorted by text
};
// One subset per subset of the set, in set order, checked; its graphs sorted by name, checked when
// selected, or, when no graph of the set is selected, every graph that is not hidden.
std::vector<ExportSubSet> BuildExportTree(const C2DGraphSet& set);
// The checked graphs of checked subsets, in tree order.
std::vector<C2DGraph*> ExportedGraphs(const std::vector<ExportSubSet>& tree);

// Text format 1 or 2 with "\n" line ends: a block per graph with points (format 2 starts with the
// number of blocks). `blocks`, when given, gets that number.
std::string ExportGraphsText(const std::vector<C2DGraph*>& graphs, int format, int* blocks = nullptr);
// "\n" as CR LF, as a text-mode file stores it.
std::string ToCrLf(const std::string& text);
// The binary graph stream: the count, then per graph its subset's axis quantity and the graph
// (or its serializable copy).
std::vector<std::uint8_t> ExportGraphsBinary(const std::vector<C2DGraph*>& graphs);
// Writes the bytes to a temporary file beside the path and renames it over the path; false (and
// an older file kept) when any step fails, with the system's reason carried (FileError.h).
bool WriteFileReplacing(const std::string& path, const std::string& bytes);
// The path with the extension of the chosen filter appended when it has no "." at all
// (filter index from 1; the pattern's "*" dropped).
std::string ApplyFilterExtension(const std::string& path, const std::string& filter, int filterIndex);

// ---- Import ----

struct ImportItem {
    std::string text;
    int image = ImageGraph;
    C2DGraph* graph = nullptr;       // existing or imported
    std::unique_ptr<C2DGraph> owned; // imported graphs until OK or Cancel
};

struct ImportRoot {
    std::string text;
    int image = ImageSubSet;
    C2DGraphSubSet* subset = nullptr; // none for an imported subset
    std::vector<ImportItem> children; // sorted by text
};

class GraphImportModel {
public:
    // The set's subsets and graphs as roots and children.
    explicit GraphImportModel(C2DGraphSet* set);
    // Cancel unless OK or Cancel ran.
    ~GraphImportModel();
    GraphImportModel(const GraphImportModel&) = delete;
    GraphImportModel& operator=(const GraphImportModel&) = delete;

    std::vector<ImportRoot>& Roots() { return m_roots; }
    const std::vector<ImportRoot>& Roots() const { return m_roots; }

    // Text format 1: one new root named after the Y quantity of the first header; each graph a
    // line chart named after its header's third tab field (without one, the Y quantity) in the
    // next colour of the cycle. Malformed input raises plat::ArchiveException(badSchema); what was
    // read before stays.
    void ReadText(const std::string& text);
    // The binary graph stream: consecutive records of one subset text share a root.
    void ReadBinary(plat::Archive& ar);

    // Moves child `child` of root `from` under root `to` (sorted, its text cut to 48 characters
    // without splitting a character). False when the move is not allowed: to the item's own root
    // or to a root without children.
    bool Move(int from, int child, int to);

    // OK: the imported graphs go to their roots' subsets (an imported root with graphs becomes a
    // new top subset, placed at free top positions), each with the set's first equal line style or
    // its own copy added to the set. The set's labels are told which subsets grew, in the roots'
    // order.
    void Apply();
    // Cancel: the imported graphs are deleted.
    void Discard();

private:
    void AddImported(int root, std::unique_ptr<C2DGraph> graph);
    int AddImportedRoot(const std::string& text);

    C2DGraphSet* m_set;
    std::vector<ImportRoot> m_roots;
    bool m_done = false;
};

// The colour cycle of text imports: red, green, blue, magenta, cyan, yellow.
COLORREF ImportColor(int index);
