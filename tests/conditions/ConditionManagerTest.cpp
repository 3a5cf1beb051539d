// The condition manager: the "Assembly" files of its four lists, partial loads, failed saves and
// copies.

#include "conditions/ConditionManager.h"
#include "platform/store/Xml.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Each test gets its own fixture object and so its own temporary directory, which QTemporaryDir
// deletes with its files when the fixture is destroyed. Tests can therefore use the same bare file
// names without seeing each other's files.
class ConditionManagerTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return QDir(m_dir.path()).filePath(name).toStdString(); }

    // Opens without the Text flag, so line ends reach the comparison exactly as they lie on disk.
    // The check has to be EXPECT_TRUE: the fatal ASSERT macros expand to a plain return and don't
    // compile in a function that returns a value.
    static std::string Bytes(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    // WriteOnly truncates, so a test can reuse one path for new contents. The QFile destructor
    // flushes and closes the file before the manager opens it. A failing ASSERT leaves only this
    // helper, and the calling test carries on.
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    QTemporaryDir m_dir;
};

std::unique_ptr<CHeat> Heat(const char* name, double alpha)
{
    auto heat = std::make_unique<CHeat>();
    heat->SetName(name);
    heat->ALPHA.SetConstant(alpha);
    return heat;
}

// Leaves out MarkColor on purpose: callers append it for a readable Heat, or omit it to get a
// damaged one.
const char kHeatAttributes[] = "Model=\"0\" Order=\"0\" Description=\"\" Name=\"h\"";

} // namespace

TEST_F(ConditionManagerTest, AnEmptyListIsAnEmptyAssembly)
{
    CConditionManager manager;
    manager.ContactsPath = PathOf("contacts.xml");
    ASSERT_TRUE(manager.SaveContacts());
    EXPECT_EQ(Bytes(manager.ContactsPath), "<?xml version='1.0'?>\r\n<Assembly/>");
    // An Assembly without children loads successfully and adds nothing, which differs from a file
    // that has no Assembly at all.
    EXPECT_TRUE(manager.LoadContacts(manager.ContactsPath));
    EXPECT_TRUE(manager.Contacts.empty());

    // An explicit path does not replace the stored one.
    ASSERT_TRUE(manager.SaveContacts(PathOf("other.xml")));
    EXPECT_EQ(manager.ContactsPath, PathOf("contacts.xml"));
}

TEST_F(ConditionManagerTest, EveryKindSavesAndLoadsBack)
{
    CConditionManager manager;
    manager.Heats.push_back(Heat("a", 10.0));
    manager.Heats.push_back(Heat("b", 20.0));
    auto contact = std::make_unique<CContact>();
    // A code has to be set before saving, since a contact left as constructed is refused by the
    // save.
    contact->ContactCode = 0;
    manager.Contacts.push_back(std::move(contact));
    auto tension = std::make_unique<CPressureTension>();
    tension->NORM.SetConstant(5.0);
    manager.PressureTensions.push_back(std::move(tension));
    auto motion = std::make_unique<CMotion>();
    motion->MotionCode = 4;
    motion->EnergyDirectionCode = 1;
    manager.Motions.push_back(std::move(motion));
    ASSERT_TRUE(manager.SaveHeats(PathOf("h.xml")));
    ASSERT_TRUE(manager.SaveContacts(PathOf("c.xml")));
    ASSERT_TRUE(manager.SavePressureTensions(PathOf("p.xml")));
    ASSERT_TRUE(manager.SaveMotions(PathOf("m.xml")));

    // Reading into a second manager means that what is compared below can only have come from the
    // files.
    CConditionManager read;
    ASSERT_TRUE(read.LoadHeats(PathOf("h.xml")));
    ASSERT_TRUE(read.LoadContacts(PathOf("c.xml")));
    ASSERT_TRUE(read.LoadPressureTensions(PathOf("p.xml")));
    ASSERT_TRUE(read.LoadMotions(PathOf("m.xml")));
    ASSERT_EQ(read.Heats.size(), 2u);
    // Compares the objects, not the unique_ptrs, whose addresses would always differ. Checking
    // index 1 also shows that the list order survives the file.
    EXPECT_EQ(*read.Heats[1], *manager.Heats[1]);
    EXPECT_EQ(*read.Contacts[0], *manager.Contacts[0]);
    EXPECT_EQ(*read.PressureTensions[0], *manager.PressureTensions[0]);
    EXPECT_EQ(*read.Motions[0], *manager.Motions[0]);

    // A second load appends.
    ASSERT_TRUE(read.LoadHeats(PathOf("h.xml")));
    EXPECT_EQ(read.Heats.size(), 4u);
    // Each loader takes only its own kind.
    EXPECT_TRUE(read.LoadContacts(PathOf("h.xml")));
    // h.xml has an Assembly but no Contact, so the load succeeds and the count stays at the one
    // contact read from c.xml.
    EXPECT_EQ(read.Contacts.size(), 1u);
}

TEST_F(ConditionManagerTest, SelectionByKind)
{
    const std::string path = PathOf("mixed.xml");
    // Places conditions at different spots: one Heat directly under Assembly, one a level deeper
    // inside Group, and a Contact under Other, a sibling of Assembly. The expected counts show
    // that the Heat in Group is skipped, while the Contact is found although it is outside
    // Assembly.
    WriteBytes(path, "<Root><Assembly><Heat " + std::string(kHeatAttributes) +
                         " MarkColor=\"0\"/><Group><Heat " + kHeatAttributes +
                         " MarkColor=\"0\"/></Group></Assembly><Other><Contact Model=\"0\" Order=\"0\" "
                         "ContactCode=\"1\" Name=\"c\" Description=\"\" MarkColor=\"0\"/></Other></Root>");
    CConditionManager manager;
    EXPECT_TRUE(manager.LoadHeats(path));
    EXPECT_EQ(manager.Heats.size(), 1u);
    EXPECT_TRUE(manager.LoadContacts(path));
    EXPECT_EQ(manager.Contacts.size(), 1u);

    // Here a Contact is present but no element is named Assembly, and that alone makes both loads
    // fail.
    const std::string noAssembly = PathOf("none.xml");
    WriteBytes(noAssembly, "<Root><Contact Model=\"0\" Order=\"0\" ContactCode=\"1\" Name=\"c\" Description=\"\" "
                           "MarkColor=\"0\"/></Root>");
    EXPECT_FALSE(manager.LoadContacts(noAssembly));
    EXPECT_FALSE(manager.LoadHeats(noAssembly));
    EXPECT_FALSE(manager.LoadHeats(PathOf("missing.xml")));
    // Reuses the path for markup that breaks off inside a tag, so the failure now comes from the
    // XML itself.
    WriteBytes(noAssembly, "<Assembly><Heat");
    EXPECT_FALSE(manager.LoadHeats(noAssembly));
    EXPECT_EQ(manager.Contacts.size(), 1u);
}

TEST_F(ConditionManagerTest, AFailedLoadKeepsWhatItReadUpToTheFailure)
{
    const std::string path = PathOf("damaged.xml");
    // Only the middle one of three Heats lacks MarkColor. The load reports failure, yet the list
    // holds 2 entries: nothing is rolled back, so a caller that sees false must expect a changed
    // list.
    WriteBytes(path, "<Assembly><Heat " + std::string(kHeatAttributes) + " MarkColor=\"0\"/><Heat " + kHeatAttributes +
                         "/><Heat " + kHeatAttributes + " MarkColor=\"0\"/></Assembly>");
    CConditionManager manager;
    EXPECT_FALSE(manager.LoadHeats(path));
    EXPECT_EQ(manager.Heats.size(), 2u);
}

TEST_F(ConditionManagerTest, AConditionThatCannotBeWrittenFailsTheSaveAndKeepsTheOldFile)
{
    CConditionManager manager;
    manager.ContactsPath = PathOf("contacts.xml");
    auto good = std::make_unique<CContact>();
    good->ContactCode = 0;
    good->SetName("good");
    // The writable contact goes first, so the later save fails only at the second entry, after one
    // contact that could be written.
    manager.Contacts.push_back(std::move(good));
    ASSERT_TRUE(manager.SaveContacts());
    const std::string before = Bytes(manager.ContactsPath);

    auto bad = std::make_unique<CContact>(); // no friction law
    bad->SetName("unfinished");
    manager.Contacts.push_back(std::move(bad));
    std::string failed;
    // The empty path selects the stored ContactsPath, the very file captured in `before`. The
    // second argument receives the name of the condition that stopped the save.
    EXPECT_FALSE(manager.SaveContacts({}, &failed));
    EXPECT_EQ(failed, "unfinished");
    EXPECT_EQ(Bytes(manager.ContactsPath), before);

    auto heat = Heat("nan", 0.0);
    // NaN cannot be stored, so this heat fails the save. No file existed at this path beforehand,
    // and the failed save must not leave one behind.
    heat->ALPHA.SetConstant(std::numeric_limits<double>::quiet_NaN());
    manager.Heats.push_back(std::move(heat));
    EXPECT_FALSE(manager.SaveHeats(PathOf("heats.xml"), &failed));
    EXPECT_EQ(failed, "nan");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("heats.xml"))));
}

TEST_F(ConditionManagerTest, CopiesAndRemovals)
{
    CConditionManager manager;
    manager.HeatsPath = "h";
    manager.MotionsPath = "m";
    manager.ContactsPath = "c";
    manager.PressureTensionsPath = "p";
    for (const char* name : {"a", "b", "c"})
        manager.Heats.push_back(Heat(name, 1.0));

    auto copy = std::make_unique<CConditionManager>(manager);
    ASSERT_EQ(copy->Heats.size(), 3u);
    // The lists hold unique_ptrs, so a copy has to clone each condition. Different addresses here,
    // and the rename below that doesn't reach the copy, show that nothing is shared.
    EXPECT_NE(copy->Heats[0].get(), manager.Heats[0].get());
    EXPECT_EQ(copy->Heats[2]->GetName(), "c");
    EXPECT_EQ(copy->PressureTensionsPath, "p");
    manager.Heats[0]->SetName("changed");
    EXPECT_EQ(copy->Heats[0]->GetName(), "a");

    *copy = *copy;
    // Self-assignment must not empty the list before copying from it, which would leave 0 heats
    // instead of 3.
    EXPECT_EQ(copy->Heats.size(), 3u);

    // With three heats the valid indexes are 0 to 2, so 3 is the first one past the end. A
    // negative index is refused as well, and neither call may change the list.
    EXPECT_THROW(manager.RemoveHeatAt(3), std::invalid_argument);
    EXPECT_THROW(manager.RemoveHeatAt(-1), std::invalid_argument);
    EXPECT_EQ(manager.Heats.size(), 3u);
    manager.RemoveHeatAt(1);
    ASSERT_EQ(manager.Heats.size(), 2u);
    // Removing index 1 from the three heats closes the gap, so "c" moves from index 2 to index 1.
    EXPECT_EQ(manager.Heats[1]->GetName(), "c");
}
