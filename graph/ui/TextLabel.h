#pragma once
// CTextLabel: a label of formatted lines of text beside graph panels (headings and value lines of
// the result views). It holds text tokens in display order, each with its own text, font, colour
// and layout flags: CRow, one line aligned by text-alignment flags, and CParagraph, a block laid
// out with DrawText flags (word-wrapped by default). The label sizes itself from its tokens and
// four margins and offers the "Label" context menu.

#include "graph/ui/Label.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CTextToken : public plat::Object {
public:
    // The font (a point size in lfHeight) is copied; none uses the context's current font.
    CTextToken(const std::string& text, const LOGFONT* font, COLORREF color, bool endOfRow);
    ~CTextToken() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version 1, text, font-present flag and the font, colour, end-of-row flag.
    void Serialize(plat::Archive& ar) override;

    virtual bool IsWrapping() const { return false; }
    // The token's size in logical units, for a line of the available width.
    virtual QSize Measure(plat::DC& dc, int availableWidth) = 0;
    // The size of `shown`, a text the token shows in place of its own (its text as a window cut
    // it), for a line of the available width. A token that always shows its whole text measures
    // that.
    virtual QSize MeasureShown(plat::DC& dc, int availableWidth, const std::string& shown)
    {
        return Measure(dc, availableWidth);
    }
    // The text the token shows in `room` logical units: `followed` for the last token shown of a
    // label whose rows below it are left out (a box shorter than its text), which marks that more
    // follows, as a text cut short does. A token that neither cuts nor marks shows its whole text.
    virtual std::string ShownText(plat::DC& dc, int room, bool followed) { return GetText(); }
    virtual void Draw(plat::DC& dc, const plat::Rect& rect) = 0;
    // Writes `shown` in the rectangle. A token that always shows its whole text draws as it
    // always does.
    virtual void DrawShown(plat::DC& dc, const plat::Rect& rect, const std::string& shown) { Draw(dc, rect); }

    std::string GetText() const { return m_text; }
    const LOGFONT* GetFont() const { return m_font.get(); }
    COLORREF GetColor() const { return m_color; }
    bool IsEndOfRow() const { return m_endOfRow != 0; }
    // The token's font with its height in the context's logical units, or none without a font.
    std::optional<LOGFONT> CreateFont(plat::DC& dc) const;

protected:
    // Selects the token's font (if any) for the life of the object.
    class FontScope {
    public:
        FontScope(plat::DC& dc, const CTextToken& token);
        ~FontScope();
        FontScope(const FontScope&) = delete;
        FontScope& operator=(const FontScope&) = delete;

    private:
        plat::DC& m_dc;
        std::optional<LOGFONT> m_old;
    };

private:
    std::string m_text;
    std::unique_ptr<LOGFONT> m_font;
    COLORREF m_color = 0;
    int m_endOfRow = 1;
};

// One line of text, aligned left (TA_LEFT), right (TA_RIGHT) or centred (TA_CENTER).
class CRow : public CTextToken {
public:
    CRow(const std::string& text = std::string(), const LOGFONT* font = nullptr, COLORREF color = 0,
         unsigned align = TA_LEFT, bool endOfRow = true);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    void Serialize(plat::Archive& ar) override;

    QSize Measure(plat::DC& dc, int availableWidth) override;
    QSize MeasureShown(plat::DC& dc, int availableWidth, const std::string& shown) override;
    // The text fitted by FitText, or, followed, by FitFollowedText.
    std::string ShownText(plat::DC& dc, int room, bool followed) override;
    void Draw(plat::DC& dc, const plat::Rect& rect) override;
    void DrawShown(plat::DC& dc, const plat::Rect& rect, const std::string& shown) override;
    unsigned GetAlign() const { return static_cast<unsigned>(m_align); }
    // The text as it shows in `room` logical units with the context's font: whole where it fits,
    // else cut at a word boundary and ended by an ellipsis, or nothing where not even that fits.
    static std::string FitText(plat::DC& dc, const std::string& text, int room);
    // The text as the last row shown of a box whose further rows are left out shows in `room`:
    // whole with an ellipsis after it where that fits, else cut as FitText cuts.
    static std::string FitFollowedText(plat::DC& dc, const std::string& text, int room);

private:
    int m_align = 0;
};

// A block of text laid out by DrawText format flags (DT_WORDBREAK by default).
class CParagraph : public CTextToken {
public:
    CParagraph(const std::string& text = std::string(), const LOGFONT* font = nullptr, COLORREF color = 0,
               unsigned format = 0x0010, bool endOfRow = true);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    void Serialize(plat::Archive& ar) override;

    bool IsWrapping() const override;
    QSize Measure(plat::DC& dc, int availableWidth) override;
    void Draw(plat::DC& dc, const plat::Rect& rect) override;
    unsigned GetFormat() const { return static_cast<unsigned>(m_format); }

private:
    int m_format = 0x0010;
};

class CTextLabel : public CLabel {
public:
    explicit CTextLabel(CLabelManager* manager = nullptr, CLabelData* data = nullptr);
    ~CTextLabel() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the label's, version 1, the four margins, the token count and the tokens.
    void Serialize(plat::Archive& ar) override;

    // On paper, once the rows the window shows were taken, the size of those rows as the window
    // shows them.
    QSize GetContentSize(plat::DC& dc) override;
    double GetSmallestTextPixels(plat::DC& dc) const override;
    void DrawContents(plat::DC& dc) override;
    void TakeShownInWindow(plat::DC& dc) override;
    void DropShownInWindow() override { m_windowRows.reset(); }
    plat::LRESULT OnMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) override;
    bool ContentFollowsWidth() const override { return true; }

    // Appends a token; the label owns it.
    void AddToken(std::unique_ptr<CTextToken> token);
    void RemoveAllTokens();
    int GetTokenCount() const { return static_cast<int>(m_tokens.size()); }
    CTextToken* GetToken(int index) const { return m_tokens.at(static_cast<std::size_t>(index)).get(); }

    // Margins in HIMETRIC.
    void SetMargins(int left, int top, int right, int bottom);
    int GetLeftMargin() const { return m_margins[0]; }
    int GetTopMargin() const { return m_margins[1]; }
    int GetRightMargin() const { return m_margins[2]; }
    int GetBottomMargin() const { return m_margins[3]; }

    // Whether the shared "Label" menu is loaded (while any text label lives).
    static bool IsMenuLoaded();

private:
    // A token of a row the label shows: the row's number, where the token writes and what.
    struct Placed {
        std::size_t row = 0;
        plat::Rect rect;
        std::string text;
        bool shown = false;
    };
    // Every token of the rows that show in the context, in order (the tokens of the rows left out
    // are not there). On paper, once the window's rows were taken, the rows and their texts are
    // the window's.
    std::vector<Placed> LayOut(plat::DC& dc);
    // The size the window's rows take in the context, as GetContentSize measures.
    QSize ShownSize(plat::DC& dc, const std::vector<Placed>& window);
    // The left and right, and the top and bottom margins together, in logical units.
    QSize MarginsSize(plat::DC& dc) const;
    // The width a row of tokens of a label with fixed sides has (0 for a label whose width
    // follows its content), in logical units.
    int AvailableWidth(plat::DC& dc, const QSize& margins);

    std::array<int, 4> m_margins{200, 200, 200, 200};
    std::vector<std::unique_ptr<CTextToken>> m_tokens;
    // What the label shows in its window, while a page is printed.
    std::optional<std::vector<Placed>> m_windowRows;
};
