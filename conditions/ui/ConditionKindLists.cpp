/*
 * Implements what the heat, stress, contact and motion lists of the condition browser share, and
 * how each of them makes a new condition. The shared template holds the list logic and asks a
 * ConditionKind specialisation for what differs: the vector in the manager, the file names, the
 * model test, the link query and the editor. Its methods work on three managers: the shown set,
 * the database set that files are loaded into, and a source set to copy from. Conditions are
 * addressed by their index in the vector, rows by their place in the tree, and two maps join them,
 * so a change to a vector has to be carried into the maps too. New conditions pass from an editor
 * dialog through AppendNew, which appends first and inserts the row afterwards.
 */
#include "conditions/ui/ConditionKindLists.h"

#include "conditions/ui/CondBase.h"
#include "conditions/ui/DlgCtcFirst.h"
#include "conditions/ui/DlgHtcSequence.h"
#include "conditions/ui/DlgHtcSingle.h"
#include "conditions/ui/DlgMtnFirst.h"
#include "conditions/ui/DlgPtcFirst.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"

#include <QFileInfo>
#include <QHeaderView>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace ConditionSpace;

namespace {

// Resource numbers of the texts. Those with a place for a name go through Formatted first,
// kNameMissing is handed to the message box as a number, and the last three are plain column
// texts.
constexpr unsigned kFileMissing = 2710;
constexpr unsigned kInvalidFormat = 2767;
constexpr unsigned kWillBeDeleted = 2769;
constexpr unsigned kLinked = 2772;
constexpr unsigned kNameMissing = 2737;
constexpr unsigned kTypeTitle = 2707;
constexpr unsigned kTimeDependent = 2790;
constexpr unsigned kTimeIndependent = 2791;

// The message with %s replaced, the text given isolated where it could turn the message's words,
// and, where asked, every apostrophe removed.
std::string Formatted(unsigned id, const std::string& argument, bool dropApostrophes)
{
    // Replaces the first %s only; a text without one comes back without the argument.
    std::string text = plat::LoadString(id);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, plat::IsolatedIfDirectional(argument));
    // This runs after the insertion, so apostrophes in the argument go as well: a file it's.htc is
    // shown as its.htc.
    if (dropApostrophes)
        text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    return text;
}

// True for a file only: an empty path or the path of a folder gives false.
bool FileExists(const std::string& path)
{
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

} // namespace

// The specialisations must offer the same members, since the template calls them by name for each
// kind. Heat is the one kind whose editor also receives the shown set; the others leave that
// parameter unnamed.
template <> struct ConditionKind<CHeat> {
    static constexpr unsigned NameId = 2703;
    static constexpr const char* Extension = ".htc";
    static constexpr const char* NameFormat = "HT%i";
    static ConditionList<CHeat>& Of(CConditionManager& set) { return set.Heats; }
    static bool Load(CConditionManager& set, const std::string& path) { return set.LoadHeats(path); }
    static std::string DatabasePath(const CCondBase& facade) { return facade.HeatDatabasePath; }
    // The condition's Model is used as a bit number in the facade's mask, so model 3 is accepted
    // when the mask has the value 8 set.
    static bool Accepted(const CCondBase& facade, const CHeat& heat) { return facade.IsHeatModelAccepted(heat.Model); }
    static int Linked(CCondBase& facade, const CHeat& heat) { return facade.IsHeatLinked(heat.Order); }
    static int Edit(CCondBase& facade, CHeat& heat, QWidget* list, CConditionManager* shown, bool database)
    {
        return facade.EditHeat(&heat, list, shown, database);
    }
};

template <> struct ConditionKind<CPressureTension> {
    static constexpr unsigned NameId = 2708;
    static constexpr const char* Extension = ".ptc";
    static constexpr const char* NameFormat = "PT%i";
    static ConditionList<CPressureTension>& Of(CConditionManager& set) { return set.PressureTensions; }
    static bool Load(CConditionManager& set, const std::string& path) { return set.LoadPressureTensions(path); }
    static std::string DatabasePath(const CCondBase& facade) { return facade.PressureTensionDatabasePath; }
    static bool Accepted(const CCondBase& facade, const CPressureTension& condition)
    {
        return facade.IsPressureTensionModelAccepted(condition.Model);
    }
    static int Linked(CCondBase& facade, const CPressureTension& condition)
    {
        return facade.IsPressureTensionLinked(condition.Order);
    }
    static int Edit(CCondBase& facade, CPressureTension& condition, QWidget* list, CConditionManager*, bool database)
    {
        return EditPressureTension(facade, &condition, list, database);
    }
};

template <> struct ConditionKind<CContact> {
    static constexpr unsigned NameId = 2705;
    static constexpr const char* Extension = ".ctc";
    static constexpr const char* NameFormat = "CT%i";
    static ConditionList<CContact>& Of(CConditionManager& set) { return set.Contacts; }
    static bool Load(CConditionManager& set, const std::string& path) { return set.LoadContacts(path); }
    static std::string DatabasePath(const CCondBase& facade) { return facade.ContactDatabasePath; }
    static bool Accepted(const CCondBase& facade, const CContact& condition)
    {
        return facade.IsContactModelAccepted(condition.Model);
    }
    // Contacts are looked up by name, where the other three kinds are looked up by Order. A host
    // that overrides IsContactLinked therefore depends on the name, which EndRename can change.
    static int Linked(CCondBase& facade, const CContact& condition) { return facade.IsContactLinked(condition.Name); }
    static int Edit(CCondBase& facade, CContact& condition, QWidget* list, CConditionManager*, bool database)
    {
        return EditContact(facade, &condition, list, database);
    }
};

template <> struct ConditionKind<CMotion> {
    static constexpr unsigned NameId = 2701;
    static constexpr const char* Extension = ".mtn";
    static constexpr const char* NameFormat = "MT%i";
    static ConditionList<CMotion>& Of(CConditionManager& set) { return set.Motions; }
    static bool Load(CConditionManager& set, const std::string& path) { return set.LoadMotions(path); }
    static std::string DatabasePath(const CCondBase& facade) { return facade.MotionDatabasePath; }
    // A motion can need several models at once, so the whole set from GetMotionModels must lie
    // within the facade's mask; one model outside it refuses the motion.
    static bool Accepted(const CCondBase& facade, const CMotion& motion)
    {
        return facade.AreMotionModelsAccepted(GetMotionModels(motion));
    }
    static int Linked(CCondBase& facade, const CMotion& motion) { return facade.IsMotionLinked(motion.Order); }
    static int Edit(CCondBase& facade, CMotion& motion, QWidget* list, CConditionManager*, bool database)
    {
        return EditMotionCondition(facade, &motion, list, database);
    }
};

// --- TConditionKindList

template <class Condition> TConditionKindList<Condition>::TConditionKindList(QWidget* parent) : CConditionsList(parent)
{
    Name = plat::LoadString(ConditionKind<Condition>::NameId);
}

// Null while no set is shown; the callers test for that before they touch the vector.
template <class Condition> ConditionList<Condition>* TConditionKindList<Condition>::Shown() const
{
    return m_shown ? &ConditionKind<Condition>::Of(*m_shown) : nullptr;
}

// Every source other than kShownSet means the database set, including the values that name a kind
// of file.
template <class Condition> ConditionList<Condition>* TConditionKindList<Condition>::Selected(int source) const
{
    CConditionManager* set = source == kShownSet ? m_shown : m_database;
    return set ? &ConditionKind<Condition>::Of(*set) : nullptr;
}

// Without a facade there are no masks to test against, and every condition is accepted.
template <class Condition> bool TConditionKindList<Condition>::Accepted(const Condition& condition) const
{
    return !m_facade || ConditionKind<Condition>::Accepted(*m_facade, condition);
}

// The path is filled in even when the result is false, so that LoadConditionsFile can name the
// absent file in its message. A database source without a facade, or a source that is neither of
// the two, leaves the path empty and gives false.
template <class Condition>
bool TConditionKindList<Condition>::GetConditionsFilePath(int source, std::string& path, const std::string& name)
{
    path.clear();
    if (source == kDatabaseFile && m_facade)
        path = ConditionKind<Condition>::DatabasePath(*m_facade);
    else if (source == kConditionFile)
        path = name + ConditionKind<Condition>::Extension;
    return FileExists(path);
}

// The file is looked for before the old conditions are dropped, so a wrong name leaves the
// database set as it was. Once the list has been emptied, a failing load does not bring the old
// contents back.
template <class Condition> bool TConditionKindList<Condition>::LoadConditionsFile(const std::string& name, int source)
{
    std::string path;
    if (!GetConditionsFilePath(source, path, name)) {
        plat::MessageBox(Formatted(kFileMissing, path, false), MB_OK);
        return false;
    }
    if (!m_database)
        return false;
    // Only the vector of this kind is emptied; the database set's other kinds stay loaded.
    ConditionList<Condition>& list = ConditionKind<Condition>::Of(*m_database);
    while (!list.empty())
        list.pop_back();
    // The path is opened as given: a bare name is looked up in the current folder, never by
    // changing it.
    if (ConditionKind<Condition>::Load(*m_database, path))
        return true;
    plat::MessageBox(Formatted(kInvalidFormat, path, true), MB_OK);
    return false;
}

template <class Condition>
void TConditionKindList<Condition>::GetConditionInfo(int index, int source, CConditionInterface& info)
{
    // The index counts conditions in the vector, not rows. A missing set or an index outside it
    // throws, while an empty slot is reported with a null Condition and empty texts. The pointer
    // handed out still belongs to the set and ends with the condition.
    ConditionList<Condition>* list = Selected(source);
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        throw std::invalid_argument("condition outside the set");
    Condition* condition = (*list)[static_cast<std::size_t>(index)].get();
    info.Condition = condition;
    info.Name = condition ? condition->Name : std::string();
    info.Description = condition ? condition->Description : std::string();
}

// A missing set counts as 0, so a loop up to this count never reaches the exception in
// GetConditionInfo.
template <class Condition> int TConditionKindList<Condition>::GetConditionCount(int source)
{
    ConditionList<Condition>* list = Selected(source);
    return list ? static_cast<int>(list->size()) : 0;
}

template <class Condition> void TConditionKindList<Condition>::ModifyCondition(int row)
{
    // The row is first translated to a condition index, because refused conditions have no row and
    // the two numbers can differ. The editor changes the condition in place, and the row's name is
    // refreshed only when it reports a change.
    ConditionList<Condition>* list = Shown();
    const int index = GetRowCondition(row);
    if (!list || !m_facade || index < 0 || index >= static_cast<int>(list->size()))
        return;
    Condition& condition = *(*list)[static_cast<std::size_t>(index)];
    if (ConditionKind<Condition>::Edit(*m_facade, condition, this, m_shown, IsDatabaseView()))
        topLevelItem(row)->setText(0, QString::fromStdString(condition.Name));
}

// Takes a condition index, not a row, and throws for one outside the shown set, as
// GetConditionColor does.
template <class Condition> void TConditionKindList<Condition>::SetConditionColor(COLORREF colour, int index)
{
    ConditionList<Condition>* list = Shown();
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        throw std::invalid_argument("condition outside the set");
    (*list)[static_cast<std::size_t>(index)]->MarkColor = colour;
}

template <class Condition> COLORREF TConditionKindList<Condition>::GetConditionColor(int index)
{
    ConditionList<Condition>* list = Shown();
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        throw std::invalid_argument("condition outside the set");
    return (*list)[static_cast<std::size_t>(index)]->MarkColor;
}

template <class Condition> void TConditionKindList<Condition>::SetColumnTitle()
{
    // A header without columns has no title to set, so this has an effect only after the columns
    // have been created.
    if (columnCount() > 0)
        headerItem()->setText(0, QString::fromStdString(Name));
}

template <class Condition> bool TConditionKindList<Condition>::HasSourceConditions()
{
    return m_source && !ConditionKind<Condition>::Of(*m_source).empty();
}

template <class Condition> int TConditionKindList<Condition>::NextOrder() const
{
    // Starting at -1 makes an empty list give 0. Orders 0, 4 and 2 give 5, so a gap below the
    // largest is not filled again.
    int order = -1;
    if (ConditionList<Condition>* list = Shown()) {
        for (const auto& condition : *list) {
            if (condition)
                order = std::max(order, condition->Order);
        }
    }
    return order + 1;
}

template <class Condition> std::string TConditionKindList<Condition>::DefaultName() const
{
    char text[32];
    const ConditionList<Condition>* list = Shown();
    // The number is the size of the whole vector, conditions without a row included: with three
    // heat conditions the name is HT3. Two letters and any int fit the 32 characters.
    std::snprintf(text, sizeof text, ConditionKind<Condition>::NameFormat, list ? static_cast<int>(list->size()) : 0);
    return text;
}

template <class Condition> void TConditionKindList<Condition>::AddConditionCopy(const Condition& condition)
{
    ConditionList<Condition>* list = Shown();
    if (!list)
        return;
    // The copy takes over everything except its place and its surroundings: it gets the next Order
    // and the model of the current options (code from -1 without options). A new colour is drawn
    // outside the database view only; there the copy keeps the colour of its original.
    auto copy = std::make_unique<Condition>(condition);
    copy->Order = NextOrder();
    copy->Model = ModelCodeFromOptions(m_options ? m_options->ModelOfGeometry : -1);
    if (!IsDatabaseView())
        copy->MarkColor = NewConditionColor();
    // The compile-time test keeps MotionCode out of the instantiations for the other kinds. In the
    // database view code 3 becomes 2, and an even code stays.
    if constexpr (std::is_same_v<Condition, CMotion>) {
        // The databases keep the plain variant of a motion type.
        if (IsDatabaseView() && (copy->MotionCode == 1 || copy->MotionCode == 3 || copy->MotionCode == 5))
            copy->MotionCode -= 1;
    }
    // The vector must grow before the row is inserted, since the row is made from the index of a
    // condition already in it.
    list->push_back(std::move(copy));
    InsertConditionRow(static_cast<int>(list->size()) - 1);
    DeselectAll();
    // The row is taken from the map, not assumed to be the last; a condition the map does not
    // reach is left unselected.
    const std::size_t added = list->size() - 1;
    if (added < m_conditionToRow.size())
        SelectRow(m_conditionToRow[added]);
}

template <class Condition> void TConditionKindList<Condition>::CopyConditionsFrom(CConditionManager* set)
{
    if (!set)
        return;
    // This moves rather than copies: the source list is emptied at the end. When the source is the
    // shown list itself nothing may happen, as the loop would append to the vector it is walking
    // through and then empty it.
    ConditionList<Condition>& from = ConditionKind<Condition>::Of(*set);
    if (Shown() == &from)
        return;
    for (const auto& condition : from) {
        if (condition)
            AddConditionCopy(*condition);
    }
    while (!from.empty())
        from.pop_back();
}

template <class Condition> void TConditionKindList<Condition>::AddConditionCopyTo(int index, CConditionManager* set)
{
    ConditionList<Condition>* list = Shown();
    if (!set || !list || index < 0 || index >= static_cast<int>(list->size()))
        throw std::invalid_argument("condition outside the set");
    // An exact copy: unlike AddConditionCopy it keeps Order, Model and colour, and this list's
    // rows do not change.
    ConditionKind<Condition>::Of(*set).push_back(std::make_unique<Condition>(*(*list)[static_cast<std::size_t>(index)]));
}

// Rebuilds all rows from the shown set. The maps are cleared together with the rows because their
// numbers refer to rows that no longer exist. Empty slots and conditions with a refused model get
// no row but keep their index. Repainting is off meanwhile, so the half-filled list is not drawn.
template <class Condition> void TConditionKindList<Condition>::FillList()
{
    setUpdatesEnabled(false);
    clear();
    ClearCellColors();
    m_conditionToRow.clear();
    m_rowToCondition.clear();
    if (ConditionList<Condition>* list = Shown()) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i] && Accepted(*(*list)[i]))
                InsertConditionRow(static_cast<int>(i));
        }
    }
    setUpdatesEnabled(true);
    viewport()->update();
}

// Only collects the index; DeleteConditions does the removing. A condition in use is asked about
// here, and one not in use is asked about there, so the user answers one question for each. False
// means that the user cancelled, and the index is then not collected.
template <class Condition> bool TConditionKindList<Condition>::ConfirmDeletion(std::vector<int>& collected, int index)
{
    ConditionList<Condition>* list = Shown();
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        throw std::invalid_argument("condition outside the set");
    const Condition& condition = *(*list)[static_cast<std::size_t>(index)];
    if (!IsDatabaseView() && m_facade && ConditionKind<Condition>::Linked(*m_facade, condition)) {
        if (plat::MessageBox(Formatted(kLinked, condition.Name, true), MB_OKCANCEL) == IDCANCEL)
            return false;
    }
    collected.push_back(index);
    return true;
}

template <class Condition> void TConditionKindList<Condition>::DeleteConditions(std::vector<int>& collected)
{
    ConditionList<Condition>* list = Shown();
    // Descending, so that removing one leaves the others' indices.
    std::sort(collected.rbegin(), collected.rend());
    // Each index must be collected once only: after a removal the next condition moves into the
    // same place, and a repeated index would reach that one.
    for (const int index : collected) {
        if (!list || index < 0 || index >= static_cast<int>(list->size()))
            continue;
        const Condition& condition = *(*list)[static_cast<std::size_t>(index)];
        // The counterpart of the test in ConfirmDeletion: a linked condition was confirmed there
        // and is not asked about again. In the database view links play no part, so the question
        // always comes here.
        const bool ask = IsDatabaseView() || !m_facade || !ConditionKind<Condition>::Linked(*m_facade, condition);
        // Cancel spares this one condition; the loop goes on with the rest.
        if (ask && plat::MessageBox(Formatted(kWillBeDeleted, " " + condition.Name, false), MB_OKCANCEL) == IDCANCEL)
            continue;
        // The colour has to be given back before the erase, because the reference points to the
        // condition that the erase destroys.
        ReleaseConditionColor(condition.MarkColor);
        list->erase(list->begin() + index);
        // The row is read before its map entry is erased. An index beyond the map, or a negative
        // row, leaves the row map alone. The tree's own items are not removed here.
        const int row = index < static_cast<int>(m_conditionToRow.size()) ? m_conditionToRow[static_cast<std::size_t>(index)] : -1;
        if (index < static_cast<int>(m_conditionToRow.size()))
            m_conditionToRow.erase(m_conditionToRow.begin() + index);
        if (row >= 0 && row < static_cast<int>(m_rowToCondition.size()))
            m_rowToCondition.erase(m_rowToCondition.begin() + row);
    }
    collected.clear();
}

// A missing or empty set counts as accepted, and the first refusal ends the search.
template <class Condition> bool TConditionKindList<Condition>::AreModelsAccepted(CConditionManager* set)
{
    if (!set)
        return true;
    for (const auto& condition : ConditionKind<Condition>::Of(*set)) {
        if (!condition)
            continue;
        if constexpr (std::is_same_v<Condition, CMotion>) {
            // All bits set is the unsigned form of -1 and is refused here explicitly, as Model -1
            // is below. Accepted alone would let it through when there is no facade.
            if (GetMotionModels(*condition) == static_cast<unsigned>(-1) || !Accepted(*condition))
                return false;
        } else {
            if (condition->Model == -1 || !Accepted(*condition))
                return false;
        }
    }
    return true;
}

template <class Condition> bool TConditionKindList<Condition>::IsSetEmpty(CConditionManager* set)
{
    return !set || ConditionKind<Condition>::Of(*set).empty();
}

template <class Condition> void TConditionKindList<Condition>::EndRename(int row)
{
    ConditionList<Condition>* list = Shown();
    if (!list || row < 0 || row >= topLevelItemCount())
        return;
    // The name is written both to the condition and back to the row, so the row shows the
    // shortened name that was really kept.
    const int index = GetRowCondition(row);
    if (index < 0 || index >= static_cast<int>(list->size()))
        return;
    // The name is kept to the length the stored files allow, whole characters only.
    const std::string name = LimitNameLength(topLevelItem(row)->text(0).toStdString(), kMaxRenameLength);
    (*list)[static_cast<std::size_t>(index)]->Name = name;
    topLevelItem(row)->setText(0, QString::fromStdString(name));
}

// Takes ownership; without a shown set the condition is discarded. Order and colour are given
// here, also in the database view, but Model must already be set by the caller.
template <class Condition> void TConditionKindList<Condition>::AppendNew(std::unique_ptr<Condition> condition)
{
    ConditionList<Condition>* list = Shown();
    if (!list || !condition)
        return;
    condition->Order = NextOrder();
    condition->MarkColor = NewConditionColor();
    list->push_back(std::move(condition));
    InsertConditionRow(static_cast<int>(list->size()) - 1);
    DeselectAll();
    SelectRow(topLevelItemCount() - 1);
}

template <class Condition> bool TConditionKindList<Condition>::OnCommand(unsigned id)
{
    if (id == ID_NEW) {
        NewCondition();
        return true;
    }
    // Commands not known here go on to the base list; ID_NEW reaches the editor of the concrete
    // kind through the virtual NewCondition.
    return CConditionsList::OnCommand(id);
}

// The template's bodies are in this source file, so the kinds have to be instantiated here for
// other files to link. A further kind needs its ConditionKind specialisation above and a line
// here.
template class TConditionKindList<CHeat>;
template class TConditionKindList<CPressureTension>;
template class TConditionKindList<CContact>;
template class TConditionKindList<CMotion>;

// --- CHtcList

CHtcList::CHtcList(QWidget* parent) : TConditionKindList<CHeat>(parent) {}

std::string CHtcList::TypeText(const CHeat& heat)
{
    return plat::LoadString(heat.ALPHA.DependencyCode == DEPENDENCY_INTERVALS ? kTimeDependent : kTimeIndependent);
}

bool CHtcList::IsAcceptedByMask(const CHeat& heat, int mask)
{
    // Gives the place of a dependency code within its group of five bits; a code outside the list
    // gives -1 and matches no mask.
    auto bitOf = [](int code) {
        switch (code) {
        case DEPENDENCY_CONSTANT: return 0;
        case DEPENDENCY_TABLE: return 1;
        case DEPENDENCY_UNDEFINED: return 2;
        case DEPENDENCY_TABLE_5: return 3;
        case DEPENDENCY_INTERVALS: return 4;
        default: return -1;
        }
    };
    const SConditionValue* values[] = {&heat.ALPHA, &heat.EMISS, &heat.MTEMP, &heat.VELOCITY};
    // The groups follow the order of the array: ALPHA has bits 0 to 4, EMISS 5 to 9, MTEMP 10 to
    // 14 and VELOCITY 15 to 19. A tabulated EMISS is bit 1 * 5 + 1 = 6, value 64. One match is
    // enough; ROZMER is not tested.
    for (int group = 0; group < 4; ++group) {
        const int bit = bitOf(values[group]->DependencyCode);
        if (bit >= 0 && (mask & (1 << (group * 5 + bit))) != 0)
            return true;
    }
    return false;
}

// The target being edited decides first through its own filter, then a target list in the database
// view; without either nothing is hidden. An invalid index or empty slot is not hidden either.
bool CHtcList::IsConditionHidden(int index)
{
    // The fixed mask 99 is 64 + 32 + 2 + 1, bits 0, 1, 5 and 6: a constant or tabulated ALPHA or
    // EMISS. A heat whose ALPHA and EMISS both have time intervals is therefore hidden from a
    // database list.
    int mask = 0;
    if (TargetObject)
        mask = TargetObject->BrowseFilter();
    else if (TargetList && TargetList->IsDatabaseView())
        mask = 99;
    else
        return false;
    ConditionList<CHeat>* list = Shown();
    if (!list || index < 0 || index >= static_cast<int>(list->size()) || !(*list)[static_cast<std::size_t>(index)])
        return false;
    return !IsAcceptedByMask(*(*list)[static_cast<std::size_t>(index)], mask);
}

void CHtcList::OnShown()
{
    MenuId = HeatListMenuId;
    TConditionKindList<CHeat>::OnShown();
}

void CHtcList::CreateColumns()
{
    // The first title stays empty here; SetColumnTitle writes the kind's name into it.
    CreateColumnsWith({QString(), QString::fromStdString(plat::LoadString(kTypeTitle))});
}

void CHtcList::SetColumnWidths(int cx)
{
    // The widths are sixths of cx, multiplied before dividing to lose little to rounding: 600
    // gives 400 and 200 in the database view, otherwise 300, 200 and 100. Rounding down keeps the
    // sum within cx.
    if (IsDatabaseView()) {
        setColumnWidth(0, 4 * cx / 6);
        setColumnWidth(1, 2 * cx / 6);
    } else {
        setColumnWidth(0, 3 * cx / 6);
        setColumnWidth(1, 2 * cx / 6);
        setColumnWidth(2, cx / 6);
    }
}

void CHtcList::OnRowInserted(int row, int index)
{
    // Column 1 is filled from the condition's index, which can differ from the row.
    ConditionList<CHeat>* list = Shown();
    if (list && index < static_cast<int>(list->size()) && (*list)[static_cast<std::size_t>(index)])
        topLevelItem(row)->setText(1, QString::fromStdString(TypeText(*(*list)[static_cast<std::size_t>(index)])));
}

void CHtcList::NewCondition()
{
    ConditionList<CHeat>* list = Shown();
    if (!list)
        return;
    CDlgHtcSingle dialog(CDlgHtcSingle::IDD, this);
    // The dialog works on its own copies of the values and options, so Cancel leaves the set
    // untouched.
    dialog.m_name = DefaultName();
    dialog.m_coefficient = 0.0;
    dialog.m_emissivity = 0.0;
    dialog.m_ambient = 0.0;
    dialog.m_coefficientPoints = {C2DPoint(0.0, 0.0), C2DPoint(0.0, 0.0)};
    dialog.m_emissivityPoints = {C2DPoint(0.0, 0.0), C2DPoint(0.0, 0.0)};
    dialog.m_coefficientDepends = 0;
    dialog.m_emissivityDepends = 0;
    if (m_options)
        dialog.Options = *m_options;
    if (dialog.DoModal() != IDOK)
        return;
    // An empty name is refused after OK, and the entries are dropped with the dialog.
    if (dialog.m_name.empty()) {
        plat::MessageBox(kNameMissing, MB_OK);
        return;
    }
    auto heat = std::make_unique<CHeat>();
    heat->Description = dialog.m_description;
    heat->Name = dialog.m_name;
    // The flag decides which entry counts: the table when set, otherwise the single number. EMISS
    // follows the same rule, while the three values after it are constants in every case.
    if (dialog.m_coefficientDepends)
        SetTableFromPoints(heat->ALPHA, dialog.m_coefficientPoints, DEPENDENCY_TABLE);
    else
        heat->ALPHA.SetConstant(dialog.m_coefficient);
    if (dialog.m_emissivityDepends)
        SetTableFromPoints(heat->EMISS, dialog.m_emissivityPoints, DEPENDENCY_TABLE);
    else
        heat->EMISS.SetConstant(dialog.m_emissivity);
    heat->MTEMP.SetConstant(dialog.m_ambient);
    heat->VELOCITY.SetConstant(dialog.m_airVelocity);
    heat->ROZMER.SetConstant(dialog.m_characteristicLength);
    // Has to be set before AppendNew, which leaves Model alone.
    heat->Model = ModelCodeFromOptions(m_options ? m_options->ModelOfGeometry : -1);
    AppendNew(std::move(heat));
}

void CHtcList::NewTimeDependentCondition()
{
    ConditionList<CHeat>* list = Shown();
    if (!list)
        return;
    CDlgHtcSequence dialog(this);
    dialog.Facade = m_facade;
    dialog.m_name = DefaultName();
    if (m_options)
        dialog.Options = *m_options;
    // All records start as time intervals; ALPHA's code is what makes TypeText call the new
    // condition time dependent.
    for (SConditionValue& value : dialog.Values) {
        value = SConditionValue();
        value.DependencyCode = DEPENDENCY_INTERVALS;
    }
    // A new sequence has no lengths to keep above a bound yet.
    dialog.m_lengthCheck = 0;
    dialog.m_lowerOnly1 = 1;
    // Set when the shown list holds at least one heat that is not a time sequence; empty slots do
    // not count.
    dialog.m_activeAssembly = std::any_of(list->begin(), list->end(), [](const auto& heat) {
        return heat && heat->ALPHA.DependencyCode != DEPENDENCY_INTERVALS;
    });
    if (dialog.DoModal() != IDOK)
        return;
    auto heat = std::make_unique<CHeat>();
    heat->Description = dialog.m_description;
    heat->Name = dialog.m_name;
    heat->ALPHA = dialog.Values[SEQ_ALPHA];
    heat->EMISS = dialog.Values[SEQ_EMISS];
    heat->MTEMP = dialog.Values[SEQ_MTEMP];
    heat->VELOCITY = dialog.Values[SEQ_VELOCITY];
    heat->ROZMER = dialog.Values[SEQ_ROZMER];
    heat->Model = ModelCodeFromOptions(m_options ? m_options->ModelOfGeometry : -1);
    AppendNew(std::move(heat));
}

bool CHtcList::OnCommand(unsigned id)
{
    // Does the same as ID_NEW, which the template handles; only the time-dependent command leads
    // to the sequence editor.
    if (id == ID_NEW_TIME_INDEPENDENT) {
        NewCondition();
        return true;
    }
    if (id == ID_NEW_TIME_DEPENDENT) {
        NewTimeDependentCondition();
        return true;
    }
    return TConditionKindList<CHeat>::OnCommand(id);
}

// --- the other kinds

CPtcList::CPtcList(QWidget* parent) : TConditionKindList<CPressureTension>(parent) {}

void CPtcList::NewCondition()
{
    if (!Shown())
        return;
    CDlgPtcFirst sheet(std::string(), this);
    CDlgPtcFirstTabPage normal;
    CDlgPtcFirstTabPage shear;
    if (m_options) {
        normal.Options = *m_options;
        shear.Options = *m_options;
    }
    sheet.m_name = DefaultName();
    sheet.CoordinateSystem = 1;
    // Both stresses start as the constant 0, so the pages open with a defined value.
    SConditionValue zero;
    zero.SetConstant(0.0);
    FillStressPages(sheet, normal, shear, zero, zero);
    normal.SetPageTitle(plat::LoadString(2806));
    shear.SetPageTitle(plat::LoadString(2807));
    if (sheet.DoModal() != IDOK)
        return;
    auto condition = std::make_unique<CPressureTension>();
    condition->CoordinateSystem = sheet.CoordinateSystem;
    condition->Description = sheet.m_description;
    condition->Name = sheet.m_name;
    // The results are read from the two pages, not from the sheet, which supplies the name,
    // description and coordinate system.
    condition->NORM = normal.Active;
    condition->TANG = shear.Active;
    condition->Model = ModelCodeFromOptions(m_options ? m_options->ModelOfGeometry : -1);
    AppendNew(std::move(condition));
}
CCtcList::CCtcList(QWidget* parent) : TConditionKindList<CContact>(parent) {}

void CCtcList::NewCondition()
{
    // The options are required here, since they choose the editor; heat and stress conditions can
    // be made without them.
    if (!Shown() || !m_options)
        return;
    // A null result means that no contact was made, and nothing is appended.
    if (auto contact = NewContactCondition(*m_options, DefaultName(), this)) {
        contact->Model = ModelCodeFromOptions(m_options->ModelOfGeometry);
        AppendNew(std::move(contact));
    }
}
CMtnList::CMtnList(QWidget* parent) : TConditionKindList<CMotion>(parent) {}

void CMtnList::NewCondition()
{
    if (!Shown() || !m_options)
        return;
    // Receives the motion type that the sheet wrote; the database view derives the model from it
    // below. Without a facade the editor is given an empty model mask.
    int type = 0;
    auto motion = NewMotionCondition(*m_options, m_facade ? m_facade->MotionModels : 0, IsDatabaseView(),
                                     DefaultName(), this, &type);
    if (!motion)
        return;
    // In the database view the model follows the motion itself and not the geometry in the
    // options: type 5 gives model 3 whatever geometry is set.
    motion->Model = IsDatabaseView() ? ModelOfMotionType(type) : ModelCodeFromOptions(m_options->ModelOfGeometry);
    AppendNew(std::move(motion));
}

// Several types share a model, so the type cannot be recovered from the result. A type not listed
// gives -1.
int CMtnList::ModelOfMotionType(int type)
{
    switch (type) {
    case 1: case 2: case 3: case 16: case 32: return 0;
    case 9: return 1;
    case 4: case 5: case 64: case 128: return 3;
    default: return -1;
    }
}
