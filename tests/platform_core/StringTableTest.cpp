// Checks of the program's own string table as it is linked into the program.

#include "platform/core/Strings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

TEST(StringTableContents, EveryIdOnceAndInAscendingOrder) {
    auto entries = plat::StringTableEntries();
    ASSERT_GT(entries.size(), 500u);
    std::set<unsigned> seen;
    unsigned previous = 0;
    for (const auto& [id, text] : entries) {
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " appears twice";
        EXPECT_GT(id, previous) << "id " << id << " is out of order";
        EXPECT_FALSE(text.empty()) << "id " << id << " has no text";
        previous = id;
    }
}

TEST(StringTableContents, TextsKeptExactly) {
    // Texts from all over the program, with their blanks, typos, line breaks and placeholders.
    const std::map<unsigned, std::string> expected = {
        {879, "Ni-718 "},
        {1231, "Ni-625 "},
        {161, "untyped"},
        {849, "D%.f mm / %.f m"},
        {741, " \\ / : * ? \" < > | $ # ,"},
        {40120, "Zoom failed.\n\nThe floating-point number\nprecision was exceeded."},
        {1052, "Temperature after reheating is too high (>1500 \xC2\xB0"
               "C)!\nReduce parameters of Induction heater! "},
        {1216, "Austenit transforamtion found during rolling!"},
        {224, "    Ac3 = %5.0lf"},
        {32780, "Inserts a new Descaler into the Layout !\nDescaler"},
        {103, "\nZor\nZor\n(*.prj)\n.prj\nZor.Document\nZor Document"},
        {2772, "Condition \"%s\" is linked to some Object in the Assembly ! Deleting of this condititon "
               "will cause losing of linking ! Do you really want to delete it ?"},
        {40148, "Bitmap files (*.bmp)|*.bmp||"},
        {30001, "Write integer from %1 to %2."},
        {57344, "Software Varosk"},
        {59137, "CAP"},
        {33034, "Material: "},
        {749, "Distance - Temperature curves "},
        {1015, " "},
    };
    for (const auto& [id, text] : expected) {
        EXPECT_TRUE(plat::HasString(id)) << id;
        EXPECT_EQ(plat::LoadString(id), text) << id;
    }
}

TEST(StringTableContents, PlatformMessagesInTheirOwnRange) {
    EXPECT_EQ(plat::LoadString(61740), "Please enter an integer.");
    EXPECT_EQ(plat::LoadString(61741), "Please enter a number.");
    EXPECT_EQ(plat::LoadString(61742), "Please enter an integer between %1 and %2.");
    EXPECT_EQ(plat::LoadString(61743), "Please enter a number between %1 and %2.");
    EXPECT_EQ(plat::LoadString(61744), "Please enter no more than %1 characters.");
    // The program's own wording of the number message keeps its id.
    EXPECT_EQ(plat::LoadString(61713), "Please enter a number !");
}

TEST(StringTableContents, IdsTheProgramLeavesUndefined) {
    // Menu captions, control ids and codes are not table entries; these ids are known to be absent.
    for (unsigned id : {101u, 700u, 61712u})
        EXPECT_FALSE(plat::HasString(id)) << id;
}
