// Reads untrusted bytes as the record of a stopped save's copy, as every start of the program and
// every open of a file reads the records it finds: of this program's form or of an older one. A
// record that reads must write back to bytes that read to the same record, must cut its pieces as
// its own prints count them (the longest print holds one hash for every cut), and is asked what a
// file of one of its lengths holds, where that length is small. Any crash, sanitizer report, broken
// rule, or memory out of proportion to the input (libFuzzer's -rss_limit_mb) is a finding.

#include "FuzzScratch.h"

#include "platform/files/KeptRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace {

void Require(bool condition, const char* rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "kept_record_fuzz: %s\n", rule);
    std::abort();
}

// The longest file the target writes to ask a record about.
constexpr std::uintmax_t kLongestFile = 1 << 16;

void AskAboutAFile(const plat::KeptRecord& record)
{
    std::uintmax_t length = record.written.size;
    if (length > kLongestFile)
        length = record.old.size;
    if (length > kLongestFile)
        return;
    static const std::string path = fuzzing::ScratchPath("kept_record_fuzz", ".prj");
    const std::string bytes(static_cast<std::size_t>(length), 'n');
    if (!fuzzing::WriteFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        return;
    const int file = ::open(path.c_str(), O_RDONLY);
    if (file < 0)
        return;
    const std::optional<plat::FileLook> look = record.LookAtFile(file);
    ::close(file);
    Require(look.has_value(), "a file that reads is told as one that cannot");
    Require(look->holds == plat::FileHolds::Other || look->print.size == length,
            "a file judged by a print of another length");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)plat::OlderRecord::Read(bytes);
    const std::optional<plat::KeptRecord> record = plat::KeptRecord::Read(bytes);
    if (!record)
        return 0;
    const std::string written = record->Bytes();
    const std::optional<plat::KeptRecord> again = plat::KeptRecord::Read(written);
    Require(again.has_value() && again->Bytes() == written, "a record that does not read back as itself");
    const plat::BytesPrint* longest = &record->old;
    for (const plat::BytesPrint* print : {&record->written, record->between.empty() ? nullptr : &record->between[0]}) {
        if (print && print->size > longest->size)
            longest = print;
    }
    Require(record->Cuts().size() == longest->pieces.size(), "pieces cut otherwise than the record counts them");
    AskAboutAFile(*record);
    return 0;
}
