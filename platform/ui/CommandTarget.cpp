#include "platform/ui/CommandTarget.h"

#include "platform/core/Strings.h"

namespace plat {

void CmdUI::Enable(bool enable)
{
    m_enabled = enable;
    m_enableChanged = true;
}

void CmdUI::Enable(bool enable, unsigned reasonId)
{
    Enable(enable);
    if (!enable)
        SetStatusText(LoadString(reasonId));
}

void CmdUI::SetCheck(int check)
{
    m_check = check;
    m_checkChanged = true;
}

void CmdUI::SetText(const std::string& text)
{
    m_text = text;
}

void CmdUI::SetStatusText(const std::string& text)
{
    m_statusText = text;
}

bool CommandTarget::OnCmdMsg(unsigned id, CmdCode code, CmdUI* ui)
{
    return DispatchCmdMsg(id, code, ui);
}

void CommandTarget::OnCommand(unsigned id, std::function<void()> handler)
{
    m_commands.push_back({id, id, [handler = std::move(handler)](unsigned) {
                              handler();
                              return true;
                          }});
}

void CommandTarget::OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler)
{
    m_commands.push_back({first, last, [handler = std::move(handler)](unsigned id) {
                              handler(id);
                              return true;
                          }});
}

void CommandTarget::OnCommandEx(unsigned first, unsigned last, std::function<bool(unsigned)> handler)
{
    m_commands.push_back({first, last, std::move(handler)});
}

void CommandTarget::OnUpdateCommandUI(unsigned id, std::function<void(CmdUI&)> handler)
{
    m_updates.push_back({id, id, std::move(handler)});
}

void CommandTarget::OnUpdateCommandUIRange(unsigned first, unsigned last, std::function<void(CmdUI&)> handler)
{
    m_updates.push_back({first, last, std::move(handler)});
}

bool CommandTarget::DispatchCmdMsg(unsigned id, CmdCode code, CmdUI* ui)
{
    switch (code) {
    case CmdCode::Command:
        for (const CommandEntry& entry : m_commands) {
            if (id >= entry.first && id <= entry.last && entry.handler(id))
                return true;
        }
        return false;
    case CmdCode::Probe:
        for (const CommandEntry& entry : m_commands) {
            if (id >= entry.first && id <= entry.last)
                return true;
        }
        return false;
    case CmdCode::UpdateUI:
        if (!ui)
            return false;
        for (const UpdateEntry& entry : m_updates) {
            if (id < entry.first || id > entry.last)
                continue;
            ui->ResetRouting();
            entry.handler(*ui);
            if (!ui->IsRoutingContinued())
                return true;
        }
        return false;
    }
    return false;
}

bool RouteCommand(CommandTarget& target, unsigned id)
{
    return target.OnCmdMsg(id, CmdCode::Command, nullptr);
}

void RouteUpdateUI(CommandTarget& target, CmdUI& ui, bool disableIfNoHandler)
{
    if (target.OnCmdMsg(ui.Id(), CmdCode::UpdateUI, &ui))
        return;
    if (disableIfNoHandler && !ui.EnableChanged())
        ui.Enable(target.OnCmdMsg(ui.Id(), CmdCode::Probe, nullptr));
}

} // namespace plat
