// The calculation run: the progress budgets of each mode, the progress dialog driven by its control
// ids (Cancel, Escape and the close box only ask the worker to stop; a position past the range shows a
// full bar), a cancel in the middle of the passes and the run after it, the messages of the result
// codes, and processes the run must refuse with their message.

#include "ProcessTestSupport.h"

#include "process/ui/DialogProgress.h"

#include "platform/core/Strings.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace proctest;

namespace {

// Watches for the progress dialog to show and lets the test act on it: the dialog and, each time
// the worker's step reaches the bar, the bar's value.
class ProgressWatcher : public QObject {
public:
    explicit ProgressWatcher(std::function<void(CDialogProgress&, int)> onStep) : m_onStep(std::move(onStep))
    {
        qApp->installEventFilter(this);
    }
    ~ProgressWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = dynamic_cast<CDialogProgress*>(object);
            if (dialog && dialog->GetTemplateId() == 316) {
                ++shown;
                cancelVisible = dialog->Control(IDCANCEL)->isVisible();
                auto* bar = dialog->ControlAs<QProgressBar>(CDialogProgress::kProgressBarId);
                QObject::disconnect(m_connection);
                m_connection = QObject::connect(bar, &QProgressBar::valueChanged,
                                                [this, dialog](int value) { m_onStep(*dialog, value); });
            }
        }
        return false;
    }

    int shown = 0;
    bool cancelVisible = false;

private:
    std::function<void(CDialogProgress&, int)> m_onStep;
    QMetaObject::Connection m_connection;
};

} // namespace

TEST(CalculationRunTest, ProgressBudgetsOfTheModes)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(6), folder.Projects(), "Budget");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));
    RecordingProgress& progress = RecordProgress(doc);

    struct Case {
        int mode;
        std::vector<int> steps;
        bool cancel;
    };
    // Six passes: 540 / 6 per pass, then the final metallurgy (no correction is on, so the second
    // run adds no pass steps); sixteen nodes in the distribution: 540 / 16 and 340 / 16 per node.
    std::vector<int> properties(6, 90);
    properties.push_back(340);
    std::vector<int> distribution(16, 33);
    distribution.insert(distribution.end(), 16, 21);
    const Case cases[] = {
        {kModeTemperaturesOnly, {330, 520, 150}, false},
        {kModeProperties, properties, true},
        {kModeDistribution, distribution, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        boxes.Clear();
        ASSERT_TRUE(RunMode(doc, c.mode)) << doc.GetCalculationErrorText();
        EXPECT_EQ(c.steps, progress.Steps());
        EXPECT_EQ(1000, progress.range);
        EXPECT_EQ(c.cancel, progress.showCancel);
        EXPECT_EQ(&doc, progress.owner);
        EXPECT_EQ(0, progress.GetPosition()); // the close puts the position back
        EXPECT_EQ(calc::kOk, doc.GetErrorCode());
        EXPECT_TRUE(doc.IsFinished());
    }
    // No run asks anything on its way; each ends with its windows.
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    EXPECT_EQ(3, progress.runs);
}

TEST(CalculationRunTest, ModeChangedDuringARunDoesNotReachTheWorker)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(6), folder.Projects(), "Fixed");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));
    // The setting changes at the first step of the run; the worker keeps computing the mode it
    // started with, on that mode's stock.
    bool changed = false;
    ProgressWatcher watcher([&](CDialogProgress&, int value) {
        if (value > 0 && !changed) {
            changed = true;
            CZorDoc::SetCalculationMode(kModeDistribution);
            EXPECT_EQ(kModeTemperaturesOnly, doc.GetModeOfRun());
        }
    });
    ASSERT_TRUE(RunMode(doc, kModeTemperaturesOnly)) << doc.GetCalculationErrorText();
    EXPECT_TRUE(changed);
    EXPECT_EQ(calc::kOk, doc.GetErrorCode());
    EXPECT_GT(doc.GetStock(kModeTemperaturesOnly)->GetMeasuringDevice()->GetTimeCount(), 0);
    EXPECT_EQ(0, doc.GetStock(kModeDistribution)->GetMeasuringDevice()->GetTimeCount());
    // Once the run is over the document follows the setting again.
    EXPECT_EQ(kModeDistribution, doc.GetModeOfRun());
}

TEST(CalculationRunTest, ProgressDialogControlsOnlyAskTheWorkerToStop)
{
    CZorDoc doc;
    CDialogProgress dialog;
    dialog.SetOwner(&doc);
    dialog.SetRange(1000);
    dialog.SetShowCancel(true);
    bool checked = false;
    const int result = dialog.DoModal([&] {
        EXPECT_TRUE(dialog.HasWindow());
        QTimer::singleShot(0, &dialog, [&] {
            auto* bar = dialog.ControlAs<QProgressBar>(1006);
            auto* cancel = dialog.ControlAs<QPushButton>(IDCANCEL);
            ASSERT_NE(nullptr, bar);
            ASSERT_NE(nullptr, cancel);
            EXPECT_EQ("Calculation is in progress ...", dialog.windowTitle().toStdString());
            EXPECT_EQ(1000, bar->maximum());
            EXPECT_TRUE(cancel->isVisible());

            // Escape, the close box and Cancel: each sets state 4 and the dialog stays up.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &escape);
            EXPECT_EQ(4, doc.GetCalculationState());
            EXPECT_TRUE(dialog.isVisible());
            doc.SetCalculationState(0);
            dialog.close();
            EXPECT_EQ(4, doc.GetCalculationState());
            EXPECT_TRUE(dialog.isVisible());
            doc.SetCalculationState(0);
            cancel->click();
            EXPECT_EQ(4, doc.GetCalculationState());
            EXPECT_TRUE(dialog.isVisible());

            // Steps move the bar; a position past the range shows a full bar.
            dialog.Step(400);
            EXPECT_EQ(400, bar->value());
            dialog.Step(1100);
            EXPECT_EQ(1500, dialog.GetPosition());
            EXPECT_EQ(1000, bar->value());
            checked = true;
            dialog.Close();
        });
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(0, dialog.GetPosition());
    EXPECT_FALSE(dialog.HasWindow());
    // Without a window the worker's steps and close do nothing.
    dialog.Step(10);
    dialog.Close();
    EXPECT_EQ(0, dialog.GetPosition());

    // Only the low 16 bits of the range reach the bar; Cancel hidden for temperatures only.
    dialog.SetRange(0x10000 + 500);
    dialog.SetShowCancel(false);
    dialog.DoModal([&] {
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(500, dialog.ControlAs<QProgressBar>(1006)->maximum());
            EXPECT_FALSE(dialog.Control(IDCANCEL)->isVisible());
            dialog.Close();
        });
    });
}

TEST(CalculationRunTest, CancelDuringThePassesEndsWith634AndTheNextRunSucceeds)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    const std::string path = SaveProcess(*MakeBarProcess(6), folder.Projects(), "Cancelled");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));

    // The first step on the bar is the first pass: Cancel (id 2) is pressed then.
    int clicks = 0;
    ProgressWatcher watcher([&](CDialogProgress& dialog, int value) {
        if (value > 0 && clicks == 0) {
            ++clicks;
            dialog.ControlAs<QPushButton>(IDCANCEL)->click();
        }
    });
    CZorDoc::SetCalculationMode(kModeProperties);
    ASSERT_TRUE(doc.RunPropertiesWizard());
    boxes.Clear();
    doc.OnComputeProperties();
    EXPECT_EQ(1, watcher.shown);
    EXPECT_TRUE(watcher.cancelVisible);
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(calc::kCancelled, doc.GetErrorCode());
    EXPECT_FALSE(doc.IsFinished());
    ASSERT_EQ(1u, boxes.Shown().size());
    EXPECT_EQ(plat::LoadString(634), boxes.Texts()[0]);
    // The history of the stopped run stays until the next run resets it.
    const CMeasuringDevice* device = doc.GetStock()->GetMeasuringDevice();
    EXPECT_GT(device->GetTimeCount(), 0);
    EXPECT_EQ(6, device->GetPassRecordCount());

    // The next run goes through; its Cancel is not pressed.
    clicks = 1;
    boxes.Clear();
    EXPECT_TRUE(RunMode(doc, kModeProperties)) << doc.GetCalculationErrorText();
    EXPECT_EQ(2, watcher.shown);
    EXPECT_EQ(calc::kOk, doc.GetErrorCode());
    EXPECT_GT(doc.GetNodeResults()[kNodeRm][0], 0.0);

    // Temperatures only: the dialog comes up without Cancel.
    EXPECT_TRUE(RunMode(doc, kModeTemperaturesOnly));
    EXPECT_EQ(3, watcher.shown);
    EXPECT_FALSE(watcher.cancelVisible);
}

TEST(CalculationRunTest, MessagesOfTheResultCodes)
{
    CZorDoc doc;
    plat::MessageBoxRecorder boxes;
    // Code 1 says what the stock found.
    const std::pair<int, unsigned> stockCodes[] = {{21, 1052}, {22, 389}, {24, 1243}, {23, 546}, {20, 546}};
    for (const auto& [stockCode, id] : stockCodes)
        EXPECT_EQ(plat::LoadString(id), GetLayoutStepMessage(stockCode, "")) << stockCode;
    EXPECT_EQ("SAE 0 has none", GetLayoutStepMessage(kStockNoProperties, "SAE 0 has none"));
    EXPECT_EQ(plat::LoadString(546), GetLayoutStepMessage(kStockNoProperties, ""));

    // Codes 2 to 17 by their strings; -1, 0 and unknown codes say nothing.
    const std::pair<int, unsigned> codes[] = {{2, 1216},  {3, 554},   {4, 634},   {5, 727},   {6, 1204},
                                              {7, 1205},  {8, 1206},  {9, 1207},  {10, 1208}, {11, 1209},
                                              {12, 1210}, {13, 1211}, {14, 1212}, {15, 1213}, {16, 1214},
                                              {17, 1215}, {-1, 0},    {0, 0},     {18, 0},    {-7, 0}};
    for (const auto& [code, id] : codes) {
        CZorDocTestAccess::SetErrorCode(doc, code);
        boxes.Clear();
        doc.ShowCalculationError();
        if (id == 0) {
            EXPECT_TRUE(boxes.Shown().empty()) << code;
            continue;
        }
        ASSERT_EQ(1u, boxes.Shown().size()) << code;
        EXPECT_EQ(plat::LoadString(id), boxes.Texts()[0]) << code;
        EXPECT_EQ(unsigned(MB_OK), boxes.Shown()[0].flags & 0xF) << code;
    }
    // Codes 7 and 12 share a text from different strings.
    EXPECT_EQ(plat::LoadString(1205), plat::LoadString(1210));
    EXPECT_EQ("Calculation has been interrupted - Technology with no active Stand detected !",
              plat::LoadString(727));
}

TEST(CalculationRunTest, ProcessesTheRunRefusesOrEndsEarly)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    // The wizard's stand-in without the validation, so a process the validation would stop reaches
    // the run.
    const CalculationWizard unchecked = [](CZorDoc& doc, int mode) {
        doc.GetStock(mode)->SetSettings(doc.GetStockSettings(mode));
        return true;
    };
    struct Case {
        const char* name;
        int steelType; // 0: as built
        bool allStandsOff;
        bool validate; // through the wizard's validation
        int mode;
        int code;         // the result code of the run
        std::string text; // part of the message shown (empty: none)
        int history;      // the layout steps ran (1), nothing ran (0), either (-1)
    };
    const Case cases[] = {
        // Every stand switched off: the layout steps run, then 727.
        {"no active stand", 0, true, false, kModeProperties, calc::kNoActiveStand, plat::LoadString(727), 1},
        // A material type without thermophysical properties: the stock names it and stops.
        {"no properties", 106, false, false, kModeProperties, calc::kLayoutStepFailed,
         "no thermophysical properties", -1},
        {"no properties, temperatures only", 106, false, false, kModeTemperaturesOnly,
         calc::kLayoutStepFailed, "no thermophysical properties", -1},
        // The validation of the wizard refuses it first, with its own text, and nothing runs.
        {"refused by the validation", 106, false, true, kModeProperties, calc::kNoRun, plat::LoadString(215),
         0},
        // A material without a transformation model: temperatures and rolling, no final
        // properties, no error.
        {"model type -1", 105, false, false, kModeProperties, calc::kOk, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCalculationWizard(c.validate ? CalculationWizard() : unchecked);
        auto layout = MakeBarProcess(3, c.allStandsOff ? std::vector<int>{0, 1, 2} : std::vector<int>{});
        if (c.steelType != 0)
            layout->GetSteelRecord()->SkupinaOceli = c.steelType;
        const std::string path = SaveProcess(*layout, folder.Projects(), "Refused");
        CZorDoc doc;
        ASSERT_TRUE(OpenProcess(doc, path));
        ASSERT_TRUE(doc.DoSave(path, true));
        const std::string bytes = ReadBytes(path);
        CZorDoc::SetCalculationMode(c.mode);
        boxes.Clear();
        if (c.mode == kModeProperties)
            doc.OnComputeProperties();
        else
            doc.OnComputeTemperaturesOnly();
        EXPECT_EQ(c.code, doc.GetErrorCode());
        EXPECT_EQ(c.code == calc::kOk, doc.IsFinished() != 0);
        if (c.text.empty()) {
            EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
        } else {
            ASSERT_EQ(1u, boxes.Shown().size());
            EXPECT_NE(std::string::npos, boxes.Texts()[0].find(c.text)) << boxes.Texts()[0];
        }
        if (c.history >= 0) {
            EXPECT_EQ(c.history == 1, doc.GetStock()->GetMeasuringDevice()->GetTimeCount() > 0);
        }
        if (c.code == calc::kOk) {
            // No final structure: the node results stay zero.
            for (const auto& row : doc.GetNodeResults())
                EXPECT_EQ(0.0, row[0]);
            EXPECT_EQ(3, doc.GetStock()->GetMeasuringDevice()->GetPassRecordCount());
        }
        // Nothing lost: the file is as it was and the process saves the same bytes.
        EXPECT_TRUE(bytes == ReadBytes(path)) << "the process file changed";
        EXPECT_FALSE(doc.IsModified());
        ASSERT_TRUE(doc.DoSave(path, true));
        EXPECT_TRUE(bytes == ReadBytes(path)) << "the process saves other bytes";
    }
    SetCalculationWizard(nullptr);
}
