#pragma once
// The line element: the base of every device of a mill layout, of the measuring points that sit on
// a device and of the layout root. A layout is a tree of elements whose children are the devices
// inside them in line order (upstream first). Every element also keeps one technology per
// technology variant of the layout and one heat-transfer group per heat-transfer set; the variant
// operations run over whole subtrees so that every element of a layout holds the same number of
// each and the same current indices.
//
// The element defines the tree and its queries, the variants, deep copy and comparison, the
// calculation and speed protocol, validation, and its XML form with the four containers
// T+"LayoutVariables", T+"Children", T+"Technologies" and T+"HtcConditions" (T = its type name).
//
// The device classes live in libraries above this one. Where the model needs to know what a device
// is or holds, it asks through the device queries at the end of the class (IsOfKind, IsRolling,
// GetRollGap, the ending-device and switch values, the roller length); the layout root answers
// the root queries (GetStockArea, GetStockLengthAt, GetSlabRecord, GetLayoutType).
//
// In the schematic every element is a symbol box with its name on top; a container lays its drawn
// items out in drawing rows (CLayoutElementRow) inside its own box. The geometry is computed by
// BuildRows and PositionRows whenever the layout is arranged for drawing and is valid only after
// that arrangement; devices shape their symbols through the row hooks and draw their own pictures.

#include "model/ElementKind.h"

#include "platform/core/PlatformTypes.h"
#include "platform/core/RuntimeClass.h"
#include "platform/store/Xml.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHtcGroup;
class CInfoLayoutArray;
class CLayoutElementRow;
class CSlabDbRecord;
class CStock;
class CTechnology;
class CTechnologyElementArray;
class QWidget;

namespace plat {
class DC;
struct Rect;
} // namespace plat

// One row of an imported pass design, one per continuous stand (areas in mm², lengths in mm).
struct SPassDesignRow {
    double ExitArea = 0.0;
    double Speed = 0.0;
    int ShapeType = 0;
    double RollDiaMin = 0.0;
    double RollDiaMax = 0.0;
    double GrooveRadius = 0.0;
    double GrooveLengthA = 0.0;
    double GrooveLengthB = 0.0;
    int ContiSwitch = 0;
    int Active = 0;
};

class CLayoutElement : public plat::Object {
public:
    // The measuring-point table dialogs, registered by the process dialogs: they edit the points
    // of one kind in the device's technology elements in place, in the dialog's mode, and set
    // modifyAll from their box "modify all technologies". The dialog result (IDOK when confirmed).
    enum class MeasuringPointKind { Distance, Time };
    struct MeasuringPointsEdit {
        MeasuringPointKind kind;
        CLayoutElement& device;
        CTechnologyElementArray& elements;
        int mode = 0;
        int modifyAll = 1;
    };
    using MeasuringPointsEditor = std::function<int(MeasuringPointsEdit& edit, QWidget* parent)>;

    // Defaults, then the parent (not added to the parent's children).
    explicit CLayoutElement(CLayoutElement* parent = nullptr);
    // Defaults, then a deep copy of the other element (CLayoutElement::CopyFrom).
    CLayoutElement(const CLayoutElement& other);
    ~CLayoutElement() override;
    // Unless it is this element: DeleteAll, then CopyFrom. The element keeps its own parent and
    // owner device, since it stays where it is.
    CLayoutElement& operator=(const CLayoutElement& other);
    bool operator!=(const CLayoutElement& other) const { return !IsEqual(other); }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Calculation steps; 0 means go on, anything else ends the walk. 0 here.
    virtual int RegisterSegments(CStock& stock);
    virtual int CalculateTemperatures(CStock& stock);
    virtual int FinishCalculation(CStock& stock);

    // Navigation --------------------------------------------------------------------------------

    // The parent's child after this one; null at the last child and without a parent.
    virtual CLayoutElement* GetNext() const;
    // The parent's child before this one; at the first child the question climbs to the parent,
    // so the element before a mill's first stand group is the element before the mill.
    virtual CLayoutElement* GetPrevious() const;
    virtual CLayoutElement* GetFirstChild() const;
    virtual CLayoutElement* GetLastChild() const;
    // Null for a null argument, at the ends and for an element that is not a child.
    virtual CLayoutElement* GetChildAfter(const CLayoutElement* child) const;
    virtual CLayoutElement* GetChildBefore(const CLayoutElement* child) const;
    // Child 0 for any child; null for a null argument or a non-child.
    virtual CLayoutElement* GetFirstSiblingOf(const CLayoutElement* child) const;

    // Variants ----------------------------------------------------------------------------------

    // Appends a default technology of the element's class and makes it current for the element
    // and its subtree; returns it.
    virtual CTechnology* CreateDefaultTechnology();
    // Appends; takes ownership; null is ignored.
    virtual void AddTechnology(std::unique_ptr<CTechnology> technology);
    // The same for heat-transfer groups.
    virtual CHtcGroup* CreateDefaultHtcGroup();
    virtual void AddHtcGroup(std::unique_ptr<CHtcGroup> group);

    // XML ---------------------------------------------------------------------------------------

    // Reads the element from its node: "Name" and "ObjectSchema" are required; the containers are
    // found by name in any order; a child of a type no device is registered under is skipped. Any
    // failure, a DOM error included, gives false, and so does an element nested far deeper than
    // any layout. The variants of the subtree read are brought in
    // line afterwards (NormalizeVariants).
    virtual bool ReadXml(const plat::xml::Node& element);
    // Appends the element to the parent node, complete or not at all; false at the first failure.
    virtual bool WriteXml(const plat::xml::Node& parent) const;
    // "Symbol" and "SymbolSize", both required.
    virtual bool ReadLayoutVariables(const plat::xml::Node& node);
    virtual bool WriteLayoutVariables(const plat::xml::Node& node) const;
    // One technology per child node, in order, each appended (CreateDefaultTechnology) and read.
    virtual bool ReadTechnologies(const plat::xml::Node& container);
    // One group per child node, in order, each appended (CreateDefaultHtcGroup) and read.
    virtual bool ReadHtcGroups(const plat::xml::Node& container);
    // One "GroupOfHtc" per group with its index as "Number".
    virtual bool WriteHtcGroups(const plat::xml::Node& container) const;

    // Files: one XML document whose element "Object" holds the element (layout and process files
    // hold the layout root). Neither shows a message; the callers report a failure.
    // Reads the first element named by the type name anywhere in the file into this freshly
    // constructed element, then initialises the symbol sizes of the tree. False for an empty path,
    // a file that cannot be read or parsed, no such element, or a failed read.
    bool LoadFromFile(const std::string& path);
    // Writes the element into a new document under "Object". The file is replaced only once the
    // whole document is written (a temporary file renamed over it), so a failed save leaves the old
    // file intact. False for an empty path, a failed element write or a file that cannot be written.
    bool SaveToFile(const std::string& path) const;

    // Recomputes technology values that depend on the neighbours; true here.
    virtual bool RecalculateTechnology();

    // Speeds (the pair: stock speed first, roller speed second) ---------------------------------

    // ApplySpeeds on the element and on every coupled element upstream, intermediate switches
    // passed over.
    virtual void PropagateSpeedUpstream(double stockSpeed, double rollerSpeed);
    // SetSpeeds with the previous element decoupled for the call.
    virtual void SetSpeedsDecoupled(double stockSpeed, double rollerSpeed);
    // PropagateSpeedUpstream, guarded: true without change for a roller speed not above 1e-5;
    // false outside a layout or with a slab of no area.
    virtual bool SetSpeeds(double stockSpeed, double rollerSpeed);
    // The children from the last to the first, then the element's own technology by its kind.
    virtual void ApplySpeeds(double& stockSpeed, double& rollerSpeed);
    // The speed that characterises the element; GetSpeedByContinuity here.
    virtual double GetReferenceSpeed() const;
    // Writes the entry speed of every coupled element upstream into its subtree by continuity.
    virtual void PropagateSpeedByContinuity(double speed);
    // Writes a speed downstream through the subtree; a rolling pass reduces the section.
    virtual void SetTechnologySpeed(double& speed, double& area);
    // The first speed at and downstream of the element.
    virtual double GetDownstreamSpeed() const;
    // The entry speed by constant mass flow from the downstream speed.
    virtual double GetSpeedByContinuity() const;
    // Rollers, roll gaps, water-box sections and Stelmor sections: their technology's speed; other
    // elements the first positive speed of their children, last first; else 0.
    virtual double GetSpeed() const;
    // The element's own current technology has continuity switch 0.
    virtual bool IsContiSwitchOff() const;
    // Whether the element lies in a switched-off branch; asks the parent.
    virtual bool IsInInactiveBranch(const CLayoutElement* child) const;
    // Whether drawing shows the element coupled; true here.
    virtual bool IsContiSwitchOn() const;

    // Drawing rows and picking (coordinates are logical units, y downwards) ----------------------

    // Drawing primitives in the symbol colour (GetSymbolColour); each leaves the context's pen,
    // brush, font, text colour and background mode as it found them.
    // A horizontal line of width 2 in the colour from (x1, y) to (x2, y).
    virtual void DrawLine(plat::DC& dc, int x1, int x2, int y, COLORREF colour) const;
    // The name in bold "System" of height 16, its top at GetTop, centred over the symbol box.
    virtual void DrawName(plat::DC& dc) const;
    // The outline of the rectangle with the current pen, after filling it with the current pen and
    // brush when fill is set.
    virtual void DrawFrame(plat::DC& dc, const plat::Rect& rect, bool fill) const;
    virtual void DrawNameAndFrame(plat::DC& dc) const;
    // A dotted frame (width 2 when selected, else 1) around the symbol box below the name line:
    // from (x, GetTop + 17) to (GetRight, GetBottom).
    virtual void DrawSymbolFrame(plat::DC& dc) const;
    virtual void DeleteRows();
    // Places the rows below each other so that the first row's centre line is the element's y, and
    // aligns their elements.
    virtual void PositionRows();
    // Rebuilds the rows from the drawn items, starting a new row whenever IsRowFull refuses one.
    virtual void BuildRows();
    // Passes the call on to every drawn item; an element whose parent shows child names may widen
    // its symbol to its name here.
    virtual void FitNameWidth(plat::DC& dc);
    // The first element, outer before inner, whose box holds the point and that is selectable; it
    // becomes selected. Null when there is none.
    virtual CLayoutElement* HitTestSelect(int x, int y);
    // Top margin + the first row's largest height above its centre line.
    virtual int GetHeightAbove() const;
    // The first row's largest height below, every further row with the row spacing, the bottom
    // margin.
    virtual int GetHeightBelow() const;
    // Whether the row may take no further element; false here.
    virtual bool IsRowFull(const CLayoutElementRow& row) const;
    // Whether the row runs right to left; the element's reversed flag here.
    virtual bool IsRowReversed(const CLayoutElementRow& row) const;
    // Gap before the first and after the last element of the row, and between its elements; 0 here.
    virtual int GetRowIndent(const CLayoutElementRow& row) const;
    virtual int GetElementSpacing(const CLayoutElementRow& row) const;
    // Every drawing row; devices draw their symbol first.
    virtual void Draw(plat::DC& dc) const;
    // Decorations of a row drawn after its elements: nothing here.
    virtual void DrawRowOutline(plat::DC& dc, const CLayoutElementRow& row) const;
    virtual void DrawRowBaseLine(plat::DC& dc, const CLayoutElementRow& row) const;
    virtual void DrawRowLinks(plat::DC& dc, const CLayoutElementRow& row) const;

    // Left margin + the widest row (at least 0) + right margin.
    int GetWidth() const;
    int GetHeight() const { return GetHeightAbove() + GetHeightBelow(); }
    int GetRight() const { return m_x + GetWidth(); }
    int GetTop() const { return m_y - GetHeightAbove(); }
    int GetBottom() const { return m_y + GetHeightBelow(); }
    // Strictly inside the box: a point on the border does not hit.
    bool HitTest(int x, int y) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Throws std::invalid_argument outside the rows.
    CLayoutElementRow* GetRow(int index) const;
    // -1 for a row that is not the element's.
    int IndexOfRow(const CLayoutElementRow* row) const;
    // The widths of the drawn items, containers counted by their own leaves.
    int GetLeafWidth() const;
    // The selection colour while selected, else the frame colour (application settings).
    COLORREF GetSymbolColour() const;
    // The width of the name in the name font.
    int GetNameWidth(plat::DC& dc) const;
    // The point at which the user opened one of the element's dialogs.
    void SetClickPoint(int x, int y)
    {
        m_clickX = x;
        m_clickY = y;
    }
    int GetClickX() const { return m_clickX; }
    int GetClickY() const { return m_clickY; }

    // Other hooks ---------------------------------------------------------------------------------

    virtual bool ShowsChildNames() const;
    // The element's factory by type name: a registered device with this element as parent.
    virtual std::unique_ptr<CLayoutElement> CreateElement(const std::string& typeName);
    virtual bool IsEqual(const CLayoutElement& other) const;
    // The stem of the element's standard heat-transfer file.
    virtual std::string GetHtcName() const;
    // The element's XML tag; devices return the name they are registered under.
    virtual std::string GetTypeName() const;
    // The defaults of the values; the arrays and the parent and owner links are left alone.
    virtual void SetDefaults();
    // Deletes every drawing row, child, technology and heat-transfer group.
    virtual void DeleteAll();
    // Devices set their symbol margins, then the base runs it on every drawn item.
    virtual void InitSymbolSize();
    // Appends the parts a device is built with and lacks (the roller of its track, the nodes of a
    // switch), each with the element's variants: what a new device needs before it is placed in a
    // layout or edited. Stored layouts bring their parts; nothing here.
    virtual void AddDefaultChildren();
    virtual bool IsSelectable() const;
    virtual bool CanBeDeleted() const;

    // Editors (IDOK when confirmed) ---------------------------------------------------------------

    // The device's dialogs; the base has none and answers 1.
    virtual int EditLayoutParameters(QWidget* parent = nullptr);
    virtual int EditTechnologyParameters(QWidget* parent = nullptr);
    // The editor of the current heat-transfer group titled with the element's name; 0 without one.
    virtual int EditHtcGroup(QWidget* parent = nullptr);
    virtual int EditHtcGroupAndSave(QWidget* parent = nullptr);
    virtual int EditCompoundLayoutParameters(QWidget* parent = nullptr);
    virtual int EditCompoundTechnologyParameters(QWidget* parent = nullptr);
    // The distance measuring-point editor on the element (EditDistanceMeasuringPoints, mode 0);
    // IDCANCEL without a current technology or without an editor.
    virtual int EditMeasuringPoints(QWidget* parent = nullptr);
    static void SetMeasuringPointsEditor(MeasuringPointsEditor editor);
    static const MeasuringPointsEditor& GetMeasuringPointsEditor() { return PointsEditor(); }

    virtual void SetName(const std::string& name);
    virtual std::string GetName() const;
    // The text the device-parameters tree shows for the element, set before it opens the element's
    // layout dialog; neither stored, copied nor compared.
    void SetCaption(const std::string& caption) { m_caption = caption; }
    const std::string& GetCaption() const { return m_caption; }
    // Makes this element a copy of another of the same class: values, parent and owner included,
    // copies of the technologies and groups appended, children rebuilt by their classes.
    virtual void CopyFrom(const CLayoutElement& other);
    // Hands the list to every child in line order.
    virtual void Validate(CInfoLayoutArray& list);
    // The device's length in metres; 0 here.
    virtual double GetLength() const;

    // Device queries: the model asks the devices through these -----------------------------------

    // The device families the element belongs to; none here.
    virtual bool IsOfKind(ElementKind kind) const;
    // Whether the roll gap rolls: a continuous roll gap whose current technology is a continuous
    // roll-pass technology with "RollGapSwitch" on, a reversing roll gap with a pass whose
    // GetPassProperty is on. False for other elements.
    virtual bool IsRolling() const;
    // The roll gap of a stand: its first child of kind RollGapBase; null for other elements.
    virtual CLayoutElement* GetRollGap() const;
    // Ending devices: their identifier and the identifier of the device they are linked to (-1 for
    // none), and the colour of their master. -1 and nothing here.
    virtual int GetId() const;
    virtual void SetId(int id);
    virtual int GetLink() const;
    virtual void SetLink(int link);
    virtual void SetMasterColor(COLORREF colour);
    // Intermediate switches: the line colours of the main stream and the bypass, and whether a
    // child lies in the active branch. Red and false here.
    virtual COLORREF GetMainLineColor() const;
    virtual COLORREF GetBypassLineColor() const;
    virtual void SetMainLineColor(COLORREF colour);
    virtual void SetBypassLineColor(COLORREF colour);
    virtual bool IsInActiveBranch(const CLayoutElement* child) const;
    // Roller tables: the roller length in metres; 0 and nothing here.
    virtual double GetOwnRollerLength() const;
    virtual void SetOwnRollerLength(double length);

    // Root queries: the layout root answers these for the elements of its tree -------------------

    // The stock cross-section before or after the element, for the whole piece or per strand;
    // -1 here.
    virtual double GetStockArea(const CLayoutElement& element, bool before, bool perStrand) const;
    // The stock length after the elements up to the element; 0 here.
    virtual double GetStockLengthAt(const CLayoutElement& element, bool inclusive) const;
    // The slab of the current process technology; null here.
    virtual CSlabDbRecord* GetSlabRecord() const;
    // -1 none, 0 wire rod, 1 bar; -1 here.
    virtual int GetLayoutType() const;

    // Tree --------------------------------------------------------------------------------------

    CLayoutElement* GetParent() const { return m_parent; }
    void SetParent(CLayoutElement* parent) { m_parent = parent; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Null outside 0..count-1.
    CLayoutElement* GetChild(int index) const;
    bool HasChildren() const { return !m_children.empty(); }
    // Appends and sets the parent; returns the element. A measuring point is refused (deleted)
    // and the result is null.
    CLayoutElement* AddChild(std::unique_ptr<CLayoutElement> element);
    // Inserts before the child at the index (the count appends) and sets the parent; a measuring
    // point is refused like in AddChild. An index outside 0..count throws std::invalid_argument.
    CLayoutElement* InsertChild(int index, std::unique_ptr<CLayoutElement> element);
    // InsertChild, and the new child's subtree takes this element's technology and heat-transfer
    // counts and current indices: how a part joins a device that may already be in a process.
    CLayoutElement* InsertChildWithVariants(int index, std::unique_ptr<CLayoutElement> element);
    CLayoutElement* AddChildWithVariants(std::unique_ptr<CLayoutElement> element)
    {
        return InsertChildWithVariants(GetChildCount(), std::move(element));
    }
    // Deletes the child; nothing for an element that is not a child.
    void RemoveChild(const CLayoutElement* element);
    // Throws std::invalid_argument for an index outside the children. The element's drawing rows go
    // with it, since they may hold the child.
    void RemoveChildAt(int index);
    // The index among the children, or with byClass the ordinal among the children of the
    // element's own run-time class; -1 for a non-child.
    int IndexOfChild(const CLayoutElement* element, bool byClass = false) const;
    // Children of the class; every child for a null class.
    int CountChildrenOfClass(const ElementClass& cls) const;
    // This element or its nearest ancestor of the class.
    CLayoutElement* FindAncestor(const ElementClass& cls) const;
    // This element or its first descendant of the class, depth first.
    CLayoutElement* FindDescendantOfClass(const ElementClass& cls) const;
    // This element and its descendants of the class, pre-order.
    void CollectOfClass(const ElementClass& cls, std::vector<CLayoutElement*>& list) const;
    // This element when it is a roller, else the last roller found searching the children from the
    // last one, each child's subtree the same way.
    CLayoutElement* FindRoller() const;
    // The number (from 1) of the stand among the stands of the stand groups that are children of
    // this element; -1 when it is not one of them.
    int GetStandNumber(const CLayoutElement* stand) const;

    // Drawn items: every child followed by the technology elements of its current technology.
    int GetItemCount() const;
    // Below 1: child 0 (null without children); throws std::invalid_argument beyond the last item.
    CLayoutElement* GetItem(int index) const;
    // The first item of the class at or after the start.
    CLayoutElement* FindItemOfClass(const ElementClass& cls, int start = 0) const;
    // The last item of the class at or before the start (-1 = from the last).
    CLayoutElement* FindLastItemOfClass(const ElementClass& cls, int start = -1) const;

    // This element when selected, else the first selected element depth first through the items.
    CLayoutElement* FindSelected() const;
    int GetSelectedChildIndex() const;

    // Technology variants (subtree operations run on the children before the element) -----------

    int GetTechnologyCount() const { return static_cast<int>(m_technologies.size()); }
    // Null outside 0..count-1.
    CTechnology* GetTechnology(int index) const;
    int GetCurrentTechnologyIndex() const { return m_currentTechnology; }
    // Null when the current index is -1 or outside the technologies.
    CTechnology* GetCurrentTechnology() const;
    // Sets the index on the element and every descendant.
    void SetCurrentTechnology(int index);
    // Appends a copy of the technology of its own class; its technology elements get this element
    // as owner device.
    void AddTechnologyCopy(const CTechnology& technology);
    // Every element appends a copy of its current technology (a default one when it has none); the
    // root, whose current technology is the layout technology, makes the copy current for the
    // subtree and names it after the copied one.
    void DuplicateCurrentTechnology();
    // Every element appends a copy of the technology at the index of its counterpart in the other
    // tree. False, nothing changed, when the trees differ in shape or a counterpart has no such
    // technology.
    bool CopyTechnologyFrom(const CLayoutElement& other, int index);
    // Every element puts a copy of the technology at otherIndex of its counterpart in place of its
    // technology at the index, so the others keep their places (elements without one at the index
    // are left alone). False, nothing changed, as for CopyTechnologyFrom or when the element has
    // no technology at the index.
    bool ReplaceTechnologyFrom(const CLayoutElement& other, int otherIndex, int index);
    // Every element deletes its technology at the index (elements without one are left alone); a
    // current index left past the end moves to the last technology.
    void RemoveTechnologyAt(int index);
    // Every element deletes its current technology; when that was the last one, the index before
    // it becomes current for the subtree.
    void RemoveCurrentTechnology();
    // Every element with fewer technologies appends default ones up to the count.
    void EnsureTechnologyCount(int count);
    // Raises the count to the largest technology count of the subtree.
    void GetMaxTechnologyCount(int& count) const;
    // "Copyof" in front of the name, repeated while one of this element's technologies bears it.
    std::string MakeCopyName(const std::string& name) const;

    // Heat-transfer sets: the same operations for the groups ------------------------------------

    int GetHtcGroupCount() const { return static_cast<int>(m_htcGroups.size()); }
    CHtcGroup* GetHtcGroup(int index) const;
    int GetCurrentHtcGroupIndex() const { return m_currentHtcGroup; }
    CHtcGroup* GetCurrentHtcGroup() const;
    void SetCurrentHtcGroup(int index);
    void AddHtcGroupCopy(const CHtcGroup& group);
    // The root names its copy after the copied set, unique among its set names.
    void DuplicateCurrentHtcGroup();
    bool CopyHtcGroupFrom(const CLayoutElement& other, int index);
    bool ReplaceHtcGroupFrom(const CLayoutElement& other, int otherIndex, int index);
    void RemoveHtcGroupAt(int index);
    void RemoveCurrentHtcGroup();
    void EnsureHtcGroupCount(int count);
    void GetMaxHtcGroupCount(int& count) const;
    // For the element and its subtree: a current group without collections reads the file folder
    // + GetHtcName + suffix. A failed read shows "Missing Heat Transfer file of the Device %s !"
    // and gives false at once.
    bool LoadHtcGroupFile(const std::string& folder, const std::string& suffix);

    // Brings the subtree's variants in line: every element gets the largest technology and group
    // counts of the subtree, and this element's current indices, or the last index when they lie
    // outside the arrays, become current everywhere.
    void NormalizeVariants();

    // Speeds, areas and lengths -----------------------------------------------------------------

    // The continuity switch of the current technology of the element's roller, or of its own when
    // it holds no roller; 1 without a technology.
    int GetContiSwitch() const;
    void SetContiSwitch(int value);
    void SetSpeed(double speed) { SetSpeeds(speed, speed); }
    void SetSpeedDecoupled(double speed) { SetSpeedsDecoupled(speed, speed); }
    // GetSpeedByContinuity of the next element; 0 without one.
    double GetNextSpeed() const;
    // GetDownstreamSpeed of the first previous element that is not an intermediate switch.
    double GetPreviousSpeed() const;
    // The stock cross-section after / before the element per strand; -1 outside a layout.
    double GetExitArea() const;
    double GetEntryArea() const;
    // The slab section reduced by the rolling passes before the element, and with entrySide false
    // also by those inside it; -1 outside a layout.
    double GetSectionArea(bool entrySide) const;
    // Appends the leaves of the line up to the target (state 1: the leaves inside the target too;
    // the state becomes 2 once the target is passed).
    void CollectLeavesUntil(std::vector<CLayoutElement*>& list, const CLayoutElement* target,
                            int& state) const;
    // Stock length × exit area at the nearest element upstream that lies in a layout.
    double GetStockVolume() const;
    // The roller length of the element's roller; 0 without one.
    double GetRollerLength() const;
    void SetRollerLength(double length);
    // Writes the rows into the continuous stands of the subtree in line order. Throws
    // std::invalid_argument when the rows run out.
    void ApplyPassDesign(const std::vector<SPassDesignRow>& rows, int& rowIndex, double& previousArea);

    // Values ------------------------------------------------------------------------------------

    int GetReadSchema() const { return m_readSchema; }
    void SetReadSchema(int schema) { m_readSchema = schema; }
    int GetObjectSchema() const { return m_objectSchema; }
    void SetObjectSchema(int schema) { m_objectSchema = schema; }
    int GetSpeedLock() const { return m_speedLock; }
    void SetSpeedLock(int lock) { m_speedLock = lock; }
    int GetReversed() const { return m_reversed; }
    void SetReversed(int reversed) { m_reversed = reversed; }
    int GetX() const { return m_x; }
    void SetX(int x) { m_x = x; }
    int GetY() const { return m_y; }
    void SetY(int y) { m_y = y; }
    int GetRowSpacing() const { return m_rowSpacing; }
    void SetRowSpacing(int spacing) { m_rowSpacing = spacing; }
    int GetTopMargin() const { return m_topMargin; }
    int GetBottomMargin() const { return m_bottomMargin; }
    int GetLeftMargin() const { return m_leftMargin; }
    int GetRightMargin() const { return m_rightMargin; }
    void SetMargins(int left, int top, int right, int bottom);
    int GetSymbolExtra(int i) const { return m_symbolExtras.at(static_cast<std::size_t>(i)); }
    void SetSymbolExtra(int i, int value) { m_symbolExtras.at(static_cast<std::size_t>(i)) = value; }
    double GetSymbolScale() const { return m_symbolScale; }
    // Sets the symbol scale of the element and of all its drawn items, recursively.
    void SetSymbolSize(double scale);
    int GetSymbol() const { return m_symbol; }
    void SetSymbol(int symbol) { m_symbol = symbol; }
    int GetSelected() const { return m_selected; }
    void SetSelected(int selected) { m_selected = selected; }
    // The device whose technology holds this technology element.
    CLayoutElement* GetOwnerDevice() const { return m_ownerDevice; }
    void SetOwnerDevice(CLayoutElement* owner) { m_ownerDevice = owner; }

protected:
    // The current technology when it is of the kind; null otherwise.
    CTechnology* GetCurrentTechnologyOfKind(TechnologyKind kind) const;

    std::string m_name;
    std::string m_caption;
    int m_readSchema = 0;
    int m_objectSchema = 0;
    int m_speedLock = 0;
    int m_reversed = 0;
    int m_y = 0;
    int m_x = 0;
    int m_rowSpacing = 0;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    std::array<int, 4> m_symbolExtras{};
    double m_symbolScale = 1.0;
    CLayoutElement* m_parent = nullptr;
    CLayoutElement* m_ownerDevice = nullptr;
    int m_symbol = 0;
    int m_selected = 0;
    int m_currentTechnology = -1;
    int m_currentHtcGroup = -1;
    std::vector<std::unique_ptr<CLayoutElement>> m_children;
    // Where the element was last found among its parent's children: the line is walked sibling by
    // sibling, and a scan of the list at every step makes a long line quadratic. Checked before use.
    mutable int m_siblingIndex = -1;
    std::vector<std::unique_ptr<CTechnology>> m_technologies;
    std::vector<std::unique_ptr<CHtcGroup>> m_htcGroups;
    std::vector<std::unique_ptr<CLayoutElementRow>> m_rows;
    int m_clickX = 0;
    int m_clickY = 0;

private:
    // The child's index in m_children, -1 when it is not a child; remembered in the child.
    int FindChildIndex(const CLayoutElement* child) const;
    // The items as GetItem numbers them.
    std::vector<CLayoutElement*> BuildItems() const;
    // Appends a default technology (or group) without changing the current index of the subtree.
    void AppendDefaultTechnologyKeepingCurrent();
    void AppendDefaultHtcGroupKeepingCurrent();
    // Whether the other tree has this tree's shape and holds the index in every element.
    bool HasTechnologyInEveryCounterpart(const CLayoutElement& other, int index) const;
    bool HasHtcGroupInEveryCounterpart(const CLayoutElement& other, int index) const;
    void CopyTechnologyFromUnchecked(const CLayoutElement& other, int index);
    void CopyHtcGroupFromUnchecked(const CLayoutElement& other, int index);
    void ReplaceTechnologyFromUnchecked(const CLayoutElement& other, int otherIndex, int index);
    void ReplaceHtcGroupFromUnchecked(const CLayoutElement& other, int otherIndex, int index);
    // "Copyof" in front of the name, repeated while one of this element's layout sets bears it.
    std::string MakeHtcCopyName(const std::string& name) const;
    // The speed field of the current technology for the element's kind.
    bool GetTechnologySpeedField(double& speed) const;
    // The children container; the roller conveyor keeps its rollers out of the file.
    bool WriteChildren(const plat::xml::Node& container) const;
    bool ReadChildren(const plat::xml::Node& container);

    static MeasuringPointsEditor& PointsEditor();
};

// A new element of the element's own run-time class made a deep copy of it; null when the class
// cannot create objects.
std::unique_ptr<CLayoutElement> CloneElement(const CLayoutElement& element);
