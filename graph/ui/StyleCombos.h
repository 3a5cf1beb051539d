#pragma once
// Combo boxes that show graph styles by their look: colours, line thicknesses, line styles, marks,
// mark sizes and fill patterns. Each item has a text and a 64-bit data value (a COLORREF, a size in
// 1/100 mm, a mark type, or a pointer to a line style or a brush); a delegate draws the items
// through the platform's device context, and the closed box draws its current item the same way.
// The lists come from string resources in a "|"-separated format (ParseColorList and its kin).

#include "platform/core/PlatformTypes.h"

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CLineStyle;
namespace plat {
struct Brush;
class DC;
} // namespace plat

// String resources of the lists.
constexpr unsigned IDS_COLOR_LIST = 40303;
constexpr unsigned IDS_MORE_COLORS = 40304;
constexpr unsigned IDS_THICKNESS_LIST = 40305;
constexpr unsigned IDS_MARK_TYPE_LIST = 40309;
constexpr unsigned IDS_MARK_SIZE_LIST = 40310;
constexpr unsigned IDS_CUSTOM = 40128;

struct ListItem {
    std::string name;
    std::int64_t value = 0;
};
// "red|green|blue|name|..." (value = the COLORREF), "value|name|..." and "name|name|...". Reading
// stops at the first item whose numeric fields are not each followed by "|", or at the end.
std::vector<ListItem> ParseColorList(const std::string& text);
std::vector<ListItem> ParseValueList(const std::string& text);
std::vector<std::string> ParseNameList(const std::string& text);
// The mark type a name of the mark list stands for (0 for anything unknown).
int MarkTypeFromName(const std::string& name);

class CStyleComboBox : public QComboBox {
public:
    explicit CStyleComboBox(QWidget* parent = nullptr);

    int AddString(const std::string& text, std::int64_t data);
    int InsertString(int index, const std::string& text, std::int64_t data);
    std::int64_t GetItemData(int index) const;
    std::string GetLBText(int index) const;
    // The first item whose data equals the value, -1 when none does.
    int FindItemData(std::int64_t data, bool skipMore = false) const;
    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int index) { setCurrentIndex(index); }
    void DeleteString(int index) { removeItem(index); }
    void ResetContent() { clear(); }

    // Draws one item (its background, sample and text) into the rectangle of the context.
    virtual void DrawItem(plat::DC& dc, const QRect& rect, int index, bool selected, bool enabled);

    // Room for the sample beside the longest text, so no name is cut.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What the sample takes beside an item's text, in pixels (0 where the sample is all it shows).
    virtual int SampleRoom() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The sample of a class; returns the x where the text starts, or -1 for no text.
    virtual int DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected) = 0;
    // The thickness box changes its text colours only for a selected item.
    virtual bool GreyTextWhenDisabled() const { return true; }
    // 450 HIMETRIC in device pixels.
    int SampleWidth(const plat::DC& dc) const;

    void DrawText(plat::DC& dc, const QRect& rect, int x, const std::string& text, bool selected,
                  bool enabled);
};

class CColorComboBox : public CStyleComboBox {
public:
    using CStyleComboBox::CStyleComboBox;
    // The standard colours and "more colors..." (data 0); the box is emptied first.
    void InitColors();
    void AddColors(const std::string& list);
    void AddMoreColors();
    static bool IsMoreItemText(const std::string& text);

protected:
    int DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected) override;
};

class CLineThicknessComboBox : public CStyleComboBox {
public:
    using CStyleComboBox::CStyleComboBox;
    void InitThicknesses();

protected:
    int DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected) override;
    bool GreyTextWhenDisabled() const override { return false; }
};

class CLineStyleComboBox : public CStyleComboBox {
public:
    using CStyleComboBox::CStyleComboBox;
    int SampleRoom() const override { return 0; }
    void AddLineStyle(CLineStyle* style);
    CLineStyle* GetLineStyle(int index) const;

protected:
    int DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected) override;
};

class CMarkTypeComboBox : public CStyleComboBox {
public:
    using CStyleComboBox::CStyleComboBox;
    int SampleRoom() const override { return 0; }
    void InitMarkTypes();

protected:
    int DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected) override;
};

class CMarkSizeComboBox : public CStyleComboBox {
public:
    using CStyleComboBox::CStyleComboBox;
    int SampleRoom() const override;
    void InitMarkSizes();
    void SetMarkType(int type) { m_markType = type; }
    int GetMarkType() const { return m_markType; }

protected:
    int DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected) override;

private:
    int m_markType = 0;
};

class CBrushTypeComboBox : public CStyleComboBox {
public:
    using CStyleComboBox::CStyleComboBox;
    void AddBrush(const plat::Brush* brush);
    const plat::Brush* GetBrush(int index) const;

protected:
    int DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected) override;
};

// The "custom" entry at the top of a box that shows a value missing from its list.
void RemoveCustomEntry(CStyleComboBox& box, bool& present);
// Selects the item with the value, or inserts "custom" with it at the top and selects that.
void SelectOrAddCustom(CStyleComboBox& box, std::int64_t value, bool& present);
// The colour the selected item stands for; the "more colors..." item asks the colour dialog
// (starting at black). False on Cancel or without a selection; `fromDialog` tells which it was.
bool ChosenColor(const CColorComboBox& box, COLORREF& color, bool& fromDialog);
// The chosen colour given to `apply`; `refresh` shows the selection again after a Cancel of the
// colour dialog and after a colour from it (which then shows as "custom"). False on Cancel.
bool ApplyChosenColor(const CColorComboBox& box, const std::function<void(COLORREF)>& apply,
                      const std::function<void()>& refresh);
