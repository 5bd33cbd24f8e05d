#pragma once

#include <array>

namespace velmorad::calc {

// Board cross-sections, numbered as the rows of the value table.
enum class Configuration : int { Microstrip = 1, EmbeddedMicrostrip = 2, Stripline = 3 };

inline constexpr int kConfigurationCount = 3;
// Every configuration, in row order.
inline constexpr std::array<Configuration, kConfigurationCount> kConfigurations{
    Configuration::Microstrip, Configuration::EmbeddedMicrostrip, Configuration::Stripline};
static_assert(static_cast<int>(kConfigurations.back()) == kConfigurationCount,
              "the configurations are numbered 1 to kConfigurationCount");

// The value table's row of a configuration, counted from 1.
constexpr int RowOf(Configuration configuration) {
    return static_cast<int>(configuration);
}

// Entry fields Text1 to Text10 of a calculator screen, numbered 1 to 10 in
// the screen, the estimate and the value table alike.
// Fields 1 to kGeometryFieldCount are the geometry rows, whose meaning each
// cross-section gives; the others mean the same on every screen.
inline constexpr int kEntryFieldCount = 10;
inline constexpr int kGeometryFieldCount = 4;
inline constexpr int kRiseTimeField = 5;               // tr, ns
inline constexpr int kLengthField = 6;                 // L, the parallel run, inches
inline constexpr int kErField = 7;                     // Er, the relative dielectric constant
inline constexpr int kDistanceField = 8;               // D, centre to centre, mils
inline constexpr int kZoToleranceField = 9;            // percent
inline constexpr int kTerminationToleranceField = 10;  // percent

// A value table row: the entry fields, then the states of the termination
// options "Yes" (Option1) and "No" (Option2).
inline constexpr int kYesCell = 11;
inline constexpr int kNoCell = 12;
inline constexpr int kCellsPerRow = 12;
inline constexpr int kTableCellCount = kConfigurationCount * kCellsPerRow;  // the file's lines
static_assert(kYesCell == kEntryFieldCount + 1 && kNoCell == kCellsPerRow);

// The text fields of a calculator screen: the entry fields, then the two
// results, which the value table never holds.
inline constexpr int kCoefficientText = 11;  // Text11
inline constexpr int kDecibelText = 12;      // Text12
inline constexpr int kScreenTextCount = 12;
static_assert(kCoefficientText == kEntryFieldCount + 1 && kDecibelText == kScreenTextCount);

}  // namespace velmorad::calc
