#pragma once
// The layout, heat-transfer and measuring-point dialogs of the continuous mill, the reversing mill
// and the loop, and the editors that the devices run. Each dialog shows the device's structure tree
// and edits the live device; the editor keeps a copy of the device and puts it back unless the
// dialog ends with OK.

#include "platform/core/PlatformTypes.h"
#include "platform/ui/DialogBase.h"

#include <string>

class CLayoutElement;
class CLoop;
class CLoopHtcTree;
class CLoopTree;
class CMill;
class CMillHtcTree;
class CMillTree;
class CReversingMill;
class CSXButton;
class QComboBox;

namespace plat {
class UpDown;
} // namespace plat

// A layout dialog of a compound device: name, symbol size with its spin, the symbol colour and the
// structure tree (the opener's, which the dialog takes over).
class CCompoundLayoutDialog : public plat::DialogBase {
public:
    enum : unsigned { IDC_NAME = 1038, IDC_SYMBOL_SIZE = 1019, IDC_SPIN = 1061 };
    struct SLook {
        const char* caption;
        const char* groupCaption;
        const char* nameLabel;
        const char* sizeLabel;
        int maxName;
        unsigned colourId;
        unsigned treeId;
    };
    CCompoundLayoutDialog(unsigned templateId, const SLook& look, CMillTree* tree, QWidget* parent);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

    CMillTree& Tree() const { return *m_tree; }

    double m_symbolSize = 1.0;
    COLORREF m_colour = 0x00FFFF;
    std::string m_name;

protected:
    // Takes the values of the tree's root; false when it is not the device the dialog edits.
    virtual bool LoadFromRoot() = 0;
    // Writes the symbol size into the root and its drawn items, and the name.
    void WriteSizeAndName(CLayoutElement& root) const;
    // A message box of the string; false, so that OK stops.
    static bool Refuse(unsigned stringId);

private:
    void OnColour();

    SLook m_look;
    CMillTree* m_tree;
    plat::UpDown* m_spin = nullptr;
    CSXButton* m_colourButton = nullptr;
};

class CMillLayoutParameters : public CCompoundLayoutDialog {
public:
    enum : unsigned { IDD = 333, IDC_COLOUR = 1032, IDC_TREE = 1059 };
    CMillLayoutParameters(CMillTree* tree, QWidget* parent = nullptr);

    // The word that replaces "???" in the caption.
    void SetCaptionWord(const std::string& word) { m_captionWord = word; }
    bool OnInitDialog() override;
    // Refuses a stand group without a stand (434), then a mill without a stand group (440).
    void OnOK() override;

protected:
    bool LoadFromRoot() override;
    // The root's values from the dialog, then closes with OK.
    void Confirm(CLayoutElement& root);

private:
    std::string m_captionWord;
};

class CReversingMillLayoutParameters : public CMillLayoutParameters {
public:
    using CMillLayoutParameters::CMillLayoutParameters;
    // Refuses a stand group without a stand (434) and other than one stand group (833).
    void OnOK() override;
};

class CMillHtcParameters : public plat::DialogBase {
public:
    enum : unsigned { IDD = 644, IDC_TREE = 1059 };
    explicit CMillHtcParameters(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    CMillHtcTree& Tree() const { return *m_tree; }

private:
    CMillHtcTree* m_tree;
};

// The measuring-point dialogs of the mill (148) and the loop (149): the opener's tree in
// measuring-point mode; "$$$" in the caption becomes the device's name.
class CCompoundMpParameters : public plat::DialogBase {
public:
    enum : unsigned { IDD_MILL = 148, IDD_LOOP = 149, IDC_TREE = 1153 };
    CCompoundMpParameters(unsigned templateId, CMillTree* tree, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    CMillTree& Tree() const { return *m_tree; }

private:
    CMillTree* m_tree;
};

class CLoopLayoutParameters : public CCompoundLayoutDialog {
public:
    enum : unsigned { IDD = 399, IDC_COLOUR = 1064, IDC_TREE = 1062 };
    CLoopLayoutParameters(CLoopTree* tree, QWidget* parent = nullptr);
    // Refuses a stand group without a stand (434), a water box without a section (436), then fewer
    // than two stand groups and water boxes (439).
    void OnOK() override;

protected:
    bool LoadFromRoot() override;
};

class CLoopHtcParameters : public plat::DialogBase {
public:
    enum : unsigned { IDD = 427, IDC_TREE = 1062, IDC_MODEL = 1530 };
    explicit CLoopHtcParameters(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    CLoopHtcTree& Tree() const { return *m_tree; }

private:
    // Every water box of the loop takes the model chosen.
    void OnModelSelected(int index);

    CLoopHtcTree* m_tree;
    QComboBox* m_models = nullptr;
};

// The editors the devices run: the dialog result (2 when the edit does not apply; the mill's
// heat-transfer editor answers 1 when confirmed, else 0).
int EditMillLayout(CMill& mill, QWidget* parent);
int EditMillHtc(CMill& mill, QWidget* parent);
int EditMillMeasuringPoints(CMill& mill, QWidget* parent);
int EditReversingMillLayout(CReversingMill& mill, QWidget* parent);
int EditReversingMillHtc(CReversingMill& mill, QWidget* parent);
int EditLoopLayout(CLoop& loop, QWidget* parent);
int EditLoopHtc(CLoop& loop, QWidget* parent);
int EditLoopMeasuringPoints(CLoop& loop, QWidget* parent);

// Registers the editors above.
void RegisterMillEditors();
