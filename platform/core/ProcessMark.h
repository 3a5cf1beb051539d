#pragma once
// Which process of which system made a file: the mark the writer and its kept copies put in the
// names of what they make while they work, so a later start can tell what a process that is gone
// left behind from what a running one, or another system sharing the folder, still uses.

#include <string>
#include <string_view>

namespace plat {

// A process as the names of the files and folders it makes while it works tell it:
// "<host>-<boot>-<namespace>-<process id>", the host's name cut to letters and digits, the id of
// the system's boot (another host, or this one after a restart, has another) and the number of its
// process-id namespace (a container sharing the host has its own). Only the boot and the namespace
// tell one system from another: host names may read the same once cut, or be the same in two
// containers. This process, or another process id of this system.
std::string ProcessMark();
std::string ProcessMark(long process);
// Whether the mark names a process of this system (this boot, this namespace), not this one, that
// has ended. A mark of another system, one that does not read as a mark, a process that still runs
// or that this one may not ask about, and every mark where this system cannot tell its own boot or
// namespace, give false: what such a process made is left as it is.
bool MarkedProcessEnded(std::string_view mark);
// The id of this machine (/etc/machine-id: 32 hex digits, the same at every boot and unlike any
// other machine's), or empty where it has none.
const std::string& MachineId();
// Whether the mark names a process of an earlier boot of this very machine, which ended with that
// boot: the mark's host is this host's and its boot is not this one, and `machine`, the id of the
// machine the process ran on, is this machine's. Another machine that shares the folder under the
// same host name has another id; where this machine has none, or cannot tell its own boot, false.
bool MarkOfEarlierBoot(std::string_view mark, std::string_view machine);

} // namespace plat
