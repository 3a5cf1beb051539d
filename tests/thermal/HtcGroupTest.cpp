#include "thermal/HtcGroup.h"
#include "thermal/SpecialGroups.h"

#include "conditions/Heat.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

CHeat MakeHeat(const std::string& name, double alpha)
{
    CHeat heat;
    heat.Name = name;
    heat.ALPHA.SetConstant(alpha);
    heat.MTEMP.SetConstant(30);
    heat.EMISS.SetConstant(0.5);
    return heat;
}

std::unique_ptr<CHtcGroupHeatItem> MakeItem(const std::string& name, double alpha = 100)
{
    auto item = std::make_unique<CHtcGroupHeatItem>();
    *item->GetHeat() = MakeHeat(name, alpha);
    return item;
}

// A group of `count` heat items named "0", "1", ….
template <class Group = CHtcGroupEx> Group MakeGroup(int count, int countInCollection, int activeCollection)
{
    Group group;
    for (int i = 0; i < count; ++i)
        group.AddItem(MakeItem(std::to_string(i), 100 + i));
    group.SetCountInCollection(countInCollection);
    group.SetActiveCollection(activeCollection);
    return group;
}

std::string NameOf(const CHtcGroupItem* item)
{
    return item ? item->GetName() : "null";
}

std::string ItemNames(const CHtcGroup& group)
{
    std::string names;
    for (int i = 0; i < group.GetItemCount(); ++i)
        names += NameOf(group.GetItem(i)) + " ";
    return names;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes an "Assembly" document of `heats` heat elements; the values are written when given.
void WriteAssembly(const std::string& path, int heats, std::optional<int> schema, std::optional<int> count,
                   std::optional<int> active, const char* outer = nullptr)
{
    plat::xml::Document document;
    plat::xml::Node parent;
    if (outer)
        parent = document.AppendChild(document.CreateElement(outer));
    plat::xml::Node assembly = document.CreateElement("Assembly");
    assembly = parent ? parent.AppendChild(assembly) : document.AppendChild(assembly);
    for (int i = 0; i < heats; ++i) {
        const char name[] = {'h', static_cast<char>('0' + i), '\0'};
        ASSERT_TRUE(MakeHeat(name, 10.0 * i).WriteXml(assembly));
    }
    if (schema)
        WriteXmlInt("ObjectSchema", *schema, assembly);
    if (count)
        WriteXmlInt("CountInCollection", *count, assembly);
    if (active)
        WriteXmlInt("ActiveCollection", *active, assembly);
    ASSERT_TRUE(document.Save(path));
}

class HtcGroupTest : public ::testing::Test {
protected:
    void TearDown() override { CHtcGroup::SetEditor(nullptr); }

    std::string PathOf(const std::string& name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }

    QTemporaryDir m_dir;
};

// Collections ----------------------------------------------------------------------------------

TEST_F(HtcGroupTest, NewGroupsHaveNoCollection)
{
    const CHtcGroup plain;
    const CHtcGroupEx ex;
    EXPECT_EQ(0, plain.GetObjectSchema());
    EXPECT_EQ(1, ex.GetObjectSchema());
    for (const CHtcGroup* group : {&plain, static_cast<const CHtcGroup*>(&ex)}) {
        EXPECT_EQ(0, group->GetItemCount());
        EXPECT_EQ(0, group->GetCountInCollection());
        EXPECT_EQ(-1, group->GetActiveCollection());
        EXPECT_EQ(0, group->GetCollectionCount());
        EXPECT_EQ(0, group->GetStoredSchema());
        EXPECT_EQ("", group->GetName());
        for (int i : {-1, 0, 1})
            EXPECT_EQ(nullptr, group->GetActiveItem(i));
    }
}

TEST_F(HtcGroupTest, ActiveItemsAreFoundInsideTheActiveCollection)
{
    struct Case {
        int items, countInCollection, activeCollection, index;
        const char* expected;
    } const cases[] = {
        {6, 2, 1, 0, "2"},
        {6, 2, 1, 1, "3"},
        {6, 2, 1, 2, "null"},
        {6, 2, 1, -1, "null"},
        {6, 2, 0, 1, "1"},
        {6, 2, 2, 1, "5"},
        {6, 2, 3, 0, "null"},
        {6, 2, -1, 0, "null"},
        {5, 2, 2, 0, "4"},
        {5, 2, 2, 1, "null"},
        {6, 3, 1, 2, "5"},
        {6, 0, 0, 0, "null"},
        {6, 2, std::numeric_limits<int>::max(), 1, "null"},
    };
    for (const Case& c : cases) {
        const CHtcGroupEx group = MakeGroup(c.items, c.countInCollection, c.activeCollection);
        EXPECT_EQ(c.expected, NameOf(group.GetActiveItem(c.index)))
            << c.items << " items, C " << c.countInCollection << ", active " << c.activeCollection << ", i "
            << c.index;
    }
    EXPECT_EQ(2, MakeGroup(5, 2, 0).GetCollectionCount());
    EXPECT_EQ(0, MakeGroup(5, -2, 0).GetCollectionCount());
}

TEST_F(HtcGroupTest, ItemsAreAddedAndRemovedByIndex)
{
    CHtcGroupEx group = MakeGroup(3, 1, 0);
    group.AddItem(nullptr);
    group.AddClone(nullptr);
    EXPECT_EQ(3, group.GetItemCount());
    group.AddClone(group.GetItem(0));
    EXPECT_NE(group.GetItem(0), group.GetItem(3));
    EXPECT_EQ("0 1 2 0 ", ItemNames(group));
    group.RemoveItemAt(1);
    group.RemoveItemAt(-1);
    group.RemoveItemAt(3);
    EXPECT_EQ("0 2 0 ", ItemNames(group));
    EXPECT_EQ(nullptr, group.GetItem(3));
    EXPECT_EQ(nullptr, group.GetItem(-1));
}

TEST_F(HtcGroupTest, CollectionsAreDuplicatedAndRemovedAsAWhole)
{
    CHtcGroupEx group = MakeGroup(4, 2, 0);
    group.DuplicateCollection(2);
    group.DuplicateCollection(-1);
    EXPECT_EQ("0 1 2 3 ", ItemNames(group)) << "no collection 2 or -1";

    group.DuplicateCollection(0);
    EXPECT_EQ(3, group.GetCollectionCount());
    EXPECT_EQ("0 1 2 3 0 1 ", ItemNames(group));
    EXPECT_NE(group.GetItem(0), group.GetItem(4));
    EXPECT_TRUE(group.GetItem(4)->IsEqual(*group.GetItem(0)));

    group.RemoveCollection(1);
    EXPECT_EQ("0 1 0 1 ", ItemNames(group));
    group.RemoveCollection(2);
    group.RemoveCollection(-1);
    EXPECT_EQ("0 1 0 1 ", ItemNames(group));
}

// Copies and equality ---------------------------------------------------------------------------

TEST_F(HtcGroupTest, CopyAppendsAndAssignmentReplaces)
{
    const CHtcGroupEx source = MakeGroup(2, 2, 0);
    CHtcGroupEx target = MakeGroup(3, 3, 0);
    target.Copy(source);
    EXPECT_EQ("0 1 2 0 1 ", ItemNames(target));
    EXPECT_EQ(2, target.GetCountInCollection());

    target = source;
    EXPECT_EQ("0 1 ", ItemNames(target));
    EXPECT_TRUE(target.IsEqual(source));
    EXPECT_NE(target.GetItem(0), source.GetItem(0));

    const CHtcGroupEx copy(source);
    EXPECT_TRUE(copy.IsEqual(source));
    std::unique_ptr<CHtcGroup> clone = source.Clone();
    EXPECT_EQ(CHtcGroupEx::Class(), clone->GetRuntimeClass());
    EXPECT_TRUE(clone->IsEqual(source));
    EXPECT_EQ(CHtcGroup::Class(), CHtcGroup().Clone()->GetRuntimeClass());
}

TEST_F(HtcGroupTest, EqualityComparesCountsSchemasAndItemsButNotTheName)
{
    const CHtcGroupEx base = MakeGroup(2, 2, 0);
    struct Case {
        const char* what;
        std::function<void(CHtcGroupEx&)> change;
    } const cases[] = {
        {"one item more", [](CHtcGroupEx& g) { g.AddItem(MakeItem("x")); }},
        {"one item less", [](CHtcGroupEx& g) { g.RemoveItemAt(1); }},
        {"another item", [](CHtcGroupEx& g) { g.GetItem(1)->SetName("y"); }},
        {"count in collection", [](CHtcGroupEx& g) { g.SetCountInCollection(1); }},
        {"active collection", [](CHtcGroupEx& g) { g.SetActiveCollection(1); }},
    };
    for (const Case& c : cases) {
        CHtcGroupEx changed = base;
        c.change(changed);
        EXPECT_FALSE(changed.IsEqual(base)) << c.what;
        EXPECT_FALSE(base.IsEqual(changed)) << c.what;
        EXPECT_TRUE(changed != base) << c.what;
    }
    CHtcGroup plain;
    plain.SetCountInCollection(2);
    plain.SetActiveCollection(0);
    EXPECT_FALSE(plain.IsEqual(CHtcGroupEx())) << "the schemas differ";

    const std::string path = PathOf("named_WIRE.htc");
    ASSERT_TRUE(base.SaveToFile(path));
    CHtcGroupEx named;
    ASSERT_TRUE(named.LoadFromFile(path));
    EXPECT_EQ(path, named.GetName());
    CHtcGroupEx unnamed;
    unnamed.Copy(named);
    EXPECT_EQ("", unnamed.GetName());
    EXPECT_TRUE(unnamed.IsEqual(named));
}

TEST_F(HtcGroupTest, TitleIsTheFileNameBeforeItsSuffix)
{
    struct Case {
        const char* path;
        const char* title;
    } const cases[] = {
        {"C:\\HTT_Defaults\\WaterBox_WIRE.htc", "WaterBox"},
        {"/data/HTT_Defaults/WaterBox_BAR.htc", "WaterBox"},
        {"WaterBox.htc", ""},
        {"Water_Box_WIRE.htc", "Water_Box"},
        {"C:\\HTT\\Water_Box_WIRE.htc", "Water_Box"},
        {"C:\\HTT_Defaults\\Roller.htc", "HTT"},
    };
    for (const Case& c : cases) {
        CHtcGroupEx group;
        group.LoadFromFile(c.path);
        EXPECT_EQ(c.title, group.GetTitle()) << c.path;
    }
}

// The plain group ------------------------------------------------------------------------------

TEST_F(HtcGroupTest, PlainGroupStoresAndEditsNothing)
{
    CHtcGroup group;
    group.SetCountInCollection(3);
    int opened = 0;
    CHtcGroup::SetEditor([&](CHtcGroup&, const std::string&, QWidget*) {
        ++opened;
        return 1;
    });
    EXPECT_EQ(0, group.Edit("title", nullptr));
    EXPECT_EQ(0, group.EditGroupAndSave(nullptr));
    EXPECT_EQ(0, opened);

    const std::string path = PathOf("plain.htc");
    EXPECT_TRUE(group.SaveToFile(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(group.LoadFromFile(path));
    EXPECT_EQ("", group.GetName());
    EXPECT_EQ(3, group.GetCountInCollection());

    plat::xml::Document document;
    plat::xml::Node element = document.AppendChild(document.CreateElement("GroupOfHtc"));
    EXPECT_TRUE(group.WriteXml(element));
    EXPECT_TRUE(element.FirstChild().IsNull());
    EXPECT_TRUE(group.ReadXml(element));
    bool changed = false;
    EXPECT_TRUE(group.ConvertFromFile(path, changed));
    EXPECT_FALSE(changed);
}

// File form ------------------------------------------------------------------------------------

TEST_F(HtcGroupTest, FileRoundTripKeepsItemsCollectionsAndSchema)
{
    CHtcGroupEx group = MakeGroup(4, 2, 1);
    const std::string path = PathOf("Descaler_WIRE.htc");
    ASSERT_TRUE(group.SaveToFile(path));
    EXPECT_EQ("", group.GetName()) << "saving does not name the group";

    const std::string text = ReadFile(path);
    EXPECT_EQ(0u, text.find("<?xml version='1.0'?>\r\n<Assembly><Heat "));
    const std::string tail = "</Heat><ObjectSchema>1</ObjectSchema><CountInCollection>2</CountInCollection>"
                             "<ActiveCollection>1</ActiveCollection></Assembly>";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));

    CHtcGroupEx read;
    ASSERT_TRUE(read.LoadFromFile(path));
    EXPECT_EQ(path, read.GetName());
    EXPECT_EQ(1, read.GetStoredSchema());
    EXPECT_EQ(2, read.GetCountInCollection());
    EXPECT_EQ(1, read.GetActiveCollection());
    EXPECT_EQ("0 1 2 3 ", ItemNames(read));
    EXPECT_FALSE(read.IsEqual(group)) << "the written group was never read, its stored schema is 0";

    // A group read from such a file writes and reads back equal, and an empty path means its name.
    read.SetActiveCollection(0);
    ASSERT_TRUE(read.SaveToFile(""));
    CHtcGroupEx again;
    ASSERT_TRUE(again.LoadFromFile(path));
    EXPECT_TRUE(again.IsEqual(read));
}

TEST_F(HtcGroupTest, LegacyAssemblyDocumentsLoad)
{
    struct Case {
        const char* what;
        int heats;
        std::optional<int> schema, count, active;
        const char* outer;
        bool ok;
        int storedSchema, countInCollection, activeCollection;
    } const cases[] = {
        {"no schema: one active collection", 3, {}, {}, {}, nullptr, true, 0, 3, 0},
        {"schema 0 ignores stored counts", 2, 0, 5, 5, nullptr, true, 0, 2, 0},
        {"schema 1 with counts", 4, 1, 2, 1, nullptr, true, 1, 2, 1},
        {"nested below another root", 2, 1, 1, 1, "Layout", true, 1, 1, 1},
        {"schema 1 without CountInCollection", 3, 1, {}, 0, nullptr, false, 1, 7, 7},
        {"schema 1 without ActiveCollection", 3, 1, 3, {}, nullptr, false, 1, 7, 7},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("legacy.htc");
        WriteAssembly(path, c.heats, c.schema, c.count, c.active, c.outer);
        CHtcGroupEx group;
        group.SetCountInCollection(7);
        group.SetActiveCollection(7);
        EXPECT_EQ(c.ok, group.LoadFromFile(path)) << c.what;
        EXPECT_EQ(c.heats, group.GetItemCount()) << c.what;
        EXPECT_EQ("h1", NameOf(group.GetItem(1))) << c.what;
        EXPECT_EQ(c.storedSchema, group.GetStoredSchema()) << c.what;
        EXPECT_EQ(c.countInCollection, group.GetCountInCollection()) << c.what;
        EXPECT_EQ(c.activeCollection, group.GetActiveCollection()) << c.what;
    }
}

TEST_F(HtcGroupTest, UnreadableFilesFailTheLoad)
{
    CHtcGroupEx group = MakeGroup(2, 2, 0);
    const std::string missing = PathOf("missing.htc");
    EXPECT_FALSE(group.LoadFromFile(missing));
    EXPECT_EQ(missing, group.GetName());
    EXPECT_EQ(0, group.GetItemCount()) << "the items held before are gone";
    EXPECT_EQ(2, group.GetCountInCollection());
    EXPECT_TRUE(group.CanSaveTo(missing)) << "a missing file is no damaged one: saving creates it";

    const std::string noAssembly = PathOf("other.htc");
    {
        plat::xml::Document document;
        document.AppendChild(document.CreateElement("Heat"));
        ASSERT_TRUE(document.Save(noAssembly));
    }
    EXPECT_FALSE(group.LoadFromFile(noAssembly));

    const std::string badHeat = PathOf("badheat.htc");
    {
        plat::xml::Document document;
        plat::xml::Node assembly = document.AppendChild(document.CreateElement("Assembly"));
        ASSERT_TRUE(MakeHeat("good", 1).WriteXml(assembly));
        assembly.AppendChild(document.CreateElement("Heat"));
        ASSERT_TRUE(MakeHeat("late", 1).WriteXml(assembly));
        ASSERT_TRUE(document.Save(badHeat));
    }
    EXPECT_FALSE(group.LoadFromFile(badHeat));
    EXPECT_EQ(2, group.GetItemCount()) << "the failing item stays appended, nothing after it is read";
    EXPECT_EQ("good", NameOf(group.GetItem(0)));
}

// A group that could not read its file holds only part of it: saving that over the file would lose
// the rest, so the group refuses to write there until it has read the file completely.
TEST_F(HtcGroupTest, GroupWhoseLoadFailedNeverSavesOverItsFile)
{
    const std::string path = PathOf("Furnace_WIRE.htc");
    ASSERT_TRUE(MakeGroup(3, 3, 0).SaveToFile(path));
    const std::string good = ReadFile(path);
    // The second template's coefficient gets a dependency code no reader knows.
    std::string damaged = good;
    const std::size_t second = damaged.find("Name=\"1\"");
    ASSERT_NE(std::string::npos, second);
    const std::size_t code = damaged.find("DependencyCode=\"0\"", second);
    ASSERT_NE(std::string::npos, code);
    damaged.replace(code, 18, "DependencyCode=\"7\"");
    {
        std::ofstream out(path, std::ios::binary);
        out << damaged;
    }

    CHtcGroupEx group;
    EXPECT_FALSE(group.LoadFromFile(path));
    EXPECT_EQ("0  ", ItemNames(group)) << "the damaged template stays appended blank, the third is not read";
    EXPECT_TRUE(group.HasLoadFailure());
    EXPECT_FALSE(group.CanSaveTo(path));

    CHtcGroup::SetEditor([](CHtcGroup&, const std::string&, QWidget*) { return 1; });
    EXPECT_EQ(0, group.EditGroupAndSave(nullptr));
    EXPECT_FALSE(group.SaveToFile(""));
    EXPECT_FALSE(group.SaveToFile(path));
    EXPECT_FALSE(group.SaveToFile(m_dir.path().toStdString() + "/./Furnace_WIRE.htc"));
    EXPECT_EQ(damaged, ReadFile(path)) << "the file on disk is untouched";

    // Save As elsewhere is allowed.
    const std::string other = PathOf("Copy_WIRE.htc");
    EXPECT_TRUE(group.CanSaveTo(other));
    EXPECT_TRUE(group.SaveToFile(other));

    // Once the repaired file has been read completely, the group may write it again.
    {
        std::ofstream out(path, std::ios::binary);
        out << good;
    }
    ASSERT_TRUE(group.LoadFromFile(path));
    EXPECT_FALSE(group.HasLoadFailure());
    EXPECT_EQ(1, group.EditGroupAndSave(nullptr));

    // A roller-conveyor group with unequal covers is refused the same way.
    const std::string conveyor = PathOf("Stelmor_WIRE.htc");
    const std::string covers = "<?xml version='1.0'?>\r\n<Assembly><OpenCover/><ObjectSchema>5</ObjectSchema>"
                               "<CountInCollection>2</CountInCollection><ActiveCollection>0"
                               "</ActiveCollection></Assembly>";
    {
        std::ofstream out(conveyor, std::ios::binary);
        out << covers;
    }
    CHtcGroupStelmor stelmor;
    EXPECT_FALSE(stelmor.LoadFromFile(conveyor));
    EXPECT_FALSE(stelmor.SaveToFile(""));
    EXPECT_EQ(covers, ReadFile(conveyor));
}

// Edit and save over a group's file that could not be read looks at the file again: gone, the edited
// group is written; read completely now, the group takes what it holds in place of the edit and
// writes nothing; still damaged, or its folder away (a link to itself: the tests run as root),
// nothing is written and the reason is shown with the file's name.
TEST_F(HtcGroupTest, EditAndSaveOverAFileThatWasNotReadLooksAtItAgain)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(m_dir.path().toStdString()) / "HTT_Defaults";
    fs::create_directories(folder);
    const std::string path = (folder / "Furnace_WIRE.htc").string();
    ASSERT_TRUE(MakeGroup(3, 3, 0).SaveToFile(path));
    const std::string good = ReadFile(path);
    const std::string damaged = good.substr(0, good.size() / 2);
    const auto write = [&path](const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
    const auto loseFolder = [&folder] {
        fs::rename(folder, folder.string() + ".away");
        fs::create_directory_symlink(folder.filename(), folder);
    };
    const auto bringFolderBack = [&folder] {
        fs::remove(folder);
        fs::rename(folder.string() + ".away", folder);
    };
    CHtcGroup::SetEditor([](CHtcGroup& group, const std::string&, QWidget*) {
        group.AddItem(MakeItem("edited"));
        return 1;
    });

    enum class Outcome { Removed, Mended, StillDamaged, FolderAway };
    struct Case {
        const char* name;
        Outcome outcome;
        int result;
        std::string message;
    };
    const Case cases[] = {
        {"removed", Outcome::Removed, 1, ""},
        {"mended", Outcome::Mended, 0,
         "The file " + path + " can be read now, so its values are in force; nothing was saved."},
        {"still damaged", Outcome::StillDamaged, 0,
         "The file " + path +
             " could not be read completely, so it is not saved over: mend or remove it first."},
        {"folder away", Outcome::FolderAway, 0,
         "The folder of the file " + path +
             " cannot be read, so the file is not saved over and nothing was saved. Try again once the "
             "folder "
             "can be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(damaged);
        CHtcGroupEx group;
        ASSERT_FALSE(group.LoadFromFile(path));
        switch (c.outcome) {
        case Outcome::Removed:
            fs::remove(path);
            break;
        case Outcome::Mended:
            write(good);
            break;
        case Outcome::StillDamaged:
            break;
        case Outcome::FolderAway:
            loseFolder();
            break;
        }
        plat::MessageBoxRecorder boxes;
        EXPECT_EQ(group.EditGroupAndSave(nullptr), c.result);
        if (c.outcome == Outcome::FolderAway)
            bringFolderBack();
        EXPECT_EQ(boxes.Texts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        CHtcGroupEx onDisk;
        switch (c.outcome) {
        case Outcome::Removed:
            ASSERT_TRUE(onDisk.LoadFromFile(path));
            EXPECT_EQ(ItemNames(onDisk), ItemNames(group));
            EXPECT_NE(ItemNames(group).find("edited"), std::string::npos);
            break;
        case Outcome::Mended:
            EXPECT_EQ(ReadFile(path), good);
            EXPECT_EQ(ItemNames(group), "0 1 2 ") << "the file's templates in place of the edit";
            EXPECT_TRUE(group.CanSaveTo(path));
            break;
        case Outcome::StillDamaged:
        case Outcome::FolderAway:
            EXPECT_EQ(ReadFile(path), damaged);
            EXPECT_FALSE(group.CanSaveTo(path));
            break;
        }
    }
}

TEST_F(HtcGroupTest, ItemThatFailsToWriteFailsTheSave)
{
    const std::string path = PathOf("kept.htc");
    const CHtcGroupEx good = MakeGroup(2, 2, 0);
    ASSERT_TRUE(good.SaveToFile(path));
    const std::string before = ReadFile(path);

    CHtcGroupEx bad = MakeGroup(2, 2, 0);
    static_cast<CHtcGroupHeatItem*>(bad.GetItem(1))
        ->GetHeat()
        ->ALPHA.SetConstant(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(bad.SaveToFile(path));
    EXPECT_EQ(before, ReadFile(path)) << "the file on disk is untouched";

    plat::xml::Document document;
    EXPECT_FALSE(bad.WriteXml(document.AppendChild(document.CreateElement("GroupOfHtc"))));

    CHtcGroupEx empty = MakeGroup(1, 1, 0);
    static_cast<CHtcGroupHeatItem*>(empty.GetItem(0))->SetHeat(nullptr);
    EXPECT_FALSE(empty.SaveToFile(path));
}

TEST_F(HtcGroupTest, ItemsOtherThanHeatItemsAreNotWritten)
{
    CHtcGroupEx group = MakeGroup(1, 2, 0);
    group.AddItem(std::make_unique<CHtcGroupStelmorOpenCoverItem>());
    const std::string path = PathOf("mixed.htc");
    ASSERT_TRUE(group.SaveToFile(path));
    CHtcGroupEx read;
    ASSERT_TRUE(read.LoadFromFile(path));
    EXPECT_EQ(1, read.GetItemCount());
}

// Node form ------------------------------------------------------------------------------------

TEST_F(HtcGroupTest, NodeFormHoldsTheSameChildrenWithoutTheDocument)
{
    CHtcGroupEx group = MakeGroup(2, 1, 1);
    plat::xml::Document document;
    plat::xml::Node layout = document.AppendChild(document.CreateElement("RollerHtcConditions"));
    plat::xml::Node element = layout.AppendChild(document.CreateElement("GroupOfHtc"));
    ASSERT_TRUE(group.WriteXml(element));

    const std::string text = document.SaveToString();
    EXPECT_EQ(0u, text.find("<?xml version='1.0'?>\r\n<RollerHtcConditions><GroupOfHtc><Heat "));
    EXPECT_EQ(std::string::npos, text.find("Assembly"));
    EXPECT_NE(std::string::npos, text.find("</Heat><ObjectSchema>1</ObjectSchema><CountInCollection>1"
                                           "</CountInCollection><ActiveCollection>1</ActiveCollection>"
                                           "</GroupOfHtc>"));

    CHtcGroupEx read = MakeGroup(3, 3, 0);
    ASSERT_TRUE(read.ReadXml(element));
    EXPECT_EQ("0 1 ", ItemNames(read));
    EXPECT_EQ(1, read.GetActiveCollection());
    EXPECT_EQ(1, read.GetStoredSchema());
    EXPECT_EQ("", read.GetName());

    // The children are read by name, so either order of the values reads.
    plat::xml::Node reordered = layout.AppendChild(document.CreateElement("GroupOfHtc"));
    WriteXmlInt("ActiveCollection", 0, reordered);
    WriteXmlInt("CountInCollection", 2, reordered);
    WriteXmlInt("ObjectSchema", 1, reordered);
    ASSERT_TRUE(read.ReadXml(reordered));
    EXPECT_EQ(0, read.GetItemCount());
    EXPECT_EQ(2, read.GetCountInCollection());
    EXPECT_EQ(0, read.GetActiveCollection());

    EXPECT_FALSE(read.ReadXml(plat::xml::Node()));
    EXPECT_FALSE(group.WriteXml(plat::xml::Node()));
}

// Editing --------------------------------------------------------------------------------------

TEST_F(HtcGroupTest, CancelledEditRestoresTheGroup)
{
    CHtcGroupEx group = MakeGroup(4, 2, 0);
    const CHtcGroupEx before = group;
    EXPECT_EQ(0, group.Edit("t", nullptr)) << "no dialog registered";

    int answer = 2;
    std::string shownTitle;
    CHtcGroup::SetEditor([&](CHtcGroup& edited, const std::string& title, QWidget*) {
        shownTitle = title;
        edited.SetActiveCollection(1);
        edited.RemoveCollection(0);
        edited.GetItem(0)->SetName("changed");
        return answer;
    });
    EXPECT_EQ(0, group.Edit("Descaler", nullptr));
    EXPECT_EQ("Descaler", shownTitle);
    EXPECT_TRUE(group.IsEqual(before));
    EXPECT_EQ("0 1 2 3 ", ItemNames(group));

    answer = 1;
    EXPECT_EQ(1, group.Edit("Descaler", nullptr));
    EXPECT_EQ("changed 3 ", ItemNames(group));
}

TEST_F(HtcGroupTest, EditGroupAndSaveWritesTheGroupsFileOnlyWhenConfirmed)
{
    const std::string path = PathOf("Furnace_BAR.htc");
    ASSERT_TRUE(MakeGroup(2, 2, 0).SaveToFile(path));
    CHtcGroupEx group;
    ASSERT_TRUE(group.LoadFromFile(path));

    int answer = 2;
    std::string shownTitle;
    CHtcGroup::SetEditor([&](CHtcGroup& edited, const std::string& title, QWidget*) {
        shownTitle = title;
        edited.AddItem(MakeItem("new"));
        edited.AddItem(MakeItem("new2"));
        edited.SetActiveCollection(1);
        return answer;
    });
    EXPECT_EQ(0, group.EditGroupAndSave(nullptr));
    EXPECT_EQ("Furnace", shownTitle);
    CHtcGroupEx onDisk;
    ASSERT_TRUE(onDisk.LoadFromFile(path));
    EXPECT_EQ(2, onDisk.GetItemCount());

    answer = 1;
    EXPECT_EQ(1, group.EditGroupAndSave(nullptr));
    ASSERT_TRUE(onDisk.LoadFromFile(path));
    EXPECT_EQ("0 1 new new2 ", ItemNames(onDisk));
    EXPECT_EQ(1, onDisk.GetActiveCollection());

    // Another program writes the file after the group saved it: the next save asks (No the default),
    // and No leaves the other program's file as it is.
    const std::string others = ReadFile(path) + "<!-- another program -->";
    std::ofstream(path, std::ios::binary) << others;
    plat::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    EXPECT_EQ(0, group.EditGroupAndSave(nullptr));
    std::string changed = plat::LoadString(62850);
    changed.replace(changed.find("%s"), 2, path);
    EXPECT_EQ(std::vector<std::string>{changed}, boxes.Texts());
    EXPECT_EQ(others, ReadFile(path));
}

} // namespace
