// Dialogs on plat::DialogBase: controls by id, data exchange with the platform's messages, OK,
// Cancel and Escape, button commands, a worker that steps and closes a dialog, control anchoring.

#include "platform/ui/DialogBase.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/OneLineEdit.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr unsigned IDC_COUNT = 1001;
constexpr unsigned IDC_LENGTH = 1002;
constexpr unsigned IDC_NAME = 1003;
constexpr unsigned IDC_COOLED = 1004;
constexpr unsigned IDC_KIND = 1005;
constexpr unsigned IDC_RESET = 1006;

// A dialog with a count (0..100), a length (> 0, at most 1000), a name (at most 8 characters), a
// check box and a combo box.
class ValuesDialog : public plat::DialogBase {
public:
    ValuesDialog() : plat::DialogBase(145)
    {
        auto* layout = new QVBoxLayout(this);
        for (unsigned id : {IDC_COUNT, IDC_LENGTH, IDC_NAME})
            layout->addWidget(AddControl(id, new QLineEdit(this)));
        layout->addWidget(AddControl(IDC_COOLED, new QCheckBox("Cooled", this)));
        auto* kind = AddControl(IDC_KIND, new QComboBox(this));
        kind->addItems({"round", "square", "rectangle"});
        layout->addWidget(kind);
        layout->addWidget(AddControl(IDC_RESET, new QPushButton("Reset", this)));
        AddOkCancelButtons();
        OnCommand(IDC_RESET, [this] { SetDlgItemText(IDC_NAME, ""); });
    }
    void DoDataExchange(plat::DataExchange& dx) override
    {
        plat::DDX_Text(dx, IDC_COUNT, count);
        plat::DDV_MinMaxInt(dx, count, 0, 100);
        plat::DDX_Text(dx, IDC_LENGTH, length);
        DDV_GreaterThan(dx, IDC_LENGTH, length, 0.0, 534);
        plat::DDV_MinMaxDouble(dx, length, -1.0, 1000.0);
        plat::DDX_Text(dx, IDC_NAME, name);
        plat::DDV_MaxChars(dx, name, 8);
        plat::DDX_Check(dx, IDC_COOLED, cooled);
        plat::DDX_CBIndex(dx, IDC_KIND, kind);
    }

    int count = 12;
    double length = 2.5;
    std::string name = "Stand1";
    bool cooled = true;
    int kind = 1;
};

TEST(DialogBase, ControlsByIdAreLoadedFromTheMembers)
{
    ValuesDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_COUNT), "12");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_LENGTH), "2.5");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_NAME), "Stand1");
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_COOLED), 1);
    EXPECT_EQ(dialog.ControlAs<QComboBox>(IDC_KIND)->currentIndex(), 1);
    EXPECT_EQ(plat::CharacterLimit(dialog.ControlAs<QLineEdit>(IDC_NAME)), 8);
    EXPECT_EQ(dialog.ControlId(dialog.Control(IDC_LENGTH)), IDC_LENGTH);
    EXPECT_EQ(dialog.Control(4711), nullptr);
    EXPECT_EQ(plat::FindControl(&dialog, IDOK), dialog.Control(IDOK));
    // A button with its own id runs its command.
    QTest::mouseClick(dialog.Control(IDC_RESET), Qt::LeftButton);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_NAME), "");
}

TEST(DialogBase, OkSavesValidValuesAndRefusesOthersWithThePlatformsMessages)
{
    struct Case {
        const char* count;
        const char* length;
        const char* name;
        const char* message; // null: accepted
        unsigned focus;
    } const cases[] = {
        {" 42 ", "0.125", "Loop", nullptr, 0},
        {"-0", "1e2", "", nullptr, 0},
        {"12x", "2", "a", "Please enter an integer.", IDC_COUNT},
        {"", "2", "a", "Please enter an integer.", IDC_COUNT},
        {"99999999999", "2", "a", "Please enter an integer.", IDC_COUNT},
        {"101", "2", "a", "Please enter an integer between 0 and 100.", IDC_COUNT},
        {"5", "abc", "a", "Please enter a number !", IDC_LENGTH},
        {"5", "2,5", "a", "Please enter a number !", IDC_LENGTH},
        {"5", "inf", "a", "Please enter a number !", IDC_LENGTH},
        {"5", "nan", "a", "Please enter a number !", IDC_LENGTH},
        {"5", "0", "a", "Enter number greater than 0 !", IDC_LENGTH},
        {"5", "-0.5", "a", "Enter number greater than 0 !", IDC_LENGTH},
        {"5", "1000.5", "a", "Please enter a number between -1 and 1000.", IDC_LENGTH},
        {"5", "3", "Stand 1234", "Please enter no more than 8 characters.", IDC_NAME},
        {"5", "3", "Válcovna", nullptr, 0}, // eight characters, more bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " | " << c.length << " | " << c.name);
        ValuesDialog dialog;
        dialog.Create();
        plat::LimitCharacters(dialog.ControlAs<QLineEdit>(IDC_NAME), 100); // let a long name reach the check
        dialog.SetDlgItemText(IDC_COUNT, c.count);
        dialog.SetDlgItemText(IDC_LENGTH, c.length);
        dialog.SetDlgItemText(IDC_NAME, c.name);
        dialog.CheckDlgButton(IDC_COOLED, 0);
        plat::MessageBoxRecorder boxes;
        QTest::mouseClick(dialog.Control(IDOK), Qt::LeftButton);
        if (!c.message) {
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_EQ(dialog.GetResult(), IDOK);
            EXPECT_FALSE(dialog.cooled);
            continue;
        }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, c.message);
        EXPECT_EQ(boxes.Shown()[0].flags, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(dialog.GetResult(), 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget() == dialog.Control(c.focus) ||
                      dialog.focusWidget() == dialog.Control(c.focus),
                  true);
        EXPECT_TRUE(dialog.cooled); // the exchange stopped before the check box
    }
}

// The name's edit takes eight characters as the check counts them, whatever they take in UTF-16: a
// text put in past the limit is cut where it went in, before a whole character with its marks,
// never inside an emoji, and OK keeps what the edit shows.
TEST(DialogBase, AnEditsLimitKeepsWholeCharacters)
{
    const std::string fire = "\U0001F525";
    const std::string accent = "e\u0301";
    struct Case {
        const char* what;
        std::string before; // the edit's text, the cursor at its end unless `at`
        int at;
        std::string pasted;
        std::string kept;
    } const cases[] = {
        {"an emoji as the eighth character", "", -1, "ABCDEFG" + fire + "Z", "ABCDEFG" + fire},
        {"an emoji past the eighth", "", -1, "ABCDEFGH" + fire, "ABCDEFGH"},
        {"a letter and its mark past the eighth", "", -1, "ABCDEFG" + accent + "X", "ABCDEFG"},
        {"an emoji into a full edit", "ABCDEFGH", 2, fire, "ABCDEFGH"},
        {"the start of a paste where it fits", "AB", -1, "CDE" + fire + "XYZ", "ABCDE" + fire + "XY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ValuesDialog dialog;
        dialog.Create();
        auto* edit = dialog.ControlAs<QLineEdit>(IDC_NAME);
        edit->setText(QString::fromStdString(c.before));
        if (c.at >= 0)
            edit->setCursorPosition(c.at);
        edit->insert(QString::fromStdString(c.pasted));
        EXPECT_EQ(edit->text().toStdString(), c.kept);
        QTest::mouseClick(dialog.Control(IDOK), Qt::LeftButton);
        EXPECT_EQ(dialog.GetResult(), IDOK);
        EXPECT_EQ(dialog.name, c.kept);
    }
}

TEST(DialogBase, NumbersInTheUsersSeparatorWhileTheDialogRuns)
{
    plat::ScopedUserLocale german(QLocale(QLocale::German, QLocale::Germany));
    CLocaleGuard guard("", "English");
    ValuesDialog dialog;
    dialog.length = 0.1;
    dialog.Create();
    EXPECT_EQ(dialog.GetDlgItemText(IDC_LENGTH), "0,1");
    plat::MessageBoxRecorder boxes;
    dialog.SetDlgItemText(IDC_LENGTH, "2.5");
    EXPECT_FALSE(dialog.UpdateData(true));
    dialog.SetDlgItemText(IDC_LENGTH, "1000,5");
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Please enter a number !",
                                                       "Please enter a number between -1 and 1000."}));
    dialog.SetDlgItemText(IDC_LENGTH, " 7,25\t");
    EXPECT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.length, 7.25);
}

TEST(DialogBase, CancelEscapeAndTheHooks)
{
    struct Case {
        const char* how;
        int result;
    } const cases[] = {{"cancel button", IDCANCEL}, {"escape", IDCANCEL}, {"enter", IDOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ValuesDialog dialog;
        dialog.Create();
        dialog.SetDlgItemText(IDC_COUNT, "77");
        if (std::string(c.how) == "cancel button")
            QTest::mouseClick(dialog.Control(IDCANCEL), Qt::LeftButton);
        else
            QTest::keyClick(&dialog, std::string(c.how) == "escape" ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_EQ(dialog.GetResult(), c.result);
        EXPECT_EQ(dialog.count, c.result == IDOK ? 77 : 12); // Cancel keeps the members
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(DialogBase, WindowTextReplacement)
{
    QWidget window;
    window.setWindowTitle("Mill Layout - STAND");
    ReplaceInWindowText(&window, "STAND", "STAND 3");
    EXPECT_EQ(window.windowTitle().toStdString(), "Mill Layout - STAND 3");
    QLabel label("a-b-a");
    ReplaceInWindowText(&label, "a", "aa");
    EXPECT_EQ(label.text().toStdString(), "aa-b-aa");
}

// Lines typed into a multi-line edit (Enter between them), or set from a stored description, come
// back as lines ending in a carriage return and line feed, the form descriptions are kept in.
TEST(DialogBase, MultiLineEditsKeepTheirLines)
{
    const struct {
        const char* set;  // SetWindowText, or nullptr: typed
        const char* shown; // the edit's own text
        const char* read;  // GetWindowText
    } cases[] = {
        {nullptr, "line one\nline two", "line one\r\nline two"},
        {"line one\r\nline two", "line one\nline two", "line one\r\nline two"},
        {"lone\rreturn", "lone\nreturn", "lone\r\nreturn"},
        {"lone\nfeed", "lone\nfeed", "lone\r\nfeed"},
        {"\r\n\r\n", "\n\n", "\r\n\r\n"},
        {"one line", "one line", "one line"},
    };
    for (const auto& c : cases) {
        QPlainTextEdit plain;
        QTextEdit rich;
        for (QWidget* edit : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&rich)}) {
            if (c.set) {
                plat::SetWindowText(edit, c.set);
            } else {
                edit->setFocus();
                QTest::keyClicks(edit, "line one");
                QTest::keyClick(edit, Qt::Key_Return);
                QTest::keyClicks(edit, "line two");
            }
            const QString shown = edit == &plain ? plain.toPlainText() : rich.toPlainText();
            EXPECT_EQ(shown.toStdString(), c.shown) << (c.set ? c.set : "typed");
            EXPECT_EQ(plat::GetWindowText(edit), c.read) << (c.set ? c.set : "typed");
        }
    }
    // A pasted log of many lines comes back whole.
    std::string log;
    for (int i = 0; i < 5000; ++i)
        log += "line " + std::to_string(i) + (i % 7 ? "\r\n" : "\n");
    std::string read;
    for (std::size_t at = 0; at < log.size(); ++at) {
        if (log[at] == '\n' && (at == 0 || log[at - 1] != '\r'))
            read += '\r';
        read += log[at];
    }
    QPlainTextEdit edit;
    plat::SetWindowText(&edit, log);
    EXPECT_EQ(plat::GetWindowText(&edit), read);
}

// A progress dialog run modally while a worker steps it (waiting each time) and finally closes it.
class ProgressDialog : public plat::DialogBase {
public:
    ProgressDialog() : plat::DialogBase(316)
    {
        OnCommand(32778, [this] {
            stepThreads.push_back(QThread::currentThread());
            ++steps;
        });
        OnCommand(4, [this] { EndDialog(IDOK); });
    }
    std::vector<QThread*> stepThreads;
    int steps = 0;
};

TEST(DialogBase, WorkerStepsAndClosesTheModalDialog)
{
    ProgressDialog dialog;
    std::vector<int> seenByWorker;
    std::thread worker;
    QTimer::singleShot(0, &dialog, [&] {
        worker = std::thread([&] {
            for (int i = 0; i < 3; ++i) {
                dialog.SendCommand(32778); // returns once the dialog has taken the step
                seenByWorker.push_back(dialog.steps);
            }
            dialog.PostCommand(4);
        });
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    worker.join();
    EXPECT_EQ(seenByWorker, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dialog.stepThreads, std::vector<QThread*>(3, QApplication::instance()->thread()));
}

// A worker that ends the dialog while something looking at it before its modal loop (the gallery's
// picture, a test seam) runs the event loop: DoModal returns the worker's result instead of waiting.
TEST(DialogBase, AWorkerThatEndsTheDialogBeforeItsLoopIsHeard)
{
    ProgressDialog dialog;
    std::thread worker;
    const plat::DialogBase::ModalObserver previous =
        plat::DialogBase::SetModalObserver([&](plat::DialogBase&) -> std::optional<int> {
            worker = std::thread([&] { dialog.PostCommand(4); });
            worker.join();
            QCoreApplication::processEvents();
            return std::nullopt;
        });
    QTimer::singleShot(2000, &dialog, [&] { dialog.EndDialog(IDCANCEL); }); // never hang the suite
    EXPECT_EQ(dialog.DoModal(), IDOK);
    plat::DialogBase::SetModalObserver(previous);
}

// Controls anchored to a 400 x 300 dialog that grows to 500 x 360.
TEST(Anchors, ControlsFollowTheEdgesTheyAreAnchoredTo)
{
    struct Case {
        unsigned flags;
        QRect before;
        QRect after;
    } const cases[] = {
        {0x55, QRect(10, 10, 380, 250), QRect(10, 10, 480, 310)}, // stretches both ways
        {0x15, QRect(10, 10, 380, 20), QRect(10, 10, 480, 20)},   // stretches horizontally
        {0x42, QRect(120, 270, 80, 20), QRect(170, 330, 80, 20)}, // OK: centred group, stays at the bottom
        {0x41, QRect(10, 270, 80, 20), QRect(10, 330, 80, 20)},   // bottom-left
        {0x50, QRect(310, 270, 80, 20), QRect(410, 330, 80, 20)}, // bottom-right corner
        {0x06, QRect(190, 40, 20, 20), QRect(240, 40, 20, 20)},   // follows the centre, top fixed
        {0x10, QRect(310, 40, 50, 20), QRect(410, 40, 50, 20)},   // moves with the right edge
        {0x11, QRect(310, 40, 50, 20), QRect(310, 40, 150, 20)},  // stretches to the right edge
        {0x05, QRect(30, 40, 50, 20), QRect(30, 40, 50, 20)},     // fixed
        {0x00, QRect(30, 40, 50, 20), QRect(30, 40, 50, 20)},     // no rule: never moves
        {0x03, QRect(190, 40, 20, 20), QRect(240, 40, 20, 20)},   // both left bits: the centre wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        plat::DialogBase dialog;
        dialog.resize(400, 300);
        auto* control = dialog.AddControl(2000, new QWidget(&dialog));
        control->setGeometry(c.before);
        TAnchors anchors;
        ASSERT_TRUE(anchors.AddAnchor(&dialog, 2000, c.flags));
        EXPECT_EQ(anchors.Owner(), &dialog);
        dialog.resize(500, 360);
        EXPECT_TRUE(anchors.ResizeControls());
        EXPECT_EQ(control->geometry(), c.after);
    }
}

TEST(Anchors, ControlsOfAnotherParentAndInvalidControls)
{
    plat::DialogBase dialog;
    dialog.resize(400, 300);
    auto* group = new QWidget(&dialog);
    group->setGeometry(0, 0, 200, 200);
    auto* inner = new QWidget(group);
    inner->setGeometry(10, 10, 50, 20);
    auto* outer = new QWidget(&dialog);
    outer->setGeometry(10, 250, 50, 20);
    TAnchors anchors;
    EXPECT_FALSE(anchors.ResizeControls()); // nothing anchored yet
    EXPECT_FALSE(anchors.AddAnchor(nullptr, 0x55));
    EXPECT_FALSE(anchors.AddAnchor(&dialog, 4711, 0x55)); // no such control
    EXPECT_TRUE(anchors.AddAnchor(outer, 0x41));
    EXPECT_TRUE(anchors.AddAnchor(inner, 0x55)); // kept, but its parent is not the owner
    EXPECT_EQ(anchors.Count(), 2u);
    dialog.resize(500, 360);
    EXPECT_TRUE(anchors.ResizeControls());
    EXPECT_EQ(outer->geometry(), QRect(10, 310, 50, 20));
    EXPECT_EQ(inner->geometry(), QRect(10, 10, 50, 20));
    delete outer; // a destroyed control is skipped
    EXPECT_TRUE(anchors.ResizeControls());
}

} // namespace
