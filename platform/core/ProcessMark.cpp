#include "platform/core/ProcessMark.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <string>

#include <sys/types.h>

#include <unistd.h>

namespace plat {

namespace {

// This host's name cut to letters and digits (at most 32), so it can stand in any file name.
std::string HostPart()
{
    std::array<char, 256> host{};
    std::string kept;
    if (::gethostname(host.data(), host.size() - 1) == 0) {
        for (const char c : std::string(host.data())) {
            if (kept.size() < 32 &&
                ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                kept += c;
        }
    }
    return kept.empty() ? std::string("host") : kept;
}

// The boot id of this system (32 hex digits, random at every boot), or empty where it cannot be read.
const std::string& BootPart()
{
    static const std::string boot = [] {
        std::ifstream file("/proc/sys/kernel/random/boot_id");
        std::string id;
        std::string hex;
        if (file && std::getline(file, id)) {
            for (const char c : id) {
                if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
                    hex += c;
                else if (c >= 'A' && c <= 'F')
                    hex += static_cast<char>(c - 'A' + 'a');
            }
        }
        return hex.size() == 32 ? hex : std::string();
    }();
    return boot;
}

// The number of this process's process-id namespace, or empty where it cannot be read. Asked each
// time: a process may enter another namespace.
std::string NamespacePart()
{
    std::array<char, 64> link{};
    const ssize_t length = ::readlink("/proc/self/ns/pid", link.data(), link.size() - 1);
    if (length <= 0)
        return {};
    const std::string_view text(link.data(), static_cast<std::size_t>(length));
    const std::size_t open = text.find('[');
    const std::size_t close = text.rfind(']');
    if (!text.starts_with("pid:") || open == std::string_view::npos || close == std::string_view::npos ||
        close <= open + 1)
        return {};
    const std::string_view number = text.substr(open + 1, close - open - 1);
    if (number.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    return std::string(number);
}

bool AllOf(std::string_view text, std::string_view characters)
{
    return !text.empty() && text.find_first_not_of(characters) == std::string_view::npos;
}

} // namespace

std::string ProcessMark()
{
    return ProcessMark(static_cast<long>(::getpid()));
}

std::string ProcessMark(long process)
{
    const std::string& boot = BootPart();
    const std::string space = NamespacePart();
    return HostPart() + "-" + (boot.empty() ? std::string("0") : boot) + "-" +
           (space.empty() ? std::string("0") : space) + "-" + std::to_string(process);
}

bool MarkedProcessEnded(std::string_view mark)
{
    const std::string& boot = BootPart();
    const std::string space = NamespacePart();
    if (boot.empty() || space.empty())
        return false;
    // "<host>-<boot>-<namespace>-<process>", read from the end: the host has letters and digits only.
    const std::size_t processAt = mark.rfind('-');
    if (processAt == std::string_view::npos || processAt == 0)
        return false;
    const std::size_t spaceAt = mark.rfind('-', processAt - 1);
    if (spaceAt == std::string_view::npos || spaceAt == 0)
        return false;
    const std::size_t bootAt = mark.rfind('-', spaceAt - 1);
    if (bootAt == std::string_view::npos)
        return false;
    const std::string_view host = mark.substr(0, bootAt);
    const std::string_view ofProcess = mark.substr(processAt + 1);
    if (!AllOf(host, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") ||
        mark.substr(bootAt + 1, spaceAt - bootAt - 1) != boot ||
        mark.substr(spaceAt + 1, processAt - spaceAt - 1) != space || !AllOf(ofProcess, "0123456789"))
        return false;
    pid_t process = 0;
    const auto [end, error] = std::from_chars(ofProcess.data(), ofProcess.data() + ofProcess.size(), process);
    if (error != std::errc() || process <= 0 || process == ::getpid())
        return false;
    return ::kill(process, 0) != 0 && errno == ESRCH;
}

const std::string& MachineId()
{
    static const std::string id = [] {
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            std::ifstream file(path);
            std::string line;
            if (file && std::getline(file, line) && line.size() == 32 && AllOf(line, "0123456789abcdef"))
                return line;
        }
        return std::string();
    }();
    return id;
}

bool MarkOfEarlierBoot(std::string_view mark, std::string_view machine)
{
    const std::string& boot = BootPart();
    if (boot.empty() || MachineId().empty() || machine != MachineId())
        return false;
    // "<host>-<boot>-<namespace>-<process>", the boot 32 hex digits.
    const std::string host = HostPart();
    if (!mark.starts_with(host + "-"))
        return false;
    const std::string_view rest = mark.substr(host.size() + 1);
    const std::size_t bootEnd = rest.find('-');
    if (bootEnd != 32)
        return false;
    const std::string_view ofBoot = rest.substr(0, bootEnd);
    const std::string_view after = rest.substr(bootEnd + 1);
    const std::size_t spaceEnd = after.find('-');
    return AllOf(ofBoot, "0123456789abcdef") && ofBoot != boot && spaceEnd != std::string_view::npos &&
           AllOf(after.substr(0, spaceEnd), "0123456789") && AllOf(after.substr(spaceEnd + 1), "0123456789");
}

} // namespace plat
