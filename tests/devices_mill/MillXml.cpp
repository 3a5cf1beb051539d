/*
 * Sets read schemas to 0 by recursion: an element resets itself, its technologies and then its
 * children, and a technology that is a list of passes also resets each pass, one level down.
 */
#include "MillXml.h"

namespace milltest {

void ForgetReadSchemas(CTechnology& technology)
{
    technology.SetReadSchema(0);
    if (auto* list = plat::DynamicDowncast<CReversingTechnology>(&technology)) {
        for (int i = 0; i < list->GetPasses().GetCount(); ++i)
            list->GetPasses().GetAt(i)->SetReadSchema(0);
    }
}

void ForgetReadSchemas(CLayoutElement& root)
{
    root.SetReadSchema(0);
    for (int i = 0; i < root.GetTechnologyCount(); ++i)
        ForgetReadSchemas(*root.GetTechnology(i));
    for (int i = 0; i < root.GetChildCount(); ++i)
        ForgetReadSchemas(*root.GetChild(i));
}

} // namespace milltest
