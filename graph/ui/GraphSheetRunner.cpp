#include "graph/ui/GraphSheetRunner.h"

#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/AxisPage.h"
#include "graph/ui/GraphSheets.h"
#include "graph/ui/GridPages.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/SmallDialogs.h"
#include "graph/ui/TitlesPage.h"
#include "platform/ui/DialogParent.h"

#include <QApplication>

std::vector<std::unique_ptr<plat::PropertyPage>> AddGraphSheetPages(C2DPropertySheet& sheet,
                                                                    GraphSheetRequest& request)
{
    std::vector<std::unique_ptr<plat::PropertyPage>> pages;
    C2DGraphSet* copy = request.workingCopy;
    switch (request.kind) {
    case GraphSheetRequest::Titles: {
        auto page = std::make_unique<C2DTitlesPropertyPage>();
        page->SetWorkingCopy(copy);
        pages.push_back(std::move(page));
        break;
    }
    case GraphSheetRequest::XAxis:
        pages.push_back(std::make_unique<C2DAxisPropertyPage>(IDS_X_AXIS, XAxisPageOwner(*copy)));
        break;
    case GraphSheetRequest::Grid: {
        auto page = std::make_unique<C2DGridPropertyPage>();
        page->SetWorkingCopy(copy);
        pages.push_back(std::move(page));
        break;
    }
    case GraphSheetRequest::AxesLayout: {
        auto page = std::make_unique<C2DAxesLayoutPage>();
        page->SetWorkingCopy(copy);
        pages.push_back(std::move(page));
        break;
    }
    case GraphSheetRequest::SubSet:
        pages.push_back(std::make_unique<C2DAxisPropertyPage>(
            IDS_Y_AXIS, SubSetAxisPageOwner(*request.workingSubSet, request.leftSide, request.behaviour)));
        if (request.graphsPage) {
            auto page = std::make_unique<C2DGraphsPropertyPage>();
            page->SetSubSet(request.workingSubSet);
            pages.push_back(std::move(page));
        }
        break;
    }
    auto preview = std::make_unique<C2DPreviewPropertyPage>();
    preview->SetWorkingCopy(copy);
    pages.push_back(std::move(preview));
    for (const auto& page : pages)
        sheet.AddPage(page.get());
    return pages;
}

int RunGraphSheet(C2DLabelRoot& label, GraphSheetRequest& request)
{
    const unsigned caption = request.kind == GraphSheetRequest::AxesLayout ? IDS_AXES_LAYOUT : IDS_PROPERTIES;
    C2DPropertySheet sheet(caption, plat::DialogParent(), request.kind == GraphSheetRequest::SubSet ? request.page : 0);
    sheet.SetGraphSet(request.set);
    sheet.SetWorkingCopy(request.workingCopy);
    CLabelManager* manager = label.GetManager();
    sheet.SetRedrawWindow(manager && manager->HasWindow() ? manager->GetOwner() : nullptr);
    const auto pages = AddGraphSheetPages(sheet, request);
    return sheet.DoModal();
}

void InstallGraphUiHandlers()
{
    // Only a widget application can show them; other programs keep answering Cancel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    SetGraphSheetHandler(RunGraphSheet);
    SetGraphDialogHandler(RunGraphDialogWidget);
}
