#include "app/Splash.h"

#include "app/AppIds.h"

#include "platform/ui/Resources.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

bool& Enabled()
{
    static bool enabled = false;
    return enabled;
}

QPointer<CSplashWnd>& CurrentSplash()
{
    static QPointer<CSplashWnd> splash;
    return splash;
}

} // namespace

CSplashWnd::~CSplashWnd()
{
    if (CurrentSplash() == this)
        CurrentSplash() = nullptr;
}

void CSplashWnd::EnableSplashScreen(bool enable)
{
    Enabled() = enable;
}

bool CSplashWnd::IsSplashScreenEnabled()
{
    return Enabled();
}

CSplashWnd* CSplashWnd::Current()
{
    return CurrentSplash();
}

void CSplashWnd::ShowSplashScreen(QWidget* parent)
{
    if (!Enabled() || CurrentSplash())
        return;
    auto* splash = new CSplashWnd();
    CurrentSplash() = splash;
    if (!splash->Create(parent)) {
        delete splash;
        return;
    }
    splash->update();
}

bool CSplashWnd::Create(QWidget* parent)
{
    m_picture = plat::LoadImageResource(IDB_SPLASH);
    if (m_picture.isNull())
        return false;
    setParent(parent, Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("SplashWindow");
    setFixedSize(m_picture.size());
    // Centred over the parent (or where the parent will be shown).
    const QRect area = parent ? parent->geometry() : QRect(QPoint(0, 0), m_picture.size());
    move(area.center() - rect().center());
    show();
    QTimer::singleShot(kDisplayMs, this, [] { HideSplashScreen(); });
    return true;
}

bool CSplashWnd::PreTranslateAppMessage(QObject*, QEvent* event)
{
    if (!CurrentSplash())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        HideSplashScreen();
        return true;
    default:
        return false;
    }
}

void CSplashWnd::HideSplashScreen()
{
    CSplashWnd* splash = CurrentSplash();
    if (!splash)
        return;
    CurrentSplash() = nullptr;
    QWidget* parent = splash->parentWidget();
    splash->hide();
    splash->deleteLater();
    if (parent)
        parent->update();
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}
