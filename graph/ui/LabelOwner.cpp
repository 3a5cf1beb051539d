#include "graph/ui/LabelOwner.h"

#include "platform/core/GdiConvert.h"

#include <QPainter>

#include <map>

// One painter per backing image while any context on it is open.
struct ClientDC::Shared {
    QImage* image = nullptr;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<plat::DC> dc;
    int users = 0;
};

namespace {

std::map<const QImage*, ClientDC::Shared*>& OpenImages()
{
    static std::map<const QImage*, ClientDC::Shared*> open;
    return open;
}

// The state of a context just taken: what the platform gives a new device context.
void ResetState(plat::DC& dc, const QImage& image)
{
    dc.GetMapping() = plat::Mapping(image);
    dc.SelectPen(plat::Pen());
    dc.SelectBrush(plat::Brush::Solid(RGB(255, 255, 255)));
    LOGFONT font;
    plat::SetFaceName(font, "System");
    font.lfWeight = FW_NORMAL;
    dc.SelectFont(font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetBkMode(OPAQUE);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.MoveTo(0, 0);
    dc.SetPrinting(false);
    dc.SetPicture(false);
    dc.Painter().setClipping(false);
    dc.Painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
    dc.Painter().resetTransform();
}

} // namespace

ClientDC::ClientDC(ILabelOwner* owner) : m_owner(owner)
{
    QImage* image = owner ? owner->GetBackingImage() : nullptr;
    if (!image || image->isNull()) {
        m_scratch = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
        m_scratch->fill(Qt::white);
        m_scratchPainter = std::make_unique<QPainter>(m_scratch.get());
        m_scratchDC = std::make_unique<plat::DC>(*m_scratchPainter);
        m_dc = m_scratchDC.get();
        return;
    }
    auto& open = OpenImages();
    auto it = open.find(image);
    if (it == open.end()) {
        m_shared = new Shared;
        m_shared->image = image;
        m_shared->painter = std::make_unique<QPainter>(image);
        m_shared->dc = std::make_unique<plat::DC>(*m_shared->painter);
        open[image] = m_shared;
    } else {
        m_shared = it->second;
        m_saved = m_shared->dc->SaveDC();
        ResetState(*m_shared->dc, *image);
    }
    ++m_shared->users;
    m_dc = m_shared->dc.get();
}

ClientDC::~ClientDC()
{
    if (!m_shared)
        return;
    if (--m_shared->users > 0) {
        m_shared->dc->RestoreDC(m_saved);
        m_shared->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    OpenImages().erase(m_shared->image);
    m_shared->dc.reset();
    m_shared->painter->end();
    delete m_shared;
    if (m_owner)
        m_owner->PixelsChanged();
}

plat::LRESULT SendMouseInput(ILabelOwner& owner, unsigned message, unsigned flags, QPoint client)
{
    if (!owner.HasCapture()) {
        const QPoint screen = owner.ClientToScreen(client);
        owner.SendMessage(WM_NCHITTEST, 0, plat::MakeLParam(screen.x(), screen.y()));
        owner.SendMessage(WM_SETCURSOR, 0, plat::MakeLParam(HTCLIENT, static_cast<int>(message)));
    }
    return owner.SendMessage(message, flags, plat::MakeLParam(client.x(), client.y()));
}
