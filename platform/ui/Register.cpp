#include "platform/ui/Register.h"

#include "platform/ui/Document.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/View.h"

void RegisterPlatformUi()
{
    for (const plat::RuntimeClass* cls :
         {plat::Window::Class(), plat::Document::Class(), plat::View::Class(), plat::ScrollView::Class(),
          plat::FrameWnd::Class(), plat::ChildFrame::Class(), plat::SplitterFrame::Class(),
          plat::MainFrame::Class()})
        plat::RuntimeClass::Register(cls);
}
