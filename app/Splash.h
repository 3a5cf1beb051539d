#pragma once
// The picture (1282) shown, without a border, centred over the main window while it comes up. It
// goes after 4 seconds or at the first key or mouse button pressed anywhere in the program; that key
// or click is swallowed. Disabled for starts by embedding or automation.

#include <QImage>
#include <QWidget>

class CSplashWnd : public QWidget {
public:
    ~CSplashWnd() override;

    static void EnableSplashScreen(bool enable);
    static bool IsSplashScreenEnabled();
    // Shows the splash over the parent unless it is disabled, one is shown already or the picture
    // is missing.
    static void ShowSplashScreen(QWidget* parent);
    // The program's first look at every event: with a splash shown, a key or mouse button press
    // hides it and is swallowed (true).
    static bool PreTranslateAppMessage(QObject* receiver, QEvent* event);
    static void HideSplashScreen();
    // The splash shown now, or null.
    static CSplashWnd* Current();

    // The display time.
    static constexpr int kDisplayMs = 4000;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSplashWnd() = default;
    bool Create(QWidget* parent);

    QImage m_picture;
};
