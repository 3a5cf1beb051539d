/*
 * Builds the list of graphs to export, writes them as text or as a binary stream, and reads both
 * kinds back into a tree that is merged into a graph set. Export runs from BuildExportTree through
 * ExportedGraphs to one of the writers. Import starts from a GraphImportModel filled with the
 * set's own subsets; a reader adds roots and graphs, which the model owns until Apply hands them
 * to the set or Discard deletes them. Tree lists are kept sorted by the same case-blind
 * comparison, so an insertion can stop at the first greater text.
 */
#include "graph/ui/GraphExchange.h"

#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/LineStyle.h"
#include "graph/ui/Label.h"
#include "platform/files/FileWriter.h"
#include "platform/core/Archive.h"
#include "platform/core/NumberText.h"


#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr std::size_t kMovedTextLimit = 48;

// Compares byte by byte through tolower. The cast to unsigned char is needed because tolower is
// undefined for negative values, which bytes above 127 give where char is signed. When one text is
// the start of the other, the shorter comes first: "Run" sorts before "run 2".
int CompareNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Counts the items up to the first one greater than the text, so an equal text lands after its
// equals. With "a", "B", "c" in the list, "b" gets index 2. The items must already be sorted,
// since the search ends at the first greater one.
template <class Items> int SortedIndex(const Items& items, const std::string& text)
{
    int index = 0;
    for (const auto& item : items) {
        if (CompareNoCase(text, item.text) < 0)
            break;
        ++index;
    }
    return index;
}

std::string Trim(const std::string& s)
{
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The length of the decimal number at the start of the text (sign, digits, fraction, exponent),
// 0 when none starts there.
std::size_t NumberLength(std::string_view text)
{
    // Takes the longest valid number and leaves the rest: "-.5" gives 3, "1.5e+" gives 3 because
    // an exponent without digits is not taken, and "+." gives 0 because it has no digit at all.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // A second index looks ahead over the exponent; i moves only when a digit follows, so the
        // "e" of a text such as "2east" stays outside the number.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            i = j;
        }
    }
    return i;
}

// "%lf %lf": two numbers separated by any white space; text after them is ignored.
bool ReadTwoNumbers(std::string_view line, double& x, double& y)
{
    double values[2];
    std::size_t pos = 0;
    for (double& value : values) {
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
            ++pos;
        const std::size_t length = NumberLength(line.substr(pos));
        if (length == 0)
            return false;
        // Only the measured part is converted, and an infinite or undefined result counts as
        // unreadable. The values go to a local array first, so x and y are left untouched unless
        // both numbers are good.
        value = plat::TextToDouble(line.substr(pos, length));
        if (!std::isfinite(value))
            return false;
        pos += length;
    }
    x = values[0];
    y = values[1];
    return true;
}

// At most `limit` bytes, never ending inside a UTF-8 character.
std::string CutUtf8(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    // The text is longer than the limit, so the byte at `end` exists. If it is a continuation
    // byte, the cut would split a character, and `end` steps back to that character's first byte.
    // With a limit of 48 and a two-byte character at bytes 47 and 48, 47 bytes are kept.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

[[noreturn]] void Malformed()
{
    throw plat::ArchiveException(plat::ArchiveException::badSchema);
}

} // namespace

// Follows the same rule as SortedIndex, for plain strings instead of tree items; the two must
// agree for a widget's order to match the model's.
int SortedInsertIndex(const std::vector<std::string>& texts, const std::string& text)
{
    int index = 0;
    for (const std::string& t : texts) {
        if (CompareNoCase(text, t) < 0)
            break;
        ++index;
    }
    return index;
}

COLORREF ImportColor(int index)
{
    static const COLORREF cycle[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x00FFFF};
    // The remainder of a negative number is negative in C++, so 6 is added before the second
    // remainder: index 7 gives entry 1, index -1 gives entry 5.
    return cycle[((index % 6) + 6) % 6];
}

// ---- Export ----

std::vector<ExportSubSet> BuildExportTree(const C2DGraphSet& set)
{
    // With no graph selected in the panel an untouched tree would export nothing: every shown
    // graph is offered checked instead.
    bool anySelected = false;
    for (int i = 0; i < set.GetSubSetCount() && !anySelected; ++i)
        for (const auto& graph : set.GetSubSet(i)->GetGraphs())
            anySelected = anySelected || graph->IsSelected();
    std::vector<ExportSubSet> tree;
    for (int i = 0; i < set.GetSubSetCount(); ++i) {
        C2DGraphSubSet* subset = set.GetSubSet(i);
        ExportSubSet root;
        root.text = subset->GetAxisQuantity();
        root.subset = subset;
        for (const auto& graph : subset->GetGraphs()) {
            // Once any graph of the set is selected, selection alone decides, so a hidden but
            // selected graph is checked and a shown but unselected one is not.
            const bool checked = anySelected ? graph->IsSelected() : !graph->IsHidden();
            ExportSubSet::Graph item{graph->GetName(), graph.get(), checked};
            root.graphs.insert(root.graphs.begin() + SortedIndex(root.graphs, item.text), item);
        }
        tree.push_back(std::move(root));
    }
    return tree;
}

std::vector<C2DGraph*> ExportedGraphs(const std::vector<ExportSubSet>& tree)
{
    std::vector<C2DGraph*> graphs;
    for (const ExportSubSet& root : tree)
        if (root.checked)
            for (const ExportSubSet::Graph& item : root.graphs)
                if (item.checked)
                    graphs.push_back(item.graph);
    return graphs;
}

std::string ExportGraphsText(const std::vector<C2DGraph*>& graphs, int format, int* blocks)
{
    // Graphs without points write no block; format 2 counts the blocks that follow.
    std::string body;
    int written = 0;
    for (const C2DGraph* graph : graphs) {
        // Whether a graph wrote a block is seen from the growth of the text. The count can
        // therefore be known only after the loop, which is why the blocks are collected in `body`
        // and the format 2 count is put in front at the end.
        const std::size_t before = body.size();
        graph->ExportText(body, format);
        written += body.size() > before ? 1 : 0;
    }
    if (blocks)
        *blocks = written;
    return format == 2 ? plat::IntToText(written) + "\n" + body : body;
}

std::string ToCrLf(const std::string& text)
{
    // Expects bare "\n" line ends, as ExportGraphsText writes them. The reserve is a guess of one
    // line end in sixteen characters; a text with more of them merely grows the buffer.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::vector<std::uint8_t> ExportGraphsBinary(const std::vector<C2DGraph*>& graphs)
{
    plat::Archive ar;
    // The copies live until the buffer is taken, so no two objects written to this archive ever
    // share an address.
    std::vector<std::unique_ptr<C2DGraph>> copies;
    ar.WriteInt32(static_cast<std::int32_t>(graphs.size()));
    for (const C2DGraph* graph : graphs) {
        const C2DGraphSubSet* subset = graph->GetSubSet();
        // A graph outside any subset is written with an empty quantity, which keeps the record
        // layout of string then object that ReadBinary expects.
        ar.WriteString(subset ? subset->GetAxisQuantity() : std::string());
        std::unique_ptr<C2DGraph> copy = graph->CreateSerializableCopy();
        ar.WriteObject(copy ? copy.get() : graph);
        if (copy)
            copies.push_back(std::move(copy));
    }
    return ar.TakeBuffer();
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    // WriteUserFile gives a result that tests true on failure, so it is negated here to make true
    // mean success.
    return !plat::WriteUserFile(path, bytes);
}

std::string ApplyFilterExtension(const std::string& path, const std::string& filter, int filterIndex)
{
    if (path.find('.') != std::string::npos || filterIndex < 1)
        return path;
    // Skip 2 x index - 1 fields: the pattern of the chosen filter follows.
    std::size_t pos = 0;
    for (int skip = 2 * filterIndex - 1; skip > 0; --skip) {
        pos = filter.find('|', pos);
        if (pos == std::string::npos)
            return path;
        ++pos;
    }
    // With the filter "Text|*.txt|Graphs|*.gph" and index 2, three separators are skipped and the
    // pattern is "*.gph", which appends ".gph". For the last pattern the search finds no further
    // separator, and the huge length that results makes substr run to the end.
    std::string pattern = filter.substr(pos, filter.find('|', pos) - pos);
    if (!pattern.empty() && pattern[0] == '*')
        pattern.erase(0, 1);
    return path + pattern;
}

// ---- Import ----

GraphImportModel::GraphImportModel(C2DGraphSet* set) : m_set(set)
{
    if (!set)
        return;
    for (int i = 0; i < set->GetSubSetCount(); ++i) {
        C2DGraphSubSet* subset = set->GetSubSet(i);
        ImportRoot root;
        root.text = subset->GetAxisQuantity();
        root.image = ImageSubSet;
        root.subset = subset;
        for (const auto& graph : subset->GetGraphs()) {
            // Existing graphs enter the tree with only a plain pointer; `owned` stays empty, so
            // the model never deletes them.
            ImportItem item;
            item.text = graph->GetName();
            item.image = ImageGraph;
            item.graph = graph.get();
            root.children.insert(root.children.begin() + SortedIndex(root.children, item.text),
                                 std::move(item));
        }
        m_roots.push_back(std::move(root));
    }
}

GraphImportModel::~GraphImportModel()
{
    // A dialog that ends without Apply or Discard still drops its imported graphs here.
    if (!m_done)
        Discard();
}

int GraphImportModel::AddImportedRoot(const std::string& text)
{
    ImportRoot root;
    root.text = text;
    root.image = ImageImportedSubSet;
    m_roots.push_back(std::move(root));
    // An index is returned, not a reference, because adding a later root can move the vector's
    // elements.
    return static_cast<int>(m_roots.size()) - 1;
}

void GraphImportModel::AddImported(int root, std::unique_ptr<C2DGraph> graph)
{
    ImportItem item;
    item.text = graph->GetName();
    item.image = ImageImportedGraph;
    item.graph = graph.get();
    // The plain pointer taken above stays valid after the ownership moves into the item, and later
    // after Apply moves it into the subset.
    item.owned = std::move(graph);
    auto& children = m_roots[static_cast<std::size_t>(root)].children;
    children.insert(children.begin() + SortedIndex(children, item.text), std::move(item));
}

void GraphImportModel::ReadText(const std::string& text)
{
    // Colours count from the start of the cycle in each call, one step per graph.
    int colour = 0;
    int root = -1;
    std::size_t pos = 0;
    auto nextLine = [&text, &pos](std::string& line) {
        if (pos >= text.size())
            return false;
        const std::size_t end = text.find('\n', pos);
        line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        return true;
    };
    std::string line;
    while (nextLine(line)) {
        // Trimming also removes the "\r" of a CR LF file, so both kinds of line end are read
        // alike.
        line = Trim(line);
        if (line.empty())
            continue;
        // The header: the Y quantity follows the first tab, or without one the first blank; a
        // third tab field is the graph's own name.
        std::size_t split = line.find('\t');
        if (split == std::string::npos)
            split = line.find(' ');
        if (split == std::string::npos)
            Malformed();
        // For the header "Time", tab, "Voltage", tab, "Run 1" the quantity first holds everything
        // after the first tab; the next tab then splits it into "Voltage" and the name "Run 1".
        // With a blank as separator the whole rest serves as both.
        std::string quantity = Trim(line.substr(split + 1));
        std::string name = quantity;
        if (line[split] == '\t') {
            const std::size_t third = quantity.find('\t');
            if (third != std::string::npos) {
                name = Trim(quantity.substr(third + 1));
                quantity = Trim(quantity.substr(0, third));
            }
        }
        // The root is made from the first header only; quantities of later headers no longer
        // choose a root. It exists before any point is read, so a malformed first block can leave
        // it empty, and Apply passes over such a root.
        if (root < 0)
            root = AddImportedRoot(quantity);
        // A header needs at least one point line right below it; a blank line or the end of the
        // text there is malformed.
        if (!nextLine(line) || (line = Trim(line)).empty())
            Malformed();
        auto points = std::make_unique<C2DPointArray>();
        for (;;) {
            double x = 0.0;
            double y = 0.0;
            if (!ReadTwoNumbers(line, x, y))
                Malformed();
            points->push_back(std::make_unique<C2DPoint>(x, y));
            // A block ends at a blank line or at the end of the text. Any other line that does not
            // start with two numbers makes the whole read throw.
            if (!nextLine(line))
                break;
            line = Trim(line);
            if (line.empty())
                break;
        }
        graph::_2D_GRAPH_DATA data;
        data.name = name;
        data.points = points.release();
        data.ownsPoints = true;
        data.color = ImportColor(colour++);
        auto chart = std::make_unique<C2DLineChart>();
        chart->SetData(data);
        AddImported(root, std::move(chart));
    }
}

void GraphImportModel::ReadBinary(plat::Archive& ar)
{
    const std::int32_t count = ar.ReadInt32();
    int root = -1;
    std::string previous;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string text = ar.ReadString();
        // Only neighbouring records are compared: the quantities A, A, B, A give three roots. The
        // -1 start makes the first record open a root even when its text is empty, like the
        // initial `previous`.
        if (root < 0 || text != previous)
            root = AddImportedRoot(text);
        previous = text;
        std::unique_ptr<plat::Object> object = ar.ReadObject();
        if (auto* graph = plat::DynamicDowncast<C2DGraph>(object.get())) {
            // Both pointers name one object, so the first owner must let go before the second
            // takes over. An object that is not a graph stays with `object` and is deleted at the
            // end of the step.
            object.release();
            AddImported(root, std::unique_ptr<C2DGraph>(graph));
        }
    }
}

bool GraphImportModel::Move(int from, int child, int to)
{
    const auto count = static_cast<int>(m_roots.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    auto& source = m_roots[static_cast<std::size_t>(from)].children;
    auto& target = m_roots[static_cast<std::size_t>(to)].children;
    if (child < 0 || child >= static_cast<int>(source.size()) || target.empty())
        return false;
    // The two lists are different because from and to differ, so erasing from one leaves the
    // other's positions alone. The text is cut before the search, so the item is sorted by the
    // text it will show.
    ImportItem item = std::move(source[static_cast<std::size_t>(child)]);
    source.erase(source.begin() + child);
    item.text = CutUtf8(item.text, kMovedTextLimit);
    target.insert(target.begin() + SortedIndex(target, item.text), std::move(item));
    return true;
}

void GraphImportModel::Apply()
{
    // Set first, so the destructor does not discard afterwards.
    m_done = true;
    if (!m_set)
        return;
    std::set<C2DGraphSubSet*> added;
    // The subsets that took graphs, in the roots' order, each once.
    std::vector<C2DGraphSubSet*> grown;
    for (ImportRoot& root : m_roots) {
        if (root.children.empty())
            continue;
        C2DGraphSubSet* subset = root.subset;
        if (!subset) {
            subset = new C2DGraphSubSet();
            added.insert(subset);
            subset->SetAxisText(root.text);
            m_set->AddSubSet(subset, true, true);
            // The two top places are checked one after the other without an else, so one new
            // subset can be given both when both are free.
            if (!m_set->GetTopLeftSubSet())
                m_set->SetTopLeftSubSet(subset, true);
            if (!m_set->GetTopRightSubSet())
                m_set->SetTopRightSubSet(subset, true);
            // The root keeps its new subset, so it is treated as an existing one from here on.
            root.subset = subset;
        }
        for (ImportItem& item : root.children) {
            if (item.image != ImageImportedGraph || !item.owned)
                continue;
            if (CLineStyle* style = item.graph->GetLineStyle()) {
                int equal = -1;
                for (int i = 0; i < m_set->GetLineStyleCount() && equal < 0; ++i)
                    if (m_set->GetLineStyle(i)->IsEqual(*style))
                        equal = i;
                if (equal < 0) {
                    // The style is copied before SetLineStyle below gives the graph another one;
                    // the graph ends up with the set's object, shared with every graph of an equal
                    // style merged here.
                    m_set->AddLineStyle(std::make_unique<CLineStyle>(*style));
                    equal = m_set->GetLineStyleCount() - 1;
                }
                item.graph->SetLineStyle(m_set->GetLineStyle(equal));
            }
            subset->AppendGraph(std::move(item.owned));
            // With the picture changed, neither a second Apply nor a Discard will touch this graph
            // again.
            item.image = ImageGraph;
            if (std::find(grown.begin(), grown.end(), subset) == grown.end())
                grown.push_back(subset);
        }
    }
    // The labels that list the set's graphs (a legend) take the new ones in at once, not at the
    // next full redraw.
    for (C2DGraphSubSet* subset : grown) {
        unsigned flags = CLabelData::SubSetGraphsChanged;
        if (added.count(subset))
            flags |= CLabelData::AxesChanged;
        m_set->UpdateAllLabels(nullptr, MakeHint(HINT_DATA_CHANGE, flags), subset);
    }
}

void GraphImportModel::Discard()
{
    m_done = true;
    for (ImportRoot& root : m_roots) {
        for (auto it = root.children.begin(); it != root.children.end();) {
            // Erasing an item deletes the graph it owns. The imported roots themselves stay in the
            // tree, without children.
            if (it->image == ImageImportedGraph)
                it = root.children.erase(it);
            else
                ++it;
        }
    }
}
