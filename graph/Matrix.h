#pragma once
// CMatrix: an archived matrix held as rows, each row a CVector of the column count.

#include "graph/Vector.h"

#include <memory>
#include <vector>

class CMatrix : public plat::Object {
public:
    CMatrix() = default;
    ~CMatrix() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version byte 1, 16-bit row count, 16-bit column count, then every row's CVector
    // record inline. Storing more than 65535 rows or columns raises the archive's generic exception.
    void Serialize(plat::Archive& ar) override;

    int GetRowCount() const { return m_rowCount; }
    int GetColumnCount() const { return m_columnCount; }
    // Row i, 0-based; callers keep to 0..GetRowCount()-1.
    const CVector& GetRow(int i) const { return *m_rows[static_cast<std::size_t>(i)]; }

private:
    void Clear();

    std::int32_t m_columnCount = 0;
    std::int32_t m_rowCount = 0;
    std::vector<std::unique_ptr<CVector>> m_rows;
};
