#include "TestDevices.h"

#include "model/InfoLayout.h"

#include "thermal/HtcItem.h"
#include "thermal/SpecialGroups.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace {

// A device that adds one item of each kind it is given and passes the call on.
class CCheckingDevice : public CTestPlain {
public:
    using CTestPlain::CTestPlain;
    void Validate(CInfoLayoutArray& list) override
    {
        for (int kind : m_kinds)
            list.Add(std::make_unique<CTechnologyInfo>(this, kind, GetName() + " " + std::to_string(kind)));
        CLayoutElement::Validate(list);
    }
    int EditTechnologyParameters(QWidget*) override
    {
        ++m_opened;
        return IDOK;
    }
    std::vector<int> m_kinds;
    int m_opened = 0;
};

std::vector<std::string> Messages(const CInfoLayoutArray& list)
{
    std::vector<std::string> messages;
    for (int i = 0; i < list.GetCount(); ++i)
        messages.push_back(list.GetItem(i)->GetMessage());
    return messages;
}

TEST(InfoLayoutTest, EveryDeviceAddsItsItemsInLineOrder)
{
    CTestLayout root;
    CInfoLayoutArray list;
    root.Validate(list);
    EXPECT_EQ(0, list.GetCount()) << "no children and no checks of its own";

    auto* first = static_cast<CCheckingDevice*>(root.AddChild(std::make_unique<CCheckingDevice>()));
    first->SetName("first");
    first->m_kinds = {kInfoWarning, kInfoError};
    auto* holder = Add<CTestPlain>(root);
    auto* inner = static_cast<CCheckingDevice*>(holder->AddChild(std::make_unique<CCheckingDevice>()));
    inner->SetName("inner");
    inner->m_kinds = {kInfoWarning, kInfoInformation};
    root.Validate(list);
    EXPECT_EQ((std::vector<std::string>{"first 0", "first 1", "inner 0", "inner 2"}), Messages(list));
    EXPECT_EQ(1, list.CountOfKind(kInfoError));
    EXPECT_EQ(2, list.CountOfKind(kInfoWarning));
    EXPECT_EQ(1, list.CountOfKind(kInfoInformation));
    list.Add(std::make_unique<CBasicObject>());
    EXPECT_EQ(1, list.CountOfKind(kInfoError)) << "other objects are not counted";
    EXPECT_EQ(nullptr, list.GetItem(4));

    // A technology item opens the device's technology dialog.
    EXPECT_EQ(IDOK, list.GetItem(1)->OpenPlace());
    EXPECT_EQ(1, first->m_opened);
    EXPECT_EQ(first, list.GetItem(1)->GetElement());
    EXPECT_EQ(kInfoNothingOpened, CTechnologyInfo(nullptr, kInfoError, "x").OpenPlace());
    EXPECT_EQ("Invalid type of slab!", CTechnologyInfo(nullptr, kInfoError, 1160u).GetMessage());
}

TEST(InfoLayoutTest, ProcessItemsAskTheMainWindow)
{
    CInfoTechnologyLayout::SetMainWindowSender({});
    EXPECT_EQ(kInfoNothingOpened, CInfoTechnologyLayout(nullptr, kInfoError, "x", 0).OpenPlace())
        << "no main window";

    std::vector<std::pair<unsigned, unsigned>> sent;
    CInfoTechnologyLayout::SetMainWindowSender([&](unsigned message, unsigned command) {
        sent.emplace_back(message, command);
        return 1;
    });
    struct Case {
        int action;
        int result;
        std::vector<std::pair<unsigned, unsigned>> sent;
    } const cases[] = {
        {0, 1, {{0x0111, 32859}}}, {1, 1, {{1025, 0}}}, {2, 1, {{0x0111, 33040}}}, {5, 2, {}}, {-1, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        sent.clear();
        CInfoTechnologyLayout item(nullptr, kInfoError, 215u, c.action);
        EXPECT_EQ("Invalid chemical composition !", item.GetMessage());
        EXPECT_EQ(c.result, item.OpenPlace());
        EXPECT_EQ(c.sent, sent);
    }
    CInfoTechnologyLayout::SetMainWindowSender({});
}

TEST(InfoLayoutTest, RollerConveyorItemsOpenTheirItem)
{
    CTestStelmor conveyor;
    EXPECT_EQ(kInfoNothingOpened, CInfoHtcStelmorItems(&conveyor, kInfoError, "x", 0).OpenPlace())
        << "no group";
    conveyor.AddHtcGroup(std::make_unique<CHtcGroupEx>());
    conveyor.SetCurrentHtcGroup(0);
    EXPECT_EQ(kInfoNothingOpened, CInfoHtcStelmorItems(&conveyor, kInfoError, "x", 1).OpenPlace())
        << "not a roller-conveyor group";

    auto group = std::make_unique<CHtcGroupStelmor>();
    group->AddItem(std::make_unique<CHtcGroupStelmorOpenCoverItem>());
    group->AddItem(std::make_unique<CHtcGroupStelmorClosedCoverItem>());
    group->SetCountInCollection(2);
    group->SetActiveCollection(0);
    conveyor.AddHtcGroup(std::move(group));
    conveyor.SetCurrentHtcGroup(1);

    std::vector<std::string> opened;
    HtcItemEditors& editors = GetHtcItemEditors();
    const HtcItemEditors saved = editors;
    editors.openCover = [&](CHtcGroupStelmorOpenCoverItem&, QWidget*) {
        opened.push_back("open");
        return kHtcItemEditOk;
    };
    editors.closedCover = [&](CHtcGroupStelmorClosedCoverItem&, QWidget*) {
        opened.push_back("closed");
        return kHtcItemEditOk;
    };
    CInfoHtcStelmorItems::TableEditors& tables = CInfoHtcStelmorItems::GetTableEditors();
    struct Case {
        int type;
        int result;
        const char* opened;
    } const withoutTables[] = {
        {0, 1, "open"}, {1, 1, "closed"}, {2, 2, ""}, {3, 2, ""}, {4, 2, ""},
    };
    for (const Case& c : withoutTables) {
        SCOPED_TRACE(c.type);
        opened.clear();
        EXPECT_EQ(c.result, CInfoHtcStelmorItems(&conveyor, kInfoWarning, "x", c.type).OpenPlace());
        EXPECT_EQ(c.opened, opened.empty() ? std::string() : opened.front());
    }
    tables.airSurfaceTemperature = [&](CHtcGroupStelmorClosedCoverItem&) {
        opened.push_back("air temperature table");
        return IDOK;
    };
    tables.airSpeed = [&](CHtcGroupStelmorOpenCoverItem&) {
        opened.push_back("air speed table");
        return IDCANCEL;
    };
    opened.clear();
    EXPECT_EQ(IDOK, CInfoHtcStelmorItems(&conveyor, kInfoWarning, "x", 2).OpenPlace());
    EXPECT_EQ(IDCANCEL, CInfoHtcStelmorItems(&conveyor, kInfoWarning, "x", 3).OpenPlace());
    EXPECT_EQ((std::vector<std::string>{"air temperature table", "air speed table"}), opened);
    tables = {};
    editors = saved;
}

TEST(InfoLayoutTest, NozzleDiameterErrorByLayoutType)
{
    struct Case {
        int layoutType;
        const char* message;
    } const cases[] = {
        {0, "Wire rod diameter is greater than diameter of nozzle in some Water box!"},
        {1, "Bar diameter is greater than diameter of nozzle in some Water box!"},
        {2, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layoutType);
        CTestLayout root;
        root.m_layoutType = c.layoutType;
        CLayoutElement* box = Add<CTestWaterBox>(root);
        CInfoLayoutArray list;
        list.AddNozzleDiameterError(box);
        if (!c.message) {
            EXPECT_EQ(0, list.GetCount());
            continue;
        }
        ASSERT_EQ(1, list.GetCount());
        EXPECT_EQ(c.message, list.GetItem(0)->GetMessage());
        EXPECT_EQ(kInfoError, list.GetItem(0)->GetKind());
        EXPECT_EQ(box, list.GetItem(0)->GetElement());
        EXPECT_TRUE(plat::DynamicDowncast<CTechnologyInfo>(list.GetItem(0)));
    }
    CTestWaterBox outside;
    CInfoLayoutArray list;
    list.AddNozzleDiameterError(&outside);
    list.AddNozzleDiameterError(nullptr);
    EXPECT_EQ(0, list.GetCount());
}

} // namespace
