#pragma once
// The tip window of graph tool tips: a frameless widget on top of other windows, shown without
// taking the focus, that paints a tip text with its Symbol-font runs.

#include "graph/ui/ToolTip.h"

#include <QWidget>

class ToolTipWnd : public QWidget, public ITipWindow {
public:
    // `ratio`: device pixels per widget pixel of the labels' window (screen points come in those).
    explicit ToolTipWnd(double ratio = 1.0);

    void SetContent(const std::string& text, unsigned style, QSize size) override;
    void MoveTo(QPoint topLeft) override;
    void ShowAt(QPoint topLeft) override;
    void Hide() override;
    QSize ScreenSize() const override;
    int CursorHeight() const override;

    const std::string& Text() const { return m_text; }

    // Paints a tip: background, frame and the text centred, its runs one after the other.
    static void PaintTip(QPainter& painter, const QRect& client, const std::string& text, unsigned style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint ToWidget(QPoint device) const;

    double m_ratio;
    std::string m_text;
    unsigned m_style = 0;
};
