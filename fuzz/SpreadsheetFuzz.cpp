// Reads untrusted bytes as a spreadsheet workbook, as the rolling-parameter import reads the mill's
// workbook: the bytes go into a file (the reader takes a path; it reads an .xls workbook's compound
// file and workbook stream itself, an .xlsx workbook through libzip and pugixml), then the tables
// the import asks for and a sheet name are read by defined name and by sheet. A table that reads
// must stay within the cell limit; a refusal must say why. Any crash, sanitizer report or broken
// rule is a finding.

#include "platform/core/Spreadsheet.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

void Require(bool condition, const char* rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "spreadsheet_fuzz: %s\n", rule);
    std::abort();
}

const std::string& ScratchPath()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/spreadsheet_fuzz_" +
               std::to_string(static_cast<long>(getpid())) + ".xls";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = ScratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return 0;
    for (const char* name : {"list", "Rows", "Stands$", "SAE1008_5_5", "Sheet1"}) {
        plat::SpreadsheetTable table;
        std::string error;
        if (plat::ReadSpreadsheetTable(path, name, table, error)) {
            const std::size_t columns = static_cast<std::size_t>(table.header.GetCount());
            Require((table.rows.size() + 1) * columns <= plat::spreadsheet_limits::kMaxCells,
                    "a table beyond the cell limit");
            for (const plat::SpreadsheetRow& row : table.rows)
                Require(static_cast<std::size_t>(row.GetCount()) == columns, "a row of another width");
        } else {
            Require(!error.empty(), "a refusal without a text");
            Require(table.rows.empty() && table.header.GetCount() == 0, "a refused table with rows");
        }
    }
    std::remove(path.c_str());
    return 0;
}
