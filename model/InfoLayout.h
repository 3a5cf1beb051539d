#pragma once
// Validation items: the errors, warnings and information that line elements add to a list when
// they check themselves (CLayoutElement::Validate) before a device dialog closes with OK or a
// calculation starts. Each item names its element and message and can take the user to the place
// where the problem is mended: the device's technology dialog, the process's slab dialogs through
// the main window, or a table of a roller-conveyor heat-transfer group.

#include "model/base/BasicObject.h"

#include <functional>
#include <memory>
#include <string>

class CLayoutElement;
class CHtcGroupStelmorClosedCoverItem;
class CHtcGroupStelmorOpenCoverItem;

// Item kinds.
inline constexpr int kInfoWarning = 0;
inline constexpr int kInfoError = 1;
inline constexpr int kInfoInformation = 2;

// What OpenPlace answers when nothing could be opened.
inline constexpr int kInfoNothingOpened = 2;

class CInfoLayoutBase : public CBasicObject {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Opens the place where the problem can be mended and returns the result of the dialog shown
    // (1 = confirmed); kInfoNothingOpened when nothing could be opened.
    virtual int OpenPlace() = 0;

    CLayoutElement* GetElement() const { return m_element; }
    int GetKind() const { return m_kind; }
    const std::string& GetMessage() const { return m_message; }
    // The part of the element the item is about when the element has several alike ("Stand 3" of
    // a mill, whose dialog mends it); empty when the item is about the element as a whole.
    const std::string& GetPart() const { return m_part; }
    void SetPart(std::string part) { m_part = std::move(part); }
    // The element's name, followed by the part when there is one: how lists name the device.
    std::string GetDeviceName() const;

protected:
    // The message from the string table.
    CInfoLayoutBase(CLayoutElement* element, int kind, unsigned messageId);
    CInfoLayoutBase(CLayoutElement* element, int kind, std::string message);

private:
    CLayoutElement* m_element = nullptr; // not owned
    int m_kind = kInfoWarning;
    std::string m_message;
    std::string m_part;
};

// An item about a device's technology: opens the device's technology dialog.
class CTechnologyInfo : public CInfoLayoutBase {
public:
    CTechnologyInfo(CLayoutElement* element, int kind, unsigned messageId);
    CTechnologyInfo(CLayoutElement* element, int kind, std::string message);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    int OpenPlace() override;
};

// An item about the process: asks the main window to open the slab dialog (action 0), the
// slab-material dialog (1) or the furnace conditions (2).
class CInfoTechnologyLayout : public CInfoLayoutBase {
public:
    static constexpr int kActionSlab = 0;
    static constexpr int kActionMaterial = 1;
    static constexpr int kActionFurnaceConditions = 2;

    // What the main window receives: a command (WM_COMMAND with the command id) or the window
    // message that opens the slab-material dialog.
    static constexpr unsigned kCommandMessage = 0x0111;
    static constexpr unsigned kModifySlabMaterialMessage = 1025;
    static constexpr unsigned kModifySlabCommand = 32859;
    static constexpr unsigned kFurnaceConditionsCommand = 33040;

    // Sends a message to the main window and returns its answer; installed by the application.
    using MainWindowSender = std::function<int(unsigned message, unsigned command)>;
    static void SetMainWindowSender(MainWindowSender sender);

    CInfoTechnologyLayout(CLayoutElement* element, int kind, unsigned messageId, int action);
    CInfoTechnologyLayout(CLayoutElement* element, int kind, std::string message, int action);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The main window's answer; kInfoNothingOpened for another action or without a main window.
    int OpenPlace() override;
    int GetAction() const { return m_action; }

private:
    static MainWindowSender& Sender();
    int m_action = 0;
};

// An item about a roller-conveyor heat-transfer group: item type 0 edits the open-cover item,
// 1 the closed-cover item, 2 the closed cover's table of air over surface temperature, 3 the open
// cover's table of air speed over fan intensity.
class CInfoHtcStelmorItems : public CInfoLayoutBase {
public:
    // The two table dialogs, registered by the dialog library; each edits the item in place and
    // returns the dialog result.
    struct TableEditors {
        std::function<int(CHtcGroupStelmorOpenCoverItem&)> airSpeed;
        std::function<int(CHtcGroupStelmorClosedCoverItem&)> airSurfaceTemperature;
    };
    static TableEditors& GetTableEditors();

    CInfoHtcStelmorItems(CLayoutElement* element, int kind, unsigned messageId, int itemType);
    CInfoHtcStelmorItems(CLayoutElement* element, int kind, std::string message, int itemType);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The dialog's result; kInfoNothingOpened when the element's current group is no
    // roller-conveyor group, the item is missing or of another class, the type is unknown or the
    // table dialog is not registered.
    int OpenPlace() override;
    int GetItemType() const { return m_itemType; }

private:
    int m_itemType = 0;
};

// The list that Validate fills.
class CInfoLayoutArray : public CBasicObjectArray {
public:
    CInfoLayoutArray() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The items of the kind; objects that are no validation items are not counted.
    int CountOfKind(int kind) const;
    // The validation item at the index; null for an index outside or another object.
    CInfoLayoutBase* GetItem(int index) const;
    // A CTechnologyInfo error for the element about a bar or wire rod thicker than a water-box
    // nozzle, by the type of the layout above it; nothing for other layout types or outside a
    // layout.
    void AddNozzleDiameterError(CLayoutElement* element);
};
