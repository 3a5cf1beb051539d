#include "metallurgy/HardnessConversion.h"

namespace {

constexpr int kOutputBytes = kHardnessColumns * static_cast<int>(sizeof(double));

double Cell(int row, int column)
{
    return HardnessTable[row][column];
}

// First and last row in which the column holds a value rather than a marker.
void DefinedRows(int column, int& first, int& last)
{
    first = 0;
    while (first < kHardnessRows && Cell(first, column) < 0.0)
        ++first;
    last = kHardnessRows - 1;
    while (last > first && Cell(last, column) < 0.0)
        --last;
}

double ConvertHvTo(double hv, int column)
{
    double values[kHardnessColumns];
    int size = kOutputBytes;
    switch (ConvertHardness(hv, HARDNESS_HV, values, &size)) {
    case CONVERT_HARDNESS_OK:
        return values[column];
    case CONVERT_HARDNESS_ABOVE:
        return kHardnessAboveScale;
    default:
        return kHardnessBelowScale;
    }
}

} // namespace

int ConvertHardness(double x, int keyColumn, double* out, int* sizeBytes)
{
    if (!out) {
        if (sizeBytes)
            *sizeBytes = kOutputBytes;
        return CONVERT_HARDNESS_OK;
    }
    if (!sizeBytes || *sizeBytes < kOutputBytes)
        return CONVERT_HARDNESS_SMALL_BUFFER;
    if (keyColumn < 0 || keyColumn >= kHardnessColumns)
        return CONVERT_HARDNESS_BAD_COLUMN;

    int first = 0;
    int last = 0;
    DefinedRows(keyColumn, first, last);
    if (x > Cell(first, keyColumn))
        return CONVERT_HARDNESS_ABOVE;
    if (x < Cell(last, keyColumn))
        return CONVERT_HARDNESS_BELOW;

    int row = first;
    while (row < last && Cell(row, keyColumn) > x)
        ++row;
    for (int column = 0; column < kHardnessColumns; ++column)
        out[column] = row == first ? Cell(row, column) : InterpolateHardness(x, row, keyColumn, column);
    return CONVERT_HARDNESS_OK;
}

double InterpolateHardness(double x, int row, int keyColumn, int outColumn)
{
    if (keyColumn < 0 || keyColumn >= kHardnessColumns || outColumn < 0 || outColumn >= kHardnessColumns)
        return kHardnessBelowScale;
    if (row <= 0)
        return Cell(0, outColumn);
    if (row >= kHardnessRows)
        return Cell(kHardnessRows - 1, outColumn);
    const double before = Cell(row - 1, outColumn);
    if (before < 0.0)
        return before;
    const double at = Cell(row, outColumn);
    if (at < 0.0)
        return at;
    const double keyBefore = Cell(row - 1, keyColumn);
    const double keyAt = Cell(row, keyColumn);
    return before + (at - before) * (x - keyBefore) / (keyAt - keyBefore);
}

double HvToHb(double hv)
{
    return ConvertHvTo(hv, HARDNESS_HB);
}

double HvToHrc(double hv)
{
    return ConvertHvTo(hv, HARDNESS_HRC);
}
