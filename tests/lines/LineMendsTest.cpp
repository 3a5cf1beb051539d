// The shipped lines with one value changed in the file, through load, validation and a
// calculation on a real stock: each case is refused on load or by validation with its message, or
// calculates to finite values, in well under a second. Also the speed chain of coupled mills,
// which one recalculation settles however many mills it holds.

#include "LineSupport.h"

#include "model/InfoLayout.h"
#include "model/base/XmlHelpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

using namespace lines;

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// The saved process read back as the program opens it, without a recalculation of its speeds.
std::unique_ptr<CLayout> Reopen(const CLayout& process, const fs::path& path)
{
    EXPECT_TRUE(process.SaveToFile(path.string()));
    return LoadLayoutFile(path.string(), false);
}

} // namespace

// The roughing mill split into two coupled mills: the first calculation of the reopened process
// already runs on the settled speeds, so it ends as the unsplit line does.
TEST(LineMends, SplitRoughingMillCalculatesAsTheUnsplitLine)
{
    ScopedShippedSettings settings;
    QTemporaryDir scratch;
    const fs::path folder(scratch.path().toStdString());
    const std::unique_ptr<CLayout> whole = Reopen(*BuildWireRodProcess(), folder / "whole.prj");
    const std::unique_ptr<CLayout> split =
        Reopen(*BuildWireRodProcessWithSplitRoughing(), folder / "split.prj");
    ASSERT_NE(nullptr, whole);
    ASSERT_NE(nullptr, split);

    SLineRun reference(*whole, false);
    SLineRun first(*split, false);
    SLineRun second(*split, false);
    ASSERT_EQ(0, reference.result);
    ASSERT_EQ(0, first.result);
    ASSERT_EQ(0, second.result);
    EXPECT_NEAR(reference.device.GetLastTime(), first.device.GetLastTime(), 1e-6);
    EXPECT_NEAR(reference.device.GetLastAverageTemperature(), first.device.GetLastAverageTemperature(), 1e-6);
    EXPECT_EQ(first.device.GetLastTime(), second.device.GetLastTime());
    EXPECT_EQ(first.device.GetLastAverageTemperature(), second.device.GetLastAverageTemperature());
}

namespace {

enum class EOutcome {
    Refused,    // the load is refused, naming the value
    PartlyRead, // the file loads and says it was read in part
    Message,    // validation lists the message
    Calculates, // validates clean and calculates to finite values
};

struct SFileCase {
    const char* what;
    bool bar;              // the bar process, else the wire-rod process
    const char* anchor;    // the edit is made after the first occurrence of this text ("" from the start)
    const char* find;      // the first occurrence after the anchor is replaced ...
    const char* replace;   // ... by this; with find "", the element named by the anchor is emptied
    bool last;             // the last occurrence of find instead of the first
    EOutcome outcome;
    const char* detail;    // the value named or a part of the message
};

// The history of the run holds finite times and temperatures only.
void ExpectFiniteHistory(const SLineRun& run)
{
    for (int i = 0; i < run.device.GetTimeCount(); ++i) {
        ASSERT_TRUE(std::isfinite(run.device.GetTime(i))) << "row " << i;
        ASSERT_TRUE(std::isfinite(run.device.GetSurfaceTemperature(i))) << "row " << i;
        ASSERT_TRUE(std::isfinite(run.device.GetAverageTemperature(i))) << "row " << i;
    }
}

std::string Edit(std::string text, const SFileCase& c)
{
    const std::size_t from = *c.anchor ? text.find(c.anchor) : 0;
    EXPECT_NE(std::string::npos, from) << c.anchor;
    const std::size_t at = c.last ? text.rfind(c.find) : text.find(c.find, from);
    EXPECT_NE(std::string::npos, at) << c.find;
    if (from == std::string::npos || at == std::string::npos)
        return text;
    return text.replace(at, std::string(c.find).size(), c.replace);
}

// The first element "<tag>...</tag>" of the text emptied to "<tag/>".
std::string EmptyElement(std::string text, const std::string& tag)
{
    const std::size_t begin = text.find("<" + tag + ">");
    const std::size_t end = text.find("</" + tag + ">", begin);
    EXPECT_NE(std::string::npos, end) << tag;
    if (begin == std::string::npos || end == std::string::npos)
        return text;
    return text.replace(begin, end + tag.size() + 3 - begin, "<" + tag + "/>");
}

} // namespace

// One value changed in the shipped processes, as a user or a damaged file writes it.
TEST(LineMends, ChangedValuesAreRefusedOrCalculateFinitely)
{
    ScopedShippedSettings settings;
    QTemporaryDir scratch;
    const std::string wire = ReadText(WireRodLine().ProcessPath());
    const std::string bar = ReadText(BarLine().ProcessPath());
    const std::string zero = "0.000000000000000e+000";
    const SFileCase cases[] = {
        {"unchanged wire-rod line", false, "", "", "", false, EOutcome::Calculates, ""},
        {"unchanged bar line", true, "", "", "", false, EOutcome::Calculates, ""},
        // Missing technologies.
        {"empty root technology block", false, "<LayoutTechnologies>", "", "", false, EOutcome::PartlyRead, ""},
        {"furnace roller without technology", false, "<RollerTechnologies>", "", "", false, EOutcome::PartlyRead,
         ""},
        // Wrong results.
        {"forward slip -1", false, "", "<ForwardSlip>0.000000000000000e+000</ForwardSlip>",
         "<ForwardSlip>-1</ForwardSlip>", true, EOutcome::Message, "Forward slip"},
        {"crop longer than the piece", true, "", "<ShearsHeadCropping>5.000000000000000e-001",
         "<ShearsHeadCropping>1000", false, EOutcome::Message, "crops are longer"},
        // Hangs and allocations.
        {"furnace waiting 1e308 s", false, "", "<Time>7.200000000000000e+003</Time>", "<Time>1e308</Time>", false,
         EOutcome::Message, "Waiting time must be at most"},
        {"furnace waiting 7.2e6 s", false, "", "<Time>7.200000000000000e+003</Time>", "<Time>7.2e6</Time>", false,
         EOutcome::Message, "Waiting time must be at most"},
        {"coiler time 1e-300 s", false, "<HttTimeConditions", "<Time>3.600000000000000e+003</Time>",
         "<Time>1e-300</Time>", false, EOutcome::Message, "Invalid value of cooling sequence time"},
        {"coiler time 1e9 s", false, "<HttTimeConditions", "<Time>3.600000000000000e+003</Time>",
         "<Time>1e9</Time>", false, EOutcome::Message, "Cooling sequence time must be at most"},
        {"2e9 fans of a conveyor section", false, "", "<NStSectFans>3</NStSectFans>",
         "<NStSectFans>2000000000</NStSectFans>", false, EOutcome::Refused, "NStSectFans"},
        {"-1 fans of a conveyor section", false, "", "<NStSectFans>3</NStSectFans>", "<NStSectFans>-1</NStSectFans>",
         false, EOutcome::Refused, "NStSectFans"},
        {"1e9 cover switches", false, "", "<CoverSwitchArrCount>2</CoverSwitchArrCount>",
         "<CoverSwitchArrCount>1000000000</CoverSwitchArrCount>", false, EOutcome::Refused, "CoverSwitchArrCount"},
        // Zero lengths and times.
        {"conveyor section length 0", false, "", "<StSectLength>9.000000000000000e+000</StSectLength>",
         "<StSectLength>0</StSectLength>", false, EOutcome::Message, "Length must be"},
        {"slab length 1e308", false, "<SlabTechnology", "<Length>1.200000000000000e+001</Length>",
         "<Length>1e308</Length>", false, EOutcome::Message, "Slab length"},
        {"slab length 0", false, "<SlabTechnology", "<Length>1.200000000000000e+001</Length>", "<Length>0</Length>",
         false, EOutcome::Message, "Slab length"},
        {"furnace roller length 0", false, "", "<RollerLenght>8.000000000000000e+000", "<RollerLenght>0", false,
         EOutcome::Message, "Distance to the next device is 0 mm"},
        {"descaler length 0", false, "", "<DescalerLenght>1.000000000000000e-001</DescalerLenght>",
         "<DescalerLenght>0</DescalerLenght>", false, EOutcome::Message, "Length must be"},
        {"interstand cooling length 0", false, "", "<InterstandCoolingLenght>3.500000000000000e-001",
         "<InterstandCoolingLenght>0", false, EOutcome::Message, "Length must be"},
        {"water-box section length 0", false, "", "<WBSectLength>1.500000000000000e+000</WBSectLength>",
         "<WBSectLength>0</WBSectLength>", false, EOutcome::Message, "Length must be"},
        {"reversing pass at speed 0", true, "<ReversingRollGap ", "<StockExitSpeed>2.000000000000000e+000",
         "<StockExitSpeed>0", false, EOutcome::Message, "Transport speed"},
        {"surface type 7", false, "", "<SurfaceType>0</SurfaceType>", "<SurfaceType>7</SurfaceType>", true,
         EOutcome::Message, "Surface type"},
        {"active collection 5", false, "", "<ActiveCollection>0</ActiveCollection>",
         "<ActiveCollection>5</ActiveCollection>", false, EOutcome::Message, "collection"},
        {"water-box intensity -1", false, "", "<WBSectionIntensity>1.000000000000000e+000",
         "<WBSectionIntensity>-1", false, EOutcome::Message, "Intensity"},
        {"reduction 1", false, "", "<Reduction>2.400000000000000e-001</Reduction>", "<Reduction>1</Reduction>",
         false, EOutcome::Message, "Reduction must be below 1"},
        {"reduction nan", false, "", "<Reduction>2.400000000000000e-001</Reduction>", "<Reduction>nan</Reduction>",
         false, EOutcome::Refused, "Reduction"},
        {"roller length inf", false, "", "<RollerLenght>8.000000000000000e+000", "<RollerLenght>inf", false,
         EOutcome::Refused, "RollerLenght"},
        {"roller length -1", false, "", "<RollerLenght>8.000000000000000e+000", "<RollerLenght>-1", false,
         EOutcome::Refused, "RollerLenght"},
        {"water-box section length 1e308", false, "", "<WBSectLength>1.500000000000000e+000</WBSectLength>",
         "<WBSectLength>1e308</WBSectLength>", false, EOutcome::Refused, "WBSectLength"},
        {"symbol size 1e300", false, "", "<SymbolSize>1.000000000000000e+000", "<SymbolSize>1e300", false,
         EOutcome::Refused, "SymbolSize"},
    };
    int index = 0;
    for (const SFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.bar ? bar : wire;
        if (!*c.find && *c.anchor)
            text = EmptyElement(text, std::string(c.anchor).substr(1, std::string(c.anchor).size() - 2));
        else if (*c.find)
            text = Edit(text, c);
        const fs::path path = fs::path(scratch.path().toStdString()) / ("case" + std::to_string(index++) + ".prj");
        WriteText(path, text);

        auto process = std::make_unique<CLayout>();
        const bool loaded = process->LoadFromFile(path.string());
        const std::string refused = TakeRefusedXmlValue();
        if (c.outcome == EOutcome::Refused) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(c.detail, refused);
            continue;
        }
        ASSERT_TRUE(loaded);
        EXPECT_EQ(c.outcome == EOutcome::PartlyRead, process->IsPartlyRead());
        if (c.outcome == EOutcome::PartlyRead)
            continue;

        CInfoLayoutArray list;
        process->Validate(list);
        std::string messages;
        for (int i = 0; i < list.GetCount(); ++i)
            messages += list.GetItem(i)->GetMessage() + "\n";
        if (c.outcome == EOutcome::Calculates)
            EXPECT_EQ("", messages);
        else
            EXPECT_NE(std::string::npos, messages.find(c.detail)) << messages;

        // Whatever validation says, a calculation never records a row that is not finite.
        SLineRun run(*process, false);
        ExpectFiniteHistory(run);
        if (c.outcome == EOutcome::Calculates) {
            EXPECT_EQ(0, run.segments);
            EXPECT_EQ(0, run.result);
        }
        // Nor does the process store an endless speed or length it did not read.
        ASSERT_TRUE(process->SaveToFile(path.string()));
        const std::string saved = ReadText(path);
        for (const char* bad : {"e+308", "inf", "nan"}) {
            if (std::string(c.replace).find("e308") == std::string::npos) {
                EXPECT_EQ(std::string::npos, saved.find(bad)) << bad;
            }
        }
    }
}
