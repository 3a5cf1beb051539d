// Fuzz target for the "Assembly" files of the condition manager: the input goes through the four
// readers; every condition read completely is saved, read back, saved and read again, and the two
// readings must be equal (the first save may round a float that the input held with more digits).

#include "conditions/ConditionManager.h"
#include "platform/store/Xml.h"

#include <cstdint>
#include <string_view>

namespace {

// Drops the last condition when the load stopped at it: it was read only in part.
template <class Condition> void KeepComplete(ConditionList<Condition>& list, bool loaded)
{
    if (!loaded && !list.empty())
        list.pop_back();
}

template <class Condition> void ReadAll(const plat::xml::Document& document, ConditionList<Condition>& list)
{
    for (plat::xml::Node child : document.DocumentElement().Children()) {
        if (!child.IsElement())
            continue;
        bool ok = false;
        list.push_back(std::make_unique<Condition>(child, &ok));
        if (!ok)
            __builtin_trap(); // written by the writer, so it must read
    }
}

template <class Condition> bool Reread(const ConditionList<Condition>& list, ConditionList<Condition>& read)
{
    plat::xml::Document written;
    if (!CConditionManager::BuildAssembly(list, written, nullptr))
        return false;
    plat::xml::Document reloaded;
    if (!reloaded.LoadFromMemory(written.SaveToString()))
        __builtin_trap();
    ReadAll(reloaded, read);
    if (read.size() != list.size())
        __builtin_trap();
    return true;
}

template <class Condition> void CheckRoundTrip(const ConditionList<Condition>& list)
{
    ConditionList<Condition> first;
    if (!Reread(list, first))
        return; // a value the writer refuses (NaN, infinity, an unknown code)
    ConditionList<Condition> second;
    if (!Reread(first, second))
        __builtin_trap();
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (*first[i] != *second[i])
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plat::xml::Document document;
    if (!document.LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;

    CConditionManager manager;
    KeepComplete(manager.Motions, manager.LoadMotions(document));
    KeepComplete(manager.Contacts, manager.LoadContacts(document));
    KeepComplete(manager.PressureTensions, manager.LoadPressureTensions(document));
    KeepComplete(manager.Heats, manager.LoadHeats(document));

    const CConditionManager copy(manager);
    CheckRoundTrip(copy.Motions);
    CheckRoundTrip(copy.Contacts);
    CheckRoundTrip(copy.PressureTensions);
    CheckRoundTrip(copy.Heats);
    for (auto& motion : manager.Motions) {
        for (int model = 0; model <= 3; ++model)
            motion->InitParameters(model);
    }
    for (auto& contact : manager.Contacts)
        contact->SetModel(contact->GetModel() == 2 ? 1 : 2);
    return 0;
}
