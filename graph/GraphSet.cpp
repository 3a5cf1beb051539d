/*
 * Holds a list of graph subsets that share one X axis, together with four corner links, line
 * styles, fonts, titles and a stack of zoom records, and copies, archives and exports them as a
 * unit. Subsets come and go through Attach and Detach, which keep the list, the ownership and the
 * subset's back links in step; a corner is only a second pointer to a subset. Graphs refer to line
 * styles by raw pointer, so copying, loading and style removal relink them. Subsets have to be in
 * place before styles are relinked, and the X range setters need at least one zoom record.
 */
#include "graph/GraphSet.h"

#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/LineStyle.h"
#include "platform/core/Archive.h"
#include "platform/core/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {
constexpr std::uint8_t kGraphSetVersion = 1;
constexpr std::size_t kMinReferenceBytes = 2;
// Three 8-byte doubles, xMin, xMax and ratio, as Serialize writes them for each record; the value
// must change along with the record's layout.
constexpr std::size_t kZoomRecordBytes = 24;

// The name is cut to LF_FACESIZE - 1 characters, and strncpy fills the rest of that length with
// zeros when it is shorter.
LOGFONT MakeFont(int height, int charSet, const char* face)
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = static_cast<std::uint8_t>(charSet);
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// The sets whose records are being read, innermost last.
thread_local std::vector<const C2DGraphSet*> g_loadingSets;

// Registers a set for the duration of its reading. The destructor removes it even when an
// exception ends the reading, and the stack form lets one set be read while another is still being
// read.
class LoadingScope {
public:
    explicit LoadingScope(const C2DGraphSet* set) { g_loadingSets.push_back(set); }
    ~LoadingScope() { g_loadingSets.pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
};

// The subset is const but the graphs behind its pointers are not, so visitors may change them.
// They must not add or remove graphs, since the loop is walking the subset's own container.
template <class Visit> void ForEachGraph(const C2DGraphSubSet& subset, Visit visit)
{
    for (const auto& graph : subset.GetGraphs())
        visit(*graph);
}
} // namespace

// The zoom stack starts with the base record {0, 0, 1}, because the range setters write to its
// last entry without checking for an empty stack.
C2DGraphSet::C2DGraphSet(const plat::RuntimeClass* xAxisClass)
    : m_titleFont(MakeFont(16, 1, "Arial")), m_subTitleFont(MakeFont(11, 1, "Arial")),
      m_axisFont(MakeFont(10, 1, "Arial")), m_xAxis(graph::CreateAxis(xAxisClass)),
      m_xSymbolFont(DefaultSymbolFont())
{
    // The shared styles and brushes are set up by the first set and live for the process.
    graph::GetDefaultLineStyle(0);
    graph::PatternBrushes();
    SetAxisOwner();
    m_zoom.push_back({0.0, 0.0, 1.0});
}

// Every subset is cloned and owned by the new set, even where the source only refers to its own.
// The subsets must be attached before CopyCommon runs, as it relinks the line styles of the graphs
// they hold.
C2DGraphSet::C2DGraphSet(const C2DGraphSet& other) : CLabelData(other)
{
    for (const auto& entry : other.m_subsets) {
        std::unique_ptr<C2DGraphSubSet> copy = entry.subset->Clone();
        // The plain pointer is taken first, because moving the unique_ptr into Attach leaves it
        // empty while the corners still have to be compared and filled.
        C2DGraphSubSet* subset = copy.get();
        Attach(subset, std::move(copy));
        for (std::size_t c = 0; c < m_corners.size(); ++c)
            if (other.m_corners[c] == entry.subset)
                m_corners[c] = subset;
    }
    CopyCommon(other);
}

C2DGraphSet::~C2DGraphSet()
{
    // Subsets the set does not own outlive it; they must not keep a link to it.
    RemoveAllSubSets();
}

const plat::RuntimeClass* C2DGraphSet::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DGraphSet>("C2DGraphSet", 1, CLabelData::Class());
    return &cls;
}

std::unique_ptr<C2DGraphSet> C2DGraphSet::Clone() const
{
    return std::make_unique<C2DGraphSet>(*this);
}

// Must be called again each time m_xAxis is replaced, as after cloning or reading, or the new axis
// would not know this set. An axis that is not a C2DAxis is left without an owner.
void C2DGraphSet::SetAxisOwner()
{
    if (auto* axis = plat::DynamicDowncast<C2DAxis>(m_xAxis.get()))
        axis->SetOwner(this);
}

// Copies everything but the subsets and corners. The caller must already have filled m_subsets
// with copies of the other set's subsets, and no graph may still use a style in m_ownedStyles,
// which is emptied here.
void C2DGraphSet::CopyCommon(const C2DGraphSet& other)
{
    m_xLabelBand = other.m_xLabelBand;
    m_topUpward = other.m_topUpward;
    m_bottomUpward = other.m_bottomUpward;
    m_axesFirst = other.m_axesFirst;

    // The defaults flag and the order of the owned styles must both match the source before the
    // relinking below, since a style is carried over by its index. With the defaults on, index
    // kDefaultLineStyleCount + 1 is the second owned style in both sets.
    m_defaultStyles = other.m_defaultStyles;
    m_ownedStyles.clear();
    for (const auto& style : other.m_ownedStyles)
        m_ownedStyles.push_back(std::make_unique<CLineStyle>(*style));
    // The copied graphs point at the source's styles; they must use the copies, which live as
    // long as this set.
    for (const auto& entry : m_subsets) {
        ForEachGraph(*entry.subset, [&](C2DGraph& graph) {
            // A graph without a style, or with one that the source set does not list, gives -1 and
            // keeps its link unchanged. A shared default that is listed maps to the same object
            // again.
            const int index = other.FindLineStyle(graph.GetLineStyle());
            if (index >= 0)
                graph.SetLineStyle(GetLineStyle(index));
        });
    }

    m_title = other.m_title;
    m_titleFont = other.m_titleFont;
    m_titleAlign = other.m_titleAlign;
    m_titleColor = other.m_titleColor;
    m_subTitle = other.m_subTitle;
    m_subTitleFont = other.m_subTitleFont;
    m_subTitleAlign = other.m_subTitleAlign;
    m_subTitleColor = other.m_subTitleColor;
    m_axisFont = other.m_axisFont;

    m_xAxis = other.m_xAxis->Clone();
    SetAxisOwner();

    m_fixedXMin = other.m_fixedXMin;
    m_fixedXMax = other.m_fixedXMax;
    m_xTextValues = other.m_xTextValues;
    m_topGrid = other.m_topGrid;
    m_bottomGrid = other.m_bottomGrid;
    m_xQuantity = other.m_xQuantity;
    m_xSymbolOpen = other.m_xSymbolOpen;
    m_xSymbolClose = other.m_xSymbolClose;
    m_xSymbolFont = other.m_xSymbolFont;
    m_xUnits = other.m_xUnits;

    m_zoom = other.m_zoom;
    // A source that was emptied by Clear has no zoom record, and the next line reads the last one.
    if (m_zoom.empty())
        m_zoom.push_back({0.0, 0.0, 1.0});
    m_xAxis->SetRange(m_zoom.back().xMin, m_zoom.back().xMax);

    m_showHidden = other.m_showHidden;
    m_hiddenColor = other.m_hiddenColor;

    // The state of the source's drawing is not taken over: layout, text height, marker and
    // highlights are reset, so this set starts as one that has not been drawn yet.
    m_noSelectionHighlight = false;
    m_drawInvalidOnly = false;
    m_layoutValid = false;
    m_chartRect = {};
    m_titlesRequest = {};
    m_titlesRect = {};
    m_topRect = {};
    m_bottomRect = {};
    m_textHeight = 0;
    m_markerShown = false;
    m_markerBackground = QImage();
    m_hotArea = 0;
    m_highlightRects = {};
    m_highlightBackgrounds = {};
}

// Reuses the subsets already here, so pointers to them stay valid as far as both lists reach. With
// three subsets here and two in the source, the first two are overwritten and the third is
// removed; with one here and three there, the first is overwritten and two are cloned.
void C2DGraphSet::Copy(const C2DGraphSet& other)
{
    // Copying a set onto itself would clear the corners before they are compared and drop the
    // styles that its own graphs use.
    if (&other == this)
        return;
    m_corners = {};
    for (std::size_t i = 0; i < other.m_subsets.size(); ++i) {
        const C2DGraphSubSet* source = other.m_subsets[i].subset;
        C2DGraphSubSet* target = nullptr;
        if (i < m_subsets.size()) {
            target = m_subsets[i].subset;
            target->Copy(*source);
        } else {
            std::unique_ptr<C2DGraphSubSet> copy = source->Clone();
            target = copy.get();
            Attach(target, std::move(copy));
        }
        for (std::size_t c = 0; c < m_corners.size(); ++c)
            if (other.m_corners[c] == source)
                m_corners[c] = target;
    }
    while (m_subsets.size() > other.m_subsets.size()) {
        // The entry is detached and popped before the unique_ptr goes out of scope, so an owned
        // subset is destroyed only when the set no longer lists it.
        const std::unique_ptr<C2DGraphSubSet> surplus = Detach(m_subsets.back());
        m_subsets.pop_back();
    }
    // Graphs still linked to an old style of this set lose that link here, before CopyCommon
    // replaces the styles.
    RemoveAllLineStyles();
    m_zoom.clear();
    CopyCommon(other);
}

// Leaves the zoom stack empty, so a record has to be added before SetXMin or SetXMax is called;
// Serialize does so after reading.
void C2DGraphSet::Clear()
{
    m_ownedStyles.clear();
    m_defaultStyles = false;
    RemoveAllSubSets();
    m_zoom.clear();
}

// ---- Archive ----

bool C2DGraphSet::IsBeingLoaded(const C2DGraphSet* set)
{
    // The list is thread-local, so this is true only on the thread that is reading the set. Null
    // gives false.
    return set && std::find(g_loadingSets.begin(), g_loadingSets.end(), set) != g_loadingSets.end();
}

// Replaces styles that belong neither to the set nor to the shared defaults, such as those a graph
// has read from an archive, by an equal one that the set or the defaults hold. With a null set
// only the shared defaults are considered.
void C2DGraphSet::ResolveLineStyles(C2DGraphSubSet& subset, C2DGraphSet* set)
{
    ForEachGraph(subset, [&](C2DGraph& graph) {
        CLineStyle* style = graph.GetLineStyle();
        if (!style)
            return;
        if (set ? set->FindLineStyle(style) >= 0 : false)
            return;
        // A shared default lives for the process, so the link is kept even when the set does not
        // list the defaults.
        for (int i = 0; i < graph::kDefaultLineStyleCount; ++i)
            if (graph::GetDefaultLineStyle(i) == style)
                return;
        // Prefer a style of the same name and pattern, then one of the same pattern.
        CLineStyle* match = nullptr;
        const int count = set ? set->GetLineStyleCount() : graph::kDefaultLineStyleCount;
        auto candidate = [&](int i) { return set ? set->GetLineStyle(i) : graph::GetDefaultLineStyle(i); };
        for (int i = 0; i < count && !match; ++i) {
            CLineStyle* other = candidate(i);
            if (other->IsEqual(*style) && other->GetName() == style->GetName())
                match = other;
        }
        // Runs only when no candidate agreed in both name and pattern; the first one with an equal
        // pattern is then taken.
        for (int i = 0; i < count && !match; ++i) {
            CLineStyle* other = candidate(i);
            if (other->IsEqual(*style))
                match = other;
        }
        // The set gets its own copy, which is always the last in its list. A second graph with the
        // same pattern then finds that copy in the loops above, so it is not added twice.
        if (!match && set) {
            set->AddLineStyle(std::make_unique<CLineStyle>(*style));
            match = set->GetLineStyle(set->GetLineStyleCount() - 1);
        }
        // Without a set and without an equal default the match is null, and the graph draws solid
        // lines.
        graph.SetLineStyle(match);
    });
}

// The storing and the reading half must name the same fields in the same order and with the same
// widths, as nothing in the stream marks a field. The base class part comes first in both.
void C2DGraphSet::Serialize(plat::Archive& ar)
{
    CLabelData::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kGraphSetVersion);
        ar.WriteBool(m_defaultStyles);
        ar.WriteInt32(static_cast<std::int32_t>(m_ownedStyles.size()));
        for (const auto& style : m_ownedStyles)
            ar.WriteObject(style.get());
        ar.WriteInt32(static_cast<std::int32_t>(m_subsets.size()));
        for (const auto& entry : m_subsets)
            ar.WriteObject(entry.subset);
        // The reader checks each corner against the subsets it has attached, so the corners have
        // to follow the subset list.
        for (C2DGraphSubSet* corner : m_corners)
            ar.WriteOptionalObject(corner);
        ar.WriteBool(m_xLabelBand);
        ar.WriteBool(m_topUpward);
        ar.WriteBool(m_bottomUpward);
        ar.WriteBool(m_axesFirst);
        ar.WriteString(m_title);
        plat::SerializeLogFont(ar, m_titleFont);
        ar.WriteUInt32(m_titleAlign);
        ar.WriteUInt32(m_titleColor);
        ar.WriteString(m_subTitle);
        plat::SerializeLogFont(ar, m_subTitleFont);
        ar.WriteUInt32(m_subTitleAlign);
        ar.WriteUInt32(m_subTitleColor);
        plat::SerializeLogFont(ar, m_axisFont);
        ar.WriteObject(m_xAxis.get());
        ar.WriteBool(m_fixedXMin);
        ar.WriteBool(m_fixedXMax);
        ar.WriteBool(m_xTextValues);
        ar.WriteBool(m_topGrid);
        ar.WriteBool(m_bottomGrid);
        ar.WriteString(m_xQuantity);
        ar.WriteUInt8(static_cast<std::uint8_t>(m_xSymbolOpen));
        ar.WriteUInt8(static_cast<std::uint8_t>(m_xSymbolClose));
        plat::SerializeLogFont(ar, m_xSymbolFont);
        ar.WriteString(m_xUnits);
        ar.WriteBool(m_showHidden);
        ar.WriteUInt32(m_hiddenColor);
        ar.WriteInt32(static_cast<std::int32_t>(m_zoom.size()));
        for (const auto& record : m_zoom) {
            ar.WriteDouble(record.xMin);
            ar.WriteDouble(record.xMax);
            ar.WriteDouble(record.ratio);
        }
        return;
    }

    ar.ReadVersionByte(kGraphSetVersion);
    // Stays in force to the end of the function, so IsBeingLoaded reports this set while its
    // styles, subsets and axis are being read.
    LoadingScope loading(this);
    // The loops below append to the styles, subsets and zoom records, so what the set held before
    // must go first.
    Clear();

    m_defaultStyles = ar.ReadBool();
    const std::int32_t styleCount = ar.ReadCount(kMinReferenceBytes);
    for (std::int32_t i = 0; i < styleCount; ++i)
        m_ownedStyles.push_back(ar.ReadObjectOf<CLineStyle>());

    const std::int32_t subsetCount = ar.ReadCount(kMinReferenceBytes);
    for (std::int32_t i = 0; i < subsetCount; ++i) {
        std::unique_ptr<C2DGraphSubSet> subset = ar.ReadObjectOf<C2DGraphSubSet>();
        C2DGraphSubSet* raw = subset.get();
        Attach(raw, std::move(subset));
    }
    // The order is that of the corner indices used by SetCorner: top left, top right, bottom left,
    // bottom right. A corner may be empty.
    for (C2DGraphSubSet*& corner : m_corners) {
        corner = ar.ReadOptionalReferenceOf<C2DGraphSubSet>();
        // A corner names one of the set's subsets; anything else would outlive nothing.
        if (corner && FindSubSet(corner) < 0)
            throw plat::ArchiveException(plat::ArchiveException::badSchema);
    }
    m_xLabelBand = ar.ReadBool();
    m_topUpward = ar.ReadBool();
    m_bottomUpward = ar.ReadBool();
    m_axesFirst = ar.ReadBool();
    m_title = ar.ReadString();
    plat::SerializeLogFont(ar, m_titleFont);
    m_titleAlign = ar.ReadUInt32();
    m_titleColor = ar.ReadUInt32();
    m_subTitle = ar.ReadString();
    plat::SerializeLogFont(ar, m_subTitleFont);
    m_subTitleAlign = ar.ReadUInt32();
    m_subTitleColor = ar.ReadUInt32();
    plat::SerializeLogFont(ar, m_axisFont);
    m_xAxis = ar.ReadObjectOf<C2DAxis>();
    // The axis read is a new object, so it has to be linked to this set again.
    SetAxisOwner();
    m_fixedXMin = ar.ReadBool();
    m_fixedXMax = ar.ReadBool();
    m_xTextValues = ar.ReadBool();
    m_topGrid = ar.ReadBool();
    m_bottomGrid = ar.ReadBool();
    m_xQuantity = ar.ReadString();
    m_xSymbolOpen = static_cast<char>(ar.ReadUInt8());
    m_xSymbolClose = static_cast<char>(ar.ReadUInt8());
    plat::SerializeLogFont(ar, m_xSymbolFont);
    m_xUnits = ar.ReadString();
    m_showHidden = ar.ReadBool();
    m_hiddenColor = ar.ReadUInt32();
    const std::int32_t zoomCount = ar.ReadCountOrNone(kZoomRecordBytes);
    for (std::int32_t i = 0; i < zoomCount; ++i) {
        _2D_GRAPHSET_ZOOM_DATA record;
        record.xMin = ar.ReadDouble();
        record.xMax = ar.ReadDouble();
        record.ratio = ar.ReadDouble();
        m_zoom.push_back(record);
    }
    // Every operation works on the last record, so a stream without one gets the base record.
    if (m_zoom.empty())
        m_zoom.push_back({0.0, 0.0, 1.0});

    // Comes last because it needs both the set's styles and the attached graphs, and it may append
    // further styles to the set.
    for (const auto& entry : m_subsets)
        ResolveLineStyles(*entry.subset, this);
}

// ---- Subsets ----

bool C2DGraphSet::AddSubSet(C2DGraphSubSet* subset, bool owned, bool top)
{
    // A null or already listed subset is refused and left untouched. When a new subset is refused,
    // the set has not taken it over, whatever the owned argument says; one listed before keeps its
    // earlier ownership and area.
    if (!subset || FindSubSet(subset) >= 0)
        return false;
    Attach(subset, owned ? std::unique_ptr<C2DGraphSubSet>(subset) : nullptr);
    subset->SetTopArea(top);
    return true;
}

// A null unique_ptr means that the set only refers to the subset. A subset may be listed in
// several sets, but its parent is the one that attached it last: added to A and then to B, it is
// listed in both and has B as its parent.
void C2DGraphSet::Attach(C2DGraphSubSet* subset, std::unique_ptr<C2DGraphSubSet> owned)
{
    subset->SetParent(this);
    // Has to be read before the last line moves the unique_ptr away.
    subset->SetOwnedBySet(owned != nullptr);
    subset->m_listedIn.push_back(this);
    m_subsets.push_back({subset, std::move(owned)});
}

// Undoes the links made by Attach but leaves the entry in m_subsets, which the caller must erase.
// Ownership is handed back so that the caller decides when the subset is destroyed; the result is
// null for a subset the set only refers to.
std::unique_ptr<C2DGraphSubSet> C2DGraphSet::Detach(SubSetEntry& entry)
{
    C2DGraphSubSet* subset = entry.subset;
    std::vector<C2DGraphSet*>& sets = subset->m_listedIn;
    const auto listed = std::find(sets.begin(), sets.end(), this);
    if (listed != sets.end())
        sets.erase(listed);
    // The parent is cleared only if it is still this set. A subset listed in A and B with B as its
    // parent keeps B when A lets it go.
    if (!entry.owned && subset->GetParent() == this)
        subset->SetParent(nullptr);
    return std::move(entry.owned);
}

// Drops the links to a subset without deleting it. The corners are cleared before the list is
// searched, so they are reset even if the subset is not listed.
void C2DGraphSet::ForgetSubSet(C2DGraphSubSet* subset)
{
    for (C2DGraphSubSet*& corner : m_corners)
        if (corner == subset)
            corner = nullptr;
    const auto it = std::find_if(m_subsets.begin(), m_subsets.end(),
                                 [subset](const SubSetEntry& entry) { return entry.subset == subset; });
    if (it == m_subsets.end())
        return;
    // The subset is being deleted already; the entry must not delete it a second time.
    it->owned.release();
    Detach(*it);
    m_subsets.erase(it);
}

// The corner is set even when AddSubSet refuses the subset, so a listed one can be moved into a
// corner; the result only tells whether it was newly added. A null subset empties the corner, and
// the subset that stood there before stays in the list. The index must be 0 to 3, as it is not
// checked.
bool C2DGraphSet::SetCorner(int corner, C2DGraphSubSet* subset, bool owned, bool top)
{
    const bool added = subset ? AddSubSet(subset, owned, top) : false;
    m_corners[static_cast<std::size_t>(corner)] = subset;
    return added;
}

bool C2DGraphSet::SetTopLeftSubSet(C2DGraphSubSet* subset, bool owned)
{
    return SetCorner(0, subset, owned, true);
}

bool C2DGraphSet::SetTopRightSubSet(C2DGraphSubSet* subset, bool owned)
{
    return SetCorner(1, subset, owned, true);
}

bool C2DGraphSet::SetBottomLeftSubSet(C2DGraphSubSet* subset, bool owned)
{
    return SetCorner(2, subset, owned, false);
}

bool C2DGraphSet::SetBottomRightSubSet(C2DGraphSubSet* subset, bool owned)
{
    return SetCorner(3, subset, owned, false);
}

int C2DGraphSet::FindSubSet(const C2DGraphSubSet* subset) const
{
    for (std::size_t i = 0; i < m_subsets.size(); ++i)
        if (m_subsets[i].subset == subset)
            return static_cast<int>(i);
    return -1;
}

C2DGraphSubSet* C2DGraphSet::GetSubSet(int index) const
{
    // A bad index throws here, whereas RemoveSubSet returns false and GetLineStyle returns null
    // for one.
    if (index < 0 || index >= GetSubSetCount())
        throw std::invalid_argument("C2DGraphSet::GetSubSet index");
    return m_subsets[static_cast<std::size_t>(index)].subset;
}

// The corners are cleared while the entry still exists to be compared. An owned subset is
// destroyed on return, after its entry has been erased; one that is only referred to lives on.
bool C2DGraphSet::RemoveSubSet(int index)
{
    if (index < 0 || index >= GetSubSetCount())
        return false;
    auto it = m_subsets.begin() + index;
    for (C2DGraphSubSet*& corner : m_corners)
        if (corner == it->subset)
            corner = nullptr;
    const std::unique_ptr<C2DGraphSubSet> removed = Detach(*it);
    m_subsets.erase(it);
    return true;
}

// The owned subsets are collected first and destroyed on return, so no subset is destroyed while
// m_subsets is being walked or still lists it.
void C2DGraphSet::RemoveAllSubSets()
{
    std::vector<std::unique_ptr<C2DGraphSubSet>> removed;
    for (auto& entry : m_subsets)
        removed.push_back(Detach(entry));
    m_subsets.clear();
    m_corners = {};
}

// Copies of a graph keep its identifier, so two subsets may hold the same one; the first subset in
// list order wins.
C2DGraph* C2DGraphSet::FindGraphById(int id) const
{
    for (const auto& entry : m_subsets)
        if (C2DGraph* graph = entry.subset->FindGraphById(id))
            return graph;
    return nullptr;
}

// ---- Line styles ----

void C2DGraphSet::AddLineStyle(std::unique_ptr<CLineStyle> style)
{
    if (style)
        m_ownedStyles.push_back(std::move(style));
}

int C2DGraphSet::GetLineStyleCount() const
{
    return (m_defaultStyles ? graph::kDefaultLineStyleCount : 0) + static_cast<int>(m_ownedStyles.size());
}

// With the defaults on, the shared styles take the indices from 0 and the owned ones follow, so
// kDefaultLineStyleCount maps to the first owned style. Turning the defaults on or off therefore
// shifts the index of each owned style.
CLineStyle* C2DGraphSet::GetLineStyle(int index) const
{
    if (index < 0 || index >= GetLineStyleCount())
        return nullptr;
    if (m_defaultStyles) {
        if (index < graph::kDefaultLineStyleCount)
            return graph::GetDefaultLineStyle(index);
        index -= graph::kDefaultLineStyleCount;
    }
    return m_ownedStyles[static_cast<std::size_t>(index)].get();
}

// Compares pointers, not patterns: an equal copy of a listed style is not found and gives -1.
int C2DGraphSet::FindLineStyle(const CLineStyle* style) const
{
    if (!style)
        return -1;
    for (int i = 0; i < GetLineStyleCount(); ++i)
        if (GetLineStyle(i) == style)
            return i;
    return -1;
}

// Also takes the shared defaults out of the set's list, but graphs that use one keep it, since
// those objects are not deleted here.
void C2DGraphSet::RemoveAllLineStyles()
{
    // Graphs drawn with a removed style fall back to solid lines instead of keeping a dead link.
    for (const auto& entry : m_subsets) {
        ForEachGraph(*entry.subset, [&](C2DGraph& graph) {
            const CLineStyle* style = graph.GetLineStyle();
            for (const auto& owned : m_ownedStyles)
                if (owned.get() == style)
                    graph.SetLineStyle(nullptr);
        });
    }
    m_ownedStyles.clear();
    m_defaultStyles = false;
}

CLineStyle* C2DGraphSet::GetDefaultLineStyle(int index)
{
    return graph::GetDefaultLineStyle(index);
}

// ---- Fonts ----

LOGFONT C2DGraphSet::ScaleAxisFont(const plat::DC& dc) const
{
    LOGFONT font = m_axisFont;
    // The stored height is in points and stays so; only the returned copy is converted for the
    // given context, so repeated calls do not scale twice.
    font.lfHeight = PointsToLogicalHeight(dc, m_axisFont.lfHeight);
    return font;
}

// ---- X axis ----

void C2DGraphSet::SetXAxisText(const std::string& text)
{
    graph::SplitAxisText(text, m_xQuantity, m_xUnits);
}

void C2DGraphSet::SetXSymbolDelimiters(char open, char close)
{
    m_xSymbolOpen = open;
    m_xSymbolClose = close;
}

// The value goes into both the axis and the last zoom record, because CopyCommon sets a copied
// axis from that record. On the base record {0, 0, 1}, a minimum of 5 gives {5, 0, 1}. Minimum and
// maximum are not compared.
void C2DGraphSet::SetXMin(double value)
{
    m_zoom.back().xMin = value;
    m_xAxis->SetMin(value);
    m_fixedXMin = true;
}

void C2DGraphSet::SetXMax(double value)
{
    m_zoom.back().xMax = value;
    m_xAxis->SetMax(value);
    m_fixedXMax = true;
}

// The ends are set one after the other, so in going from 0..10 to 20..30 the zoom record briefly
// holds 20..10. Both ends count as fixed afterwards.
void C2DGraphSet::SetXRange(double minimum, double maximum)
{
    SetXMin(minimum);
    SetXMax(maximum);
}

void C2DGraphSet::SetXStep(double step)
{
    m_xAxis->SetStep(step);
}

double C2DGraphSet::GetXStep() const
{
    return m_xAxis->GetStep();
}

void C2DGraphSet::SetXScaling(int scaling)
{
    m_xAxis->SetScaling(scaling);
}

int C2DGraphSet::GetXScaling() const
{
    return m_xAxis->GetScaling();
}

void C2DGraphSet::AddXNumberFormat(int exponentFrom, int exponentTo, const std::string& format)
{
    m_xAxis->AddNumberFormat(exponentFrom, exponentTo, format);
}

void C2DGraphSet::AddXCheckPoint(double value)
{
    m_xAxis->AddCheckPoint(value);
}

void C2DGraphSet::AddYCheckPoint(double value)
{
    // Each subset has a Y axis of its own, so the value is added to all those listed now; a subset
    // added later does not get it.
    for (const auto& entry : m_subsets)
        entry.subset->GetAxis()->AddCheckPoint(value);
}

// ---- Grids ----

void C2DGraphSet::SetXMainGrid(bool on)
{
    m_xAxis->SetMainGrid(on);
    // The flags of both areas follow whichever of SetXMainGrid and SetXAuxGrid was called last.
    // The Y grids of the subsets are not touched.
    m_topGrid = m_bottomGrid = on;
}

void C2DGraphSet::SetXAuxGrid(bool on)
{
    m_xAxis->SetAuxGrid(on);
    m_topGrid = m_bottomGrid = on;
}

void C2DGraphSet::SetXMainGridPenStyle(int style)
{
    m_xAxis->SetMainGridPenStyle(style);
}

void C2DGraphSet::SetXAuxGridPenStyle(int style)
{
    m_xAxis->SetAuxGridPenStyle(style);
}

bool C2DGraphSet::GetXMainGrid() const
{
    return m_xAxis->GetMainGrid();
}

bool C2DGraphSet::GetXAuxGrid() const
{
    return m_xAxis->GetAuxGrid();
}

int C2DGraphSet::GetXMainGridPenStyle() const
{
    return m_xAxis->GetMainGridPenStyle();
}

int C2DGraphSet::GetXAuxGridPenStyle() const
{
    return m_xAxis->GetAuxGridPenStyle();
}

// At most one subset of the top area shows its Y grid, so grids with different steps do not
// overlap. The left corner is preferred: with it empty and a subset in the right one, the right
// one gets the grid.
void C2DGraphSet::SetTopGrid(bool on)
{
    m_xAxis->SetGrid(on);
    C2DGraphSubSet* gridded = on ? (m_corners[0] ? m_corners[0] : m_corners[1]) : nullptr;
    // When the grid is off or both corners are empty, the pointer is null and matches no subset,
    // so the loop turns all Y grids of the area off.
    for (const auto& entry : m_subsets)
        if (entry.subset->IsTopArea())
            entry.subset->SetAxisGrid(entry.subset == gridded);
    m_topGrid = on;
}

// Follows the rule of SetTopGrid with corners 2 and 3. Both areas share the X axis, so its own
// grid state is that of the last call, while the two flags are kept apart.
void C2DGraphSet::SetBottomGrid(bool on)
{
    m_xAxis->SetGrid(on);
    C2DGraphSubSet* gridded = on ? (m_corners[2] ? m_corners[2] : m_corners[3]) : nullptr;
    for (const auto& entry : m_subsets)
        if (!entry.subset->IsTopArea())
            entry.subset->SetAxisGrid(entry.subset == gridded);
    m_bottomGrid = on;
}

void C2DGraphSet::SetGrid(bool on)
{
    SetTopGrid(on);
    SetBottomGrid(on);
}

// ---- Selection and export ----

int C2DGraphSet::GetSelectedGraphCount() const
{
    int count = 0;
    for (const auto& entry : m_subsets)
        count += entry.subset->GetSelectedGraphCount();
    return count;
}

void C2DGraphSet::DeselectAllGraphs()
{
    for (const auto& entry : m_subsets)
        entry.subset->DeselectAllGraphs();
}

// What R2_XORPEN leaves on the screen depends on the pixels beneath, so these graphs are marked
// for redrawing while those with another raster operation keep their state.
void C2DGraphSet::InvalidateXorGraphs()
{
    for (const auto& entry : m_subsets) {
        ForEachGraph(*entry.subset, [](C2DGraph& graph) {
            if (graph.GetRasterOp() == R2_XORPEN)
                graph.SetInvalid(true);
        });
    }
}

void C2DGraphSet::ExportText(std::string& file, int format) const
{
    // Format 2 opens with the number of graphs over all subsets on a line of its own, so subsets
    // of two and three graphs give 5. The total has to be known before the first subset is
    // written. Text is appended to what the string already holds.
    if (format == 2) {
        int total = 0;
        for (const auto& entry : m_subsets)
            total += entry.subset->GetGraphCount();
        file += plat::IntToText(total) + "\n";
    }
    for (const auto& entry : m_subsets)
        entry.subset->ExportText(file, format);
}
