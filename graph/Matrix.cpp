#include "graph/Matrix.h"

#include "platform/core/Archive.h"

namespace {
constexpr std::uint8_t kMatrixVersion = 1;
// The least an inline CVector record takes: its 32-bit version and 16-bit count.
constexpr std::size_t kMinRowBytes = 6;
} // namespace

const plat::RuntimeClass* CMatrix::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CMatrix>("CMatrix", 1, plat::Object::Class());
    return &cls;
}

void CMatrix::Clear()
{
    m_rows.clear();
    m_rowCount = 0;
    m_columnCount = 0;
}

void CMatrix::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        if (m_rowCount > 0xFFFF || m_columnCount > 0xFFFF)
            throw plat::ArchiveException(plat::ArchiveException::generic);
        ar.WriteVersionByte(kMatrixVersion);
        ar << static_cast<std::uint16_t>(m_rowCount) << static_cast<std::uint16_t>(m_columnCount);
        for (const auto& row : m_rows)
            row->Serialize(ar);
        return;
    }

    // Whatever happens below leaves the matrix without rows.
    Clear();
    ar.ReadVersionByte(kMatrixVersion);
    const std::uint16_t rowCount = ar.ReadUInt16();
    const std::uint16_t columnCount = ar.ReadUInt16();
    ar.CheckCount(rowCount, kMinRowBytes);
    std::vector<std::unique_ptr<CVector>> rows;
    rows.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        auto row = std::make_unique<CVector>();
        row->Serialize(ar);
        rows.push_back(std::move(row));
    }
    m_rows = std::move(rows);
    m_rowCount = rowCount;
    m_columnCount = columnCount;
}
