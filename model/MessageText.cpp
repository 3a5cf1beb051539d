#include "model/MessageText.h"

#include "platform/core/Strings.h"

std::string FillMessageField(std::string message, std::string_view field, std::string_view text)
{
    const std::size_t at = message.find(field);
    if (at != std::string::npos)
        message.replace(at, field.size(), text);
    return message;
}

std::string LoadMessage(unsigned id, std::string_view text)
{
    return FillMessageField(plat::LoadString(id), "%s", text);
}
