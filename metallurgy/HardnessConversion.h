#pragma once
// Conversion of steel hardness between Vickers, Rockwell, Brinell and Shore hardness and the
// approximate tensile strength, by linear interpolation in a fixed conversion table. The property
// step converts its Vickers hardness into Brinell and Rockwell C hardness with it.

// Columns of the conversion table; any of them can serve as the key of a lookup.
enum HardnessColumn : int {
    HARDNESS_HV = 0,          // Vickers hardness
    HARDNESS_HRB = 1,         // a Rockwell B-type scale, carried on beyond 100 for harder steels
    HARDNESS_HRC = 2,         // Rockwell C hardness
    HARDNESS_SOFT = 3,        // a further scale defined for soft steels only
    HARDNESS_HB = 4,          // Brinell hardness
    HARDNESS_SHORE = 5,       // Shore (scleroscope) hardness
    HARDNESS_TENSILE_KSI = 6, // approximate tensile strength in 1000 psi
    HARDNESS_TENSILE_MPA = 7, // approximate tensile strength in MPa
};

inline constexpr int kHardnessRows = 162;
inline constexpr int kHardnessColumns = 8;

// Markers a table cell holds outside its scale's range, and so a conversion's result there.
inline constexpr double kHardnessAboveScale = -1.0; // harder than the scale covers
inline constexpr double kHardnessBelowScale = -2.0; // softer than the scale covers

// The table: rows in descending hardness from 1865 HV to 70 HV; the Vickers column never rises.
extern const double HardnessTable[kHardnessRows][kHardnessColumns];

// Result codes of ConvertHardness.
enum ConvertHardnessResult : int {
    CONVERT_HARDNESS_OK = 0,
    CONVERT_HARDNESS_BELOW = -1,        // x below the smallest value of the key column
    CONVERT_HARDNESS_ABOVE = -2,        // x above its largest value
    CONVERT_HARDNESS_BAD_COLUMN = -3,   // key column outside 0..7
    CONVERT_HARDNESS_SMALL_BUFFER = -4, // output array shorter than eight doubles
};

// Converts x given on the key column into all eight scales. Without an output array it only sets
// *sizeBytes to the size the array needs (64) and returns 0. Otherwise *sizeBytes is the size of
// out in bytes; a missing size counts as too small. The columns are filled only on success; a
// scale that does not reach x gets its marker.
int ConvertHardness(double x, int keyColumn, double* out, int* sizeBytes);

// The value of column outColumn for x, between row - 1 and row of the key column (row being the
// first row whose key value is at most x): the marker when either row holds one, else the linear
// interpolation on the key column. A row outside 1..161 answers the values of the nearest end row,
// a column outside 0..7 kHardnessBelowScale.
double InterpolateHardness(double x, int row, int keyColumn, int outColumn);

// Brinell and Rockwell C hardness of a Vickers hardness. Outside the table's range (70 to 1865
// HV) they answer the markers: kHardnessAboveScale above it, kHardnessBelowScale below it.
double HvToHb(double hv);
double HvToHrc(double hv);
