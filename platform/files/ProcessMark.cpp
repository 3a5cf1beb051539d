#include "platform/files/ProcessMark.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <fcntl.h>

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

constexpr std::string_view kDigits = "0123456789";

// When the process started, in clock ticks after the boot (the 22nd field of /proc/<id>/stat): with
// its number, it names the process, since the system gives a number again once its process ended.
// Empty where that cannot be read; `gone` then tells whether the process is known to be gone.
std::string StartOf(long process, bool* gone = nullptr)
{
    if (gone)
        *gone = false;
    const std::string path = "/proc/" + std::to_string(process) + "/stat";
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        if (gone)
            *gone = errno == ENOENT || (::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH);
        return {};
    }
    std::array<char, 1024> buffer{};
    const ssize_t count = ::read(file, buffer.data(), buffer.size() - 1);
    ::close(file);
    if (count <= 0) {
        if (gone)
            *gone = ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
        return {};
    }
    const std::string_view line(buffer.data(), static_cast<std::size_t>(count));
    // The command's name, in parentheses, may hold spaces and parentheses of its own.
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos)
        return {};
    std::size_t at = close + 2;
    for (int field = 3; field < 22; ++field) {
        at = line.find(' ', at);
        if (at == std::string_view::npos)
            return {};
        ++at;
    }
    const std::string_view start = line.substr(at, line.find(' ', at) - at);
    return AllOf(start, kDigits) ? std::string(start) : std::string();
}

// A mark read from its end: "<host>-<boot>-<namespace>-<process>[-<start>]", the host of letters and
// digits only. Marks made before the start was part of them have none.
struct MarkParts {
    std::string_view host;
    std::string_view boot;
    std::string_view space;
    long process = 0;
    std::string_view start;
};
std::optional<MarkParts> ParseMark(std::string_view mark)
{
    std::vector<std::string_view> parts;
    // The last part runs to the end: a count past it takes what there is.
    for (std::size_t from = 0, dash = 0; dash != std::string_view::npos; from = dash + 1) {
        dash = mark.find('-', from);
        parts.push_back(mark.substr(from, dash - from));
    }
    if (parts.size() != 4 && parts.size() != 5)
        return std::nullopt;
    MarkParts read{parts[0], parts[1], parts[2], 0, parts.size() == 5 ? parts[4] : std::string_view()};
    if (!AllOf(read.host, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") ||
        !AllOf(read.space, kDigits) || !AllOf(parts[3], kDigits) ||
        (parts.size() == 5 && !AllOf(read.start, kDigits)))
        return std::nullopt;
    const auto [end, error] =
        std::from_chars(parts[3].data(), parts[3].data() + parts[3].size(), read.process);
    if (error != std::errc() || read.process <= 0)
        return std::nullopt;
    return read;
}

std::string MarkOf(long process, const std::string& start)
{
    const std::string& boot = BootPart();
    const std::string space = NamespacePart();
    return HostPart() + "-" + (boot.empty() ? std::string("0") : boot) + "-" +
           (space.empty() ? std::string("0") : space) + "-" + std::to_string(process) +
           (start.empty() ? std::string() : "-" + start);
}

} // namespace

std::string ProcessMark()
{
    static const long self = static_cast<long>(::getpid());
    static const std::string start = StartOf(self);
    const long now = static_cast<long>(::getpid());
    // A child of a fork is another process, started later.
    return now == self ? MarkOf(now, start) : ProcessMark(now);
}

std::string ProcessMark(long process)
{
    return MarkOf(process, StartOf(process));
}

bool MarkedProcessEnded(std::string_view mark)
{
    const std::string& boot = BootPart();
    const std::string space = NamespacePart();
    const std::optional<MarkParts> read = ParseMark(mark);
    if (boot.empty() || space.empty() || !read || read->boot != boot || read->space != space)
        return false;
    bool gone = false;
    const std::string start = StartOf(read->process, &gone);
    if (start.empty())
        return gone;
    // A mark without a start time cannot tell the process from a later one of its number.
    return !read->start.empty() && read->start != start;
}

std::optional<long> ProcessOfMark(std::string_view mark)
{
    const std::optional<MarkParts> read = ParseMark(mark);
    return read ? std::optional<long>(read->process) : std::nullopt;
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

std::error_code MakeUnderOwnName(std::string_view prefix, const std::function<int(const std::string&)>& make,
                                 int& fd, std::string& name)
{
    const std::string mark = ProcessMark();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string candidate = std::string(prefix) + mark + "-" + std::to_string(attempt);
        fd = make(candidate);
        if (fd >= 0) {
            name = std::move(candidate);
            return {};
        }
        if (errno != EEXIST)
            return std::error_code(errno, std::generic_category());
    }
    return std::make_error_code(std::errc::file_exists);
}

std::optional<std::string_view> MarkOfOwnName(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix))
        return std::nullopt;
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos || dash == 0 || !AllOf(rest.substr(dash + 1), kDigits))
        return std::nullopt;
    return rest.substr(0, dash);
}

bool MarkOfEarlierBoot(std::string_view mark, std::string_view machine)
{
    const std::string& boot = BootPart();
    if (boot.empty() || MachineId().empty() || machine != MachineId())
        return false;
    const std::optional<MarkParts> read = ParseMark(mark);
    return read && read->host == HostPart() && read->boot.size() == 32 &&
           AllOf(read->boot, "0123456789abcdef") && read->boot != boot;
}

} // namespace plat
