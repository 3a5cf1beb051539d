#pragma once
// What the line devices share: appending their default technology and heat-transfer group, the
// heat-transfer table of one item of their group, the stock's current segment for a stretch
// without rolling, the recording of their measuring points after a step, their validation errors
// and the speed by continuity of a device with a transport speed of its own inside it.

#include "model/LayoutElement.h"
#include "model/Technology.h"

#include "thermal/HtcRecords.h"

#include <memory>
#include <string>

class CHtcGroup;
class CHtcGroupEx;
class CInfoLayoutArray;
class CStock;

namespace devices {

// String ids of the validation messages several devices share.
inline constexpr unsigned kTransportSpeedMessageId = 967; // "Transport speed must be greater than zero!"
// The two transport speeds of a device on a roller table: the table's outside it and its own inside.
inline constexpr unsigned kOutsidePartId = 62812; // "outside"
inline constexpr unsigned kInsidePartId = 62813;  // "inside"
inline constexpr unsigned kWaitingTimeMessageId = 994;    // "Waiting time must be greater or equal zero!"

// The longest device or stretch of a line, m, and the longest waiting or cooling time of a device,
// s: values read from files and accepted by validation stay inside them, so that the steps of a
// calculation stay countable.
inline constexpr double kMaxLineLength = 1e4;
inline constexpr double kMaxDeviceTime = 1e6;
// Below this a length or a time counts as none (m, s).
inline constexpr double kNoLength = 1e-6;
inline constexpr double kNoTime = 1e-6;

// Validation messages of lengths and times that the calculation cannot step through.
inline constexpr unsigned kLengthMessage = 62610; // "Length must be greater than zero and at most 10000 m!"
// True for a length (m) a calculation can pass: finite, above kNoLength, at most kMaxLineLength.
inline bool IsPassableLength(double length)
{
    return length >= kNoLength && length <= kMaxLineLength;
}

// Below this a speed counts as none, m/s.
inline constexpr double kNoSpeed = 1e-5;

// π as the system writes it in every diameter of a cross-section.
inline constexpr double kSectionPi = 3.1415926535897;

// The diameter of the round bar of the cross-section, 2·sqrt(A/π), m; 0 for an area not above 0.
double BarDiameter(double area);

// The results of the calculation steps.
inline constexpr int kStepOk = 0;
inline constexpr int kStepFailed = 1;

// What an editor answers when it does not apply.
inline constexpr int kEditNotApplicable = 2;

// Appends a new technology of class T, makes it current for the element and its subtree and
// returns it.
template <class T> T* AppendCurrentTechnology(CLayoutElement& element)
{
    auto technology = std::make_unique<T>();
    T* raw = technology.get();
    element.AddTechnology(std::move(technology));
    element.SetCurrentTechnology(element.GetTechnologyCount() - 1);
    return raw;
}

// Appends a plain heat-transfer group (CHtcGroupEx), makes it current and returns it.
CHtcGroup* AppendCurrentHtcGroupEx(CLayoutElement& element);

// The element's current technology when it is a T; null otherwise.
template <class T> T* CurrentTechnologyAs(const CLayoutElement& element)
{
    return plat::DynamicDowncast<T>(element.GetCurrentTechnology());
}

// The element's current heat-transfer group when it is a plain group; null otherwise.
const CHtcGroupEx* CurrentHtcGroupEx(const CLayoutElement& element);

// The table (radiation folded in) and emissivity of item `item` of the group's active
// collection, both starting from zero; false when the group cannot give them.
bool ReadHtcItem(const CHtcGroup* group, int item, SHtcTable& table, double& emissivity);

// The stock's current segment for a stretch without rolling: the table and emissivity, the entry
// and exit equivalent radius, segment mode 0 and no roll.
void SetTransportSegment(CStock& stock, const SHtcTable& table, double emissivity, double entryRadius,
                         double exitRadius);

// The measuring points of a device's current technology record the state of the piece after the
// device's step.
void RecordMeasuringPoints(CLayoutElement& device, CStock& stock);

// Adds an error item about the element's technology to the validation list.
void AddTechnologyError(CInfoLayoutArray& list, CLayoutElement* element, unsigned messageId);
void AddTechnologyError(CInfoLayoutArray& list, CLayoutElement* element, std::string message);
// An error about one part of the device (string `partId`), so that two findings with one message
// are told apart where they are listed.
void AddTechnologyError(CInfoLayoutArray& list, CLayoutElement* element, unsigned messageId, unsigned partId);

// Colours of the symbols (colour references: red in the low byte).
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kLightGrey = RGB(192, 192, 192);
inline constexpr COLORREF kCyan = 0xFFFF00;
inline constexpr COLORREF kTeal = 0x808000;
// The colour of symbols in a switched-off branch, from the application's layout colours.
COLORREF InactiveColour();
// Whether the element lies in the switched-off branch of an intermediate switch.
bool IsInactive(const CLayoutElement& element);

// The layout root above the element; null outside a layout.
CLayoutElement* FindLayoutRoot(const CLayoutElement& element);

// The speed by continuity of a device that carries the piece at a speed of its own inside it and
// over its roller after it (descaler, induction heater, thermo roller): with the roller coupled,
// the device's speed (its roller's); else 0 without the technology; else the device's speed when
// the technology's "SpeedsEqual" is on, otherwise the inner speed stored under innerSpeedName.
double InnerSpeedByContinuity(const CLayoutElement& device, const CTechnology* technology,
                              const char* innerSpeedName);

} // namespace devices
