#include "TestDevices.h"

#include "model/EndingDevices.h"
#include "model/LayoutConversions.h"

#include "conditions/Heat.h"
#include "platform/core/MessageBox.h"
#include "thermal/HtcItem.h"
#include "thermal/SpecialGroups.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace modeltest;

namespace {

template <class T> T* Named(CLayoutElement& parent, const std::string& name, int id = -1, int link = -1)
{
    T* child = Add<T>(parent);
    child->SetName(name);
    child->m_id = id;
    child->m_link = link;
    return child;
}

TEST(EndingDevicesTest, KindsAndIdentifiers)
{
    CTestLayout root;
    auto* bed = Named<CTestLayTable>(root, "bed", 5);
    auto* coiler = Named<CTestCoiler>(root, "coiler", 7);
    auto* hook = Named<CTestHookCooling>(root, "hook", 9);
    CLayoutElement* plain = Named<CTestPlain>(root, "plain");

    EXPECT_EQ(0, GetEndingDeviceKind(bed));
    EXPECT_EQ(1, GetEndingDeviceKind(coiler));
    EXPECT_EQ(-1, GetEndingDeviceKind(hook));
    EXPECT_EQ(-1, GetEndingDeviceKind(plain));
    EXPECT_EQ(-1, GetEndingDeviceKind(nullptr));

    EXPECT_EQ(coiler, FindEndingDeviceById(&root, 7));
    EXPECT_EQ(hook, FindEndingDeviceById(&root, 9));
    EXPECT_EQ(nullptr, FindEndingDeviceById(&root, 8));
    EXPECT_EQ(nullptr, FindEndingDeviceById(&root, -1)) << "a negative identifier names nobody";

    for (int i = 0; i < 50; ++i) {
        const int id = NewEndingDeviceId(plain);
        ASSERT_GE(id, 0);
        ASSERT_LE(id, 32767);
        ASSERT_EQ(nullptr, FindEndingDeviceById(&root, id)) << "the identifier is not in use";
    }
}

TEST(EndingDevicesTest, AssigningIdentifiersClearsBrokenLinks)
{
    CTestLayout root;
    auto* a = Named<CTestCoiler>(root, "a", -1);
    auto* b = Named<CTestCoiler>(root, "b", 4, 123); // linked to a deleted device
    auto* c = Named<CTestCoiler>(root, "c", -5, 4);
    AssignEndingDeviceIds(&root);
    EXPECT_GE(a->m_id, 0);
    EXPECT_GE(c->m_id, 0);
    EXPECT_NE(a->m_id, c->m_id);
    EXPECT_NE(4, a->m_id);
    EXPECT_EQ(4, b->m_id);
    EXPECT_EQ(-1, b->m_link);
    EXPECT_EQ(4, c->m_link);
}

TEST(EndingDevicesTest, LinkedDevicesShareTheirSettings)
{
    CTestLayout root;
    auto* master = Named<CTestCoiler>(root, "master", 1);
    auto* slave = Named<CTestCoiler>(root, "slave", 2, 1);
    auto* sibling = Named<CTestCoiler>(root, "sibling", 3, 1);
    auto* other = Named<CTestCoiler>(root, "other", 4);
    auto* bed = Named<CTestLayTable>(root, "bed", 5, 1);

    ElementList linked;
    CollectLinkedEndingDevices(linked, master, true);
    EXPECT_EQ((ElementList{master, slave, sibling, bed}), linked);
    linked.clear();
    CollectLinkedEndingDevices(linked, other, false);
    EXPECT_TRUE(linked.empty());

    // Edited on a slave: the master and the other slave take its settings.
    slave->m_rollerLength = 42.0;
    SyncSameClassDevices(slave);
    EXPECT_EQ(42.0, master->m_rollerLength);
    EXPECT_EQ(1, master->m_id);
    EXPECT_EQ(-1, master->m_link);
    EXPECT_EQ(42.0, sibling->m_rollerLength);
    EXPECT_EQ(3, sibling->m_id);
    EXPECT_EQ(1, sibling->m_link);
    EXPECT_EQ(0.0, other->m_rollerLength);
    EXPECT_EQ(0.0, bed->m_rollerLength) << "another class is left alone";
    EXPECT_EQ(&root, master->GetParent());
    EXPECT_EQ("", CheckVariantInvariants(root));

    // Edited on the master: its slaves follow.
    master->m_rollerLength = 7.0;
    SyncSameClassDevices(master);
    EXPECT_EQ(7.0, slave->m_rollerLength);
    EXPECT_EQ(1, slave->m_link);
}

TEST(EndingDevicesTest, RepairingTheBypassEndOfASwitch)
{
    ScopedTestTypes types;
    struct Case {
        const char* what;
        std::function<void(CLayoutElement&)> build;
        int children;
    } const cases[] = {
        {"main stream ends with a coiler, the bypass with a roller",
         [](CLayoutElement& s) {
             Named<CTestCoiler>(s, "main coiler", 11);
             Named<CTestSwitchEnd>(s, "end");
             Named<CTestRoller>(s, "bypass roller");
         },
         4},
        {"a main-stream device still without identifier",
         [](CLayoutElement& s) {
             Named<CTestCoiler>(s, "main coiler", -1);
             Named<CTestSwitchEnd>(s, "end");
             Named<CTestRoller>(s, "bypass roller");
         },
         4},
        {"the bypass already ends with an ending device",
         [](CLayoutElement& s) {
             Named<CTestCoiler>(s, "main coiler", 11);
             Named<CTestSwitchEnd>(s, "end");
             Named<CTestLayTable>(s, "bypass bed", 12);
         },
         3},
        {"a nested switch",
         [](CLayoutElement& s) {
             Named<CTestCoiler>(s, "main coiler", 11);
             Named<CTestSwitchEnd>(s, "end");
             Named<CTestSwitch>(*Named<CTestPlain>(s, "holder"), "nested");
         },
         3},
        {"a hook conveyor has no counterpart",
         [](CLayoutElement& s) {
             Named<CTestHookCooling>(s, "main hook", 11);
             Named<CTestSwitchEnd>(s, "end");
             Named<CTestRoller>(s, "bypass roller");
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLayout root;
        root.CreateDefaultTechnology();
        auto* intermediateSwitch = Named<CTestSwitch>(root, "switch");
        c.build(*intermediateSwitch);
        auto* found = static_cast<CTestDevice*>(intermediateSwitch->GetChild(0));
        found->m_rollerLength = 3.0;
        RepairSwitchBranchEnd(intermediateSwitch);
        ASSERT_EQ(c.children, intermediateSwitch->GetChildCount());
        if (c.children == 4) {
            auto* added = plat::DynamicDowncast<CTestCoiler>(intermediateSwitch->GetLastChild());
            ASSERT_NE(nullptr, added);
            EXPECT_EQ(intermediateSwitch, added->GetParent());
            EXPECT_EQ(found->m_id, added->m_link) << "linked to the main stream's device";
            EXPECT_GE(added->m_id, 0);
            EXPECT_NE(11, added->m_id);
            EXPECT_EQ(found->m_id < 0 ? 0.0 : 3.0, added->m_rollerLength) << "with its settings";
            EXPECT_EQ("", CheckVariantInvariants(root));
        }
    }
}

TEST(EndingDevicesTest, ConvertingHeatTransferConditions)
{
    CTestLayout root;
    root.CreateDefaultHtcGroup();
    Add<CTestRollGap>(root);
    bool changed = false;
    plat::MessageBoxRecorder boxes;

    CTestPlain notALayout;
    EXPECT_FALSE(ConvertHtcConditions(&notALayout, "/nowhere", 0, changed));
    EXPECT_TRUE(boxes.Shown().empty()) << "no message for an element that is not a layout";

    EXPECT_TRUE(ConvertHtcConditions(&root, "/nowhere", 0, changed)) << "nothing to convert";
    Add<CTestWaterBox>(root)->SetName("box");
    EXPECT_FALSE(ConvertHtcConditions(&root, "/nowhere", 0, changed));
    EXPECT_EQ((std::vector<std::string>{"Heat Transfer Templates conversion failed!"}), boxes.Texts());

    CTestWaterBox box;
    EXPECT_FALSE(ConvertHtcGroupsOfClass(nullptr, ElementKind::WaterBox, "", "", changed));
    EXPECT_TRUE(ConvertHtcGroupsOfClass(&box, ElementKind::WaterBox, "/nowhere", "_BAR.htc", changed))
        << "a water box without groups";
}

TEST(EndingDevicesTest, WaterBoxesGetTheirWaterBoxRoller)
{
    ScopedTestTypes types;
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    {
        CHtcGroupEx standard;
        auto item = std::make_unique<CHtcGroupHeatItem>();
        item->GetHeat()->ALPHA.SetConstant(100);
        standard.AddItem(std::move(item));
        standard.SetCountInCollection(1);
        standard.SetActiveCollection(0);
        ASSERT_TRUE(standard.SaveToFile(dir + "/WaterBoxRoller_WIRE.htc"));
    }
    CTestLayout root;
    root.EnsureTechnologyCount(2);
    root.EnsureHtcGroupCount(2);
    root.SetCurrentTechnology(0);
    CLayoutElement* box = Add<CTestWaterBox>(root);
    Add<CTestWaterBoxSection>(*box);
    auto* oldRoller = Add<CTestRoller>(*box);
    oldRoller->m_rollerLength = 4.0;
    CLayoutElement* done = Add<CTestWaterBox>(root);
    Add<CTestWaterBoxRoller>(*done);

    bool changed = false;
    plat::MessageBoxRecorder boxes;
    ASSERT_TRUE(AddMissingWaterBoxRoller(&root, dir, "_WIRE.htc", changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(2, box->GetChildCount());
    auto* added = plat::DynamicDowncast<CTestWaterBoxRoller>(box->GetLastChild());
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(4.0, added->m_rollerLength);
    EXPECT_EQ(1, added->GetCurrentHtcGroup()->GetCollectionCount())
        << "its group read from the standard file";
    EXPECT_EQ(1, done->GetChildCount());
    EXPECT_EQ("", CheckVariantInvariants(root));

    changed = false;
    ASSERT_TRUE(AddMissingWaterBoxRoller(&root, dir, "_WIRE.htc", changed));
    EXPECT_FALSE(changed) << "nothing left to do";

    // A water box without any roller, and a missing standard file.
    Add<CTestWaterBox>(root);
    EXPECT_FALSE(AddMissingWaterBoxRoller(&root, dir, "_WIRE.htc", changed));
    CLayoutElement* another = Add<CTestWaterBox>(*Add<CTestPlain>(root));
    root.RemoveChildAt(root.GetChildCount() - 2);
    Add<CTestRoller>(*another);
    EXPECT_FALSE(AddMissingWaterBoxRoller(&root, dir, "_BAR.htc", changed));
    EXPECT_EQ(1, another->GetChildCount()) << "the old roller stays when the new one cannot be loaded";
    EXPECT_FALSE(AddMissingWaterBoxRoller(nullptr, dir, "_WIRE.htc", changed));
}

} // namespace
