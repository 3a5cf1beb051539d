#pragma once
// What is wrong with a layout or process file, in the user's words: why it cannot be read (an empty
// file, an XML error with its line, a missing element, a device whose data cannot be read), and which
// devices of a readable file the program does not know (they are passed over when it is read, so
// the file must not be saved over).

#include <string>
#include <vector>

// Empty when the file reads as a layout; otherwise the reason it does not.
std::string DescribeLayoutFileProblem(const std::string& path);
// Empty when the file reads as a process: a layout whose root holds the process's technology (a
// layout saved by the Layout Manager holds none, whatever its name); otherwise the reason.
std::string DescribeProcessFileProblem(const std::string& path);
// The type names of the devices in the file that no library registered, each once, in file order.
std::vector<std::string> UnknownDevicesOf(const std::string& path);

// The message of a file that cannot be read, the reason on its second line: "Error when reading the
// Layout ..." or, for a process file, "... the Process ..." with the reason it is not a process.
std::string FileReadErrorMessage(const std::string& path, bool process);
// Why a file read only in part is not saved over, naming the devices the program does not know.
std::string PartlyReadMessage(const std::string& path);
