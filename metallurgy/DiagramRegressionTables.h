#pragma once
// Coefficient tables of the diagram regressions (data in DiagramRegressionTables.cpp, sources in
// metallurgy/README.md). One row per parameter P_k, one column per regressor in the order of
// RegressionColumn; the sets without a tungsten column hold 0 there.

#include <array>

enum RegressionColumn : int {
    REG_CONSTANT = 0,
    REG_C,
    REG_MN,
    REG_SI,
    REG_CR,
    REG_NI,
    REG_MO,
    REG_V,
    REG_W,
    REG_GRAIN, // austenite grain size in µm
    REG_COLUMN_COUNT,
};

using RegressionRow = std::array<double, REG_COLUMN_COUNT>;

struct RegressionTable {
    const RegressionRow* rows;
    int rowCount; // P0 .. P(rowCount − 1)
};

extern const RegressionTable kLowAlloyTable;
extern const RegressionTable kHighAlloyTable;
extern const RegressionTable kHighCarbonTable;
extern const RegressionTable kLowCeqTable;
extern const RegressionTable kChromium41Table;
extern const RegressionTable kChromium51Table;
