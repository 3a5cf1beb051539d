#pragma once
// C2DLegendEdit: the edit field over a legend entry in which a graph is renamed in place. It opens
// with the name selected, grows with the text, renames the graph when it loses the focus (not
// after Escape) and then goes away.

#include "graph/ui/LabelOwner.h"

#include <QLineEdit>

class C2DLegendEdit : public QLineEdit {
public:
    // `ratio`: device pixels per widget pixel of the parent (the request is in device pixels).
    C2DLegendEdit(QWidget* parent, const InPlaceEditRequest& request, double ratio = 1.0);

    int GetGraphId() const { return m_graphId; }
    bool IsCancelled() const { return m_cancelled; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Grow();

    std::string m_startText;
    int m_graphId;
    bool m_cancelled = false;
    bool m_done = false;
    std::function<void(const std::string&, int)> m_rename;
};
