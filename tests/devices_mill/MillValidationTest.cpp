/*
 * Checks what validating stand groups of a continuous mill reports, using one line with seven
 * stands. A case changes the pass values of the seventh stand, validates the whole layout and
 * compares the single item found, or its absence, with the expected message and element. Groove
 * faults are expected on the roll gap with the stand number in the text, while general pass faults
 * are expected on the mill. The last test validates one group directly and counts the items of
 * several faults.
 */
#include "MillFixture.h"

#include "model/InfoLayout.h"
#include "platform/core/Strings.h"

#include <gtest/gtest.h>

using namespace milltest;

namespace {

// Two stands in a mill before, then a mill of a group of three and a group of two: the second
// stand of the second group is stand 7 of the line.
struct NumberedLine : Line {
    // The pointers are filled by the constructor and refer to devices of the layout, so they are
    // valid as long as this line is.
    CMill* mill = nullptr;
    CStandGroup* second = nullptr;
    CStand* seventh = nullptr;

    NumberedLine()
    {
        AddRollerTable(5.0, 1.0);
        CStandGroup* first = AddGroup(*AddMill());
        AddStand(*first);
        AddStand(*first);
        AddRollerTable(5.0, 1.0);
        mill = AddMill();
        CStandGroup* three = AddGroup(*mill);
        for (int i = 0; i < 3; ++i)
            AddStand(*three);
        // Stands 1 and 2 are in the first mill and 3 to 5 in the group of three, so this group
        // holds 6 and 7. A count restarted per mill would give 5, and one restarted per group
        // would give 2.
        second = AddGroup(*mill);
        AddStand(*second);
        seventh = AddStand(*second);
    }
};

// The pass values of a groove computed from the 400/360 mm rolls.
void Groove(CContinuousRollGapTechnology& pass, int shape, double radius, double a = 0.0, double b = 0.0)
{
    // The groove depth follows from the two diameters: (0.40 - 0.36) / 2 = 0.02 m. A case that
    // needs other diameters must overwrite them after this call.
    pass.RollDiaMax = 0.40;
    pass.RollDiaMin = 0.36;
    pass.GrooveRadius = radius;
    pass.GrooveLengthA = a;
    pass.GrooveLengthB = b;
    pass.ShapeType = shape;
    pass.ComputeDiameterFlag = 1;
}

TEST(StandGroupValidationTest, MessagesNameTheStandByItsNumberAlongTheLine)
{
    struct Case {
        const char* what;
        // The lambdas of the table capture nothing, which is what lets them convert to a plain
        // function pointer.
        void (*set)(CContinuousRollGapTechnology&);
        unsigned message; // 0: none
        bool onRollGap;   // else on the mill
    } const cases[] = {
        {"a valid circle", [](CContinuousRollGapTechnology& p) { Groove(p, kGrooveCircle, 0.02); }, 0, false},
        {"circle without groove radius",
         [](CContinuousRollGapTechnology& p) { Groove(p, kGrooveCircle, 0.0); }, 731, true},
        {"circle on a roll without groove bottom",
         [](CContinuousRollGapTechnology& p) {
             Groove(p, kGrooveCircle, 0.02);
             p.RollDiaMin = 0.0;
         },
         732, true},
        {"circle of a radius beyond 10000 m",
         [](CContinuousRollGapTechnology& p) {
             // Half of a groove bottom diameter of 200000 m is 100000 m, well over the limit,
             // although the groove radius itself is a harmless 1 m.
             Groove(p, kGrooveCircle, 1.0);
             p.RollDiaMin = 2e5;
         },
         730, true},
        {"oval without groove radius", [](CContinuousRollGapTechnology& p) { Groove(p, kGrooveOval, 0.0); },
         731, true},
        {"oval shallower than its depth: no radius",
         [](CContinuousRollGapTechnology& p) { Groove(p, kGrooveOval, 0.005); }, 733, true},
        {"box without length B", [](CContinuousRollGapTechnology& p) { Groove(p, kGrooveBox, 0, 0.02, 0.0); },
         734, true},
        {"box with equal lengths",
         [](CContinuousRollGapTechnology& p) { Groove(p, kGrooveBox, 0, 0.02, 0.02); }, 738, true},
        {"box on a roll without groove bottom",
         [](CContinuousRollGapTechnology& p) {
             Groove(p, kGrooveBox, 0, 0.02, 0.03);
             p.RollDiaMin = 0.0;
         },
         732, true},
        {"box with equal roll diameters",
         [](CContinuousRollGapTechnology& p) {
             // With both diameters at 0.40 m the groove has no depth. The lengths 0.02 and 0.03
             // stay in valid order, so the diameters are the one fault to report.
             Groove(p, kGrooveBox, 0, 0.02, 0.03);
             p.RollDiaMin = p.RollDiaMax;
         },
         735, true},
        {"box of a negative radius",
         [](CContinuousRollGapTechnology& p) { Groove(p, kGrooveBox, 0, -0.6, 0.03); }, 736, true},
        {"a valid box", [](CContinuousRollGapTechnology& p) { Groove(p, kGrooveBox, 0, 0.02, 0.03); }, 0,
         false},
        {"unknown shape: not checked", [](CContinuousRollGapTechnology& p) { Groove(p, 3, 0.0); }, 0, false},
        {"no working diameter", [](CContinuousRollGapTechnology& p) { p.RollDia = 0.0; }, 964, false},
        {"no reduction", [](CContinuousRollGapTechnology& p) { p.Reduction = 0.0; }, 737, false},
        {"no exit speed, also when idle",
         [](CContinuousRollGapTechnology& p) {
             // The exit speed is checked whether or not the pass rolls: the switch is off here and
             // the message is still expected.
             p.StockExitSpeed = 0.0;
             p.RollGapSwitch = 0;
         },
         967, false},
        {"an idle pass is not checked further",
         [](CContinuousRollGapTechnology& p) {
             // The reduction and the working diameter would each give a message in a rolling pass.
             // With the switch off and the exit speed left valid, neither does.
             p.RollGapSwitch = 0;
             p.Reduction = 0.0;
             p.RollDia = 0.0;
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new line per case keeps the changes of one case out of the next.
        NumberedLine line;
        c.set(Line::Pass(line.seventh));
        CInfoLayoutArray list;
        line.layout->Validate(list);
        if (c.message == 0) {
            EXPECT_EQ(0, list.GetCount());
            continue;
        }
        // The count covers the whole layout, so it also shows that the six untouched stands report
        // nothing.
        ASSERT_EQ(1, list.GetCount());
        const CInfoLayoutBase* item = list.GetItem(0);
        EXPECT_EQ(kInfoError, item->GetKind());
        EXPECT_NE(nullptr, plat::DynamicDowncast<CTechnologyInfo>(item));
        if (c.onRollGap) {
            EXPECT_EQ(line.seventh->FindRollGap(), item->GetElement());
            const std::string format = plat::LoadString(c.message);
            const std::size_t at = format.find("%d");
            // The test has to stop here if the placeholder is absent: at + 2 would wrap round to 1
            // and the expected text would be built from the wrong pieces.
            ASSERT_NE(std::string::npos, at);
            EXPECT_EQ(format.substr(0, at) + "7" + format.substr(at + 2), item->GetMessage());
        } else {
            EXPECT_EQ(line.mill, item->GetElement());
            EXPECT_EQ(plat::LoadString(c.message), item->GetMessage());
        }
        // The comparison above takes its text from the string table. These two messages are also
        // compared with literal text, which fixes their wording.
        if (c.message == 738) {
            EXPECT_EQ("Groove length A is greater or equal B one (Stand 7)!", item->GetMessage());
        }
        if (c.message == 735) {
            EXPECT_EQ("Minimum radius of work roll is greater or equal maximum one (Stand 7)!",
                      item->GetMessage());
        }
    }
}

TEST(StandGroupValidationTest, EveryFailingStandAddsItsItem)
{
    NumberedLine line;
    for (int i = 0; i < line.second->GetChildCount(); ++i) {
        CContinuousRollGapTechnology& pass = Line::Pass(static_cast<CStand*>(line.second->GetChild(i)));
        // Both values are faults of their own, so one stand gives two items and the two stands of
        // the group give four. Neither the first fault nor the first stand ends the check.
        pass.Reduction = 0.0;
        pass.StockExitSpeed = 0.0;
    }
    CInfoLayoutArray list;
    line.second->Validate(list);
    EXPECT_EQ(4, list.GetCount());
}

} // namespace
