// The correction sheet in a properties run of the shipped wire-rod process: "Cancel calculations"
// cancels the run and leaves the corrections; "Continue >>" with predefined structure shares
// finishes the run, and the shares stay with the process through Save and reopen; a predefined
// grain size on the diagram page changes the properties computed and is kept likewise.

#include "tests/common/ModalScript.h"
#include "tests/process/ProcessTestSupport.h"

#include "materials/IraRecord.h"
#include "metallurgy/ui/CorrectionSheet.h"
#include "metallurgy/ui/DiagramEditPage.h"

using namespace proctest;
using testsupport::ModalScript;

namespace {

// Keeps the correction sheet installed for the lifetime of the object and removes it in the
// destructor, so a later test does not inherit it.
class SheetScope {
public:
    SheetScope() { InstallCorrectionSheet(); }
    ~SheetScope() { SetCorrectionSheet(nullptr); }
};

// A copy of the shipped wire-rod process, opened with the sheet installed and the austenite
// warning answered.
struct WireProcess {
    // The members are initialised before this body runs, so the scratch folder and the path in
    // copy are ready for the file to be copied.
    WireProcess()
    {
        // Answers the warning with IDOK at once, so the run goes on without a dialog that the
        // scripts do not expect.
        SetAusteniteWarning([](CZorDoc&, const C2DPointArray&, const std::string&) { return IDOK; });
        fs::copy_file(RepositoryData() / "Projects" / "WireRodMill_WIRE.prj", copy);
    }
    ~WireProcess() { SetAusteniteWarning(nullptr); }
    // Opening is kept out of the constructor so that a test can stop with ASSERT_TRUE when it
    // fails.
    bool Open()
    {
        if (!OpenProcess(doc, copy.string()))
            return false;
        RecordProgress(doc); // no modal progress window: the sheet is the one dialog the run shows
        return true;
    }

    // The order of the members matters: copy is built from folder, and doc comes last so that it
    // is destroyed first, while the sheet, the windows and the holders still exist.
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    HolderScope holders;
    RecordingWindows windows;
    SheetScope sheet;
    fs::path copy = folder.Projects() / "WireRodMill_WIRE.prj";
    CZorDoc doc;
};

TEST(CorrectionSheetRunTest, CancelCancelsTheRunAndContinueKeepsTheShares)
{
    WireProcess process;
    ASSERT_TRUE(process.Open());
    CZorDoc& doc = process.doc;
    const fs::path& copy = process.copy;
    // Looks the corrections up at each call instead of keeping a reference from before the run, so
    // the checks read what the layout holds afterwards.
    auto corrections = [&doc]() -> CMetCorrections& {
        return doc.GetLayout()->GetLayoutTechnology()->GetIraRecord().GetMetCorrections();
    };
    // A copy by value, needed as the state to compare with once the cancelled run is over.
    const CIraDbRecord before = doc.GetLayout()->GetLayoutTechnology()->GetIraRecord();

    {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            auto* sheet = dynamic_cast<CAdaptationAndCorrectionSheet*>(&dialog);
            ASSERT_NE(sheet, nullptr) << dialog.GetTemplateId();
            auto* page = sheet->FindPage<CMechanicalPropertiesCorrector>();
            // Changes the page before cancelling; without an edit, the unchanged record below
            // would prove little.
            page->SetDlgItemText(CMechanicalPropertiesCorrector::kEditIds[CDlgMechanicalPropertiesCorrector::Ferrite], "90");
            dialog.DispatchCommand(IDCANCEL);
        });
        EXPECT_FALSE(RunUnchecked(doc, kModeProperties));
        // Shows that the sheet really opened; a run that failed earlier would also return false.
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(doc.GetErrorCode(), calc::kCancelled);
    EXPECT_TRUE(doc.GetLayout()->GetLayoutTechnology()->GetIraRecord().IsEqual(before));

    {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            auto* sheet = dynamic_cast<CAdaptationAndCorrectionSheet*>(&dialog);
            ASSERT_NE(sheet, nullptr) << dialog.GetTemplateId();
            auto* page = sheet->FindPage<CMechanicalPropertiesCorrector>();
            using Dlg = CDlgMechanicalPropertiesCorrector;
            // Setting the check mark and dispatching its command together stand for a click, so
            // the page also reacts to the switch.
            page->CheckDlgButton(CMechanicalPropertiesCorrector::IDC_USE_SHARES, 1);
            page->DispatchCommand(CMechanicalPropertiesCorrector::IDC_USE_SHARES);
            // The four shares must add up to 100 %, here 90 + 10 + 0 + 0, or the sheet refuses
            // IDOK and stays open.
            const char* shares[] = {"90", "10", "0", "0"};
            // Relies on the four share boxes having consecutive indexes that start at Ferrite.
            for (int i = 0; i < 4; ++i)
                page->SetDlgItemText(CMechanicalPropertiesCorrector::kEditIds[Dlg::Ferrite + i], shares[i]);
            dialog.DispatchCommand(IDOK);
        });
        EXPECT_TRUE(RunUnchecked(doc, kModeProperties)) << doc.GetCalculationErrorText();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(corrections().GetUserDefinedStructureShares());
    // The page takes percent and the record keeps fractions, so "90" is stored as 0.9.
    EXPECT_DOUBLE_EQ(corrections().GetFerriteShare(), 0.9);
    // The backup layout has to carry the share too, not just the layout that was calculated.
    EXPECT_EQ(doc.GetBackupLayout()->GetLayoutTechnology()->GetIraRecord().GetMetCorrections().GetFerriteShare(), 0.9);

    ASSERT_TRUE(doc.DoSave(copy.string(), true));
    // A second document reads the saved file, so the values cannot come from the first one's
    // memory.
    CZorDoc reopened;
    ASSERT_TRUE(OpenProcess(reopened, copy.string()));
    const CMetCorrections& stored = reopened.GetLayout()->GetLayoutTechnology()->GetIraRecord().GetMetCorrections();
    EXPECT_TRUE(stored.GetUserDefinedStructureShares());
    EXPECT_DOUBLE_EQ(stored.GetFerriteShare(), 0.9);
}

TEST(CorrectionSheetRunTest, PredefinedGrainSizeChangesTheResultAndStaysWithTheProcess)
{
    WireProcess process;
    ASSERT_TRUE(process.Open());
    CZorDoc& doc = process.doc;
    const fs::path& copy = process.copy;
    // Runs the properties calculation once, confirming the sheet, and returns a copy of the
    // model's data. A null grainSize leaves the page as it opened; otherwise the text is entered
    // first and the switch turned on after it.
    auto continueWith = [&doc](const char* grainSize) {
        ModalScript script;
        script.Then([grainSize](plat::DialogBase& dialog) {
            auto* page = dynamic_cast<CAdaptationAndCorrectionSheet&>(dialog).FindPage<CDlgEdit>();
            ASSERT_NE(page, nullptr);
            if (grainSize) {
                page->SetDlgItemText(CDlgEdit::IDC_GRAIN_SIZE, grainSize);
                page->CheckDlgButton(CDlgEdit::IDC_USE_GRAIN_SIZE, 1);
                page->DispatchCommand(CDlgEdit::IDC_USE_GRAIN_SIZE);
            }
            dialog.DispatchCommand(IDOK);
        });
        EXPECT_TRUE(RunUnchecked(doc, kModeProperties)) << doc.GetCalculationErrorText();
        EXPECT_TRUE(script.Done());
        return doc.GetKavrinInput();
    };
    const KAVRIN_STRUCT computed = continueWith(nullptr);
    // Guards the comparison: had the steel come out at 50 anyway, predefining 50 would change
    // nothing.
    ASSERT_NE(computed.grainSize, 50.0);
    const KAVRIN_STRUCT fine = continueWith("50");
    EXPECT_EQ(fine.grainSize, 50.0);
    // The grain size alone could have been copied through; a different HV shows that it entered
    // the calculation.
    EXPECT_NE(fine.HV, computed.HV);
    const CKavrinCorrections& corrections = doc.GetLayout()->GetLayoutTechnology()->GetIraRecord().GetKavrinCorrections();
    EXPECT_TRUE(corrections.GetUseGrainSize());
    EXPECT_EQ(corrections.GetGrainSize(), 50.0);

    ASSERT_TRUE(doc.DoSave(copy.string(), true));
    CZorDoc reopened;
    ASSERT_TRUE(OpenProcess(reopened, copy.string()));
    const CKavrinCorrections& stored =
        reopened.GetLayout()->GetLayoutTechnology()->GetIraRecord().GetKavrinCorrections();
    EXPECT_TRUE(stored.GetUseGrainSize());
    EXPECT_EQ(stored.GetGrainSize(), 50.0);
}

} // namespace
