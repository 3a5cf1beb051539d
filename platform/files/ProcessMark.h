#pragma once
// Which process of which system made a file: the mark the writer and its kept copies put in the
// names of what they make while they work, so a later start can tell what a process that is gone
// left behind from what a running one, or another system sharing the folder, still uses.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace plat {

// A process as the names of the files and folders it makes while it works tell it:
// "<host>-<boot>-<namespace>-<process id>-<start>", the host's name cut to letters and digits, the
// id of the system's boot (another host, or this one after a restart, has another), the number of
// its process-id namespace (a container sharing the host has its own), and the time the process
// started after the boot, since the system gives a process's number again once it ended. Only the
// boot and the namespace tell one system from another: host names may read the same once cut, or be
// the same in two containers. This process, or another process id of this system (without a start
// where that process is gone).
std::string ProcessMark();
std::string ProcessMark(long process);
// Whether the mark names a process of this system (this boot, this namespace) that has ended: its
// number names no process, or one started at another time (another process given the number since,
// whoever's it is). A mark of another system, one that does not read as a mark, a process that still
// runs, one this process cannot ask about and a mark without a start whose number names a running
// process, and every mark where this system cannot tell its own boot or namespace, give false: what
// such a process made is left as it is.
bool MarkedProcessEnded(std::string_view mark);
// The process number a mark names; none where it does not read as a mark.
std::optional<long> ProcessOfMark(std::string_view mark);
// The id of this machine (/etc/machine-id: 32 hex digits, the same at every boot and unlike any
// other machine's), or empty where it has none.
const std::string& MachineId();
// Whether the mark names a process of an earlier boot of this very machine, which ended with that
// boot: the mark's host is this host's and its boot is not this one, and `machine`, the id of the
// machine the process ran on, is this machine's. Another machine that shares the folder under the
// same host name has another id; where this machine has none, or cannot tell its own boot, false.
bool MarkOfEarlierBoot(std::string_view mark, std::string_view machine);

// The names the writer gives files of its own while it works: "<prefix><mark>-<n>", this process's
// mark and the first number free. `make` makes the file of a name and answers its descriptor, or -1
// with errno set; a name that is taken ("File exists") gives way to the next. The descriptor made, and
// its name in `name`; the error of the first other failure, or "File exists" when none was free.
std::error_code MakeUnderOwnName(std::string_view prefix, const std::function<int(const std::string&)>& make,
                                 int& fd, std::string& name);
// The mark in such a name: the part after the prefix and before "-<n>"; none where the name is no
// such name.
std::optional<std::string_view> MarkOfOwnName(std::string_view name, std::string_view prefix);

} // namespace plat
