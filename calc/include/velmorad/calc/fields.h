#pragma once

#include <array>
#include <cstddef>

namespace velmorad::calc {

// Board cross-sections, numbered 1 to 3 (the value table's rows follow them).
enum class Configuration : int { Microstrip = 1, EmbeddedMicrostrip = 2, Stripline = 3 };

inline constexpr int kConfigurationCount = 3;
// Every configuration, in order.
inline constexpr std::array<Configuration, kConfigurationCount> kConfigurations{
    Configuration::Microstrip, Configuration::EmbeddedMicrostrip, Configuration::Stripline};
static_assert(static_cast<int>(kConfigurations.back()) == kConfigurationCount,
              "the configurations are numbered 1 to kConfigurationCount");

// The entry fields of a calculator screen by what they hold, each numbered as
// its control (Er is Text7) in the screen, the estimate and the value table
// alike. The four geometry fields are what each cross-section makes of them,
// so they bear every cross-section's own names; all are in mils.
enum class Field : int {
    H = 1,                     // microstrip: both traces' height above the plane
    H1 = 1,                    // embedded microstrip: trace 1's height above the plane
    H1a = 1,                   // stripline: trace 1's distance to the upper plane
    H2 = 2,                    // embedded microstrip: trace 2's height above the plane
    H1b = 2,                   // stripline: trace 1's height above the lower plane
    H2a = 3,                   // stripline: trace 2's distance to the upper plane
    H2b = 4,                   // stripline: trace 2's height above the lower plane
    RiseTime = 5,              // tr, ns
    Length = 6,                // L, the parallel run, inches
    Er = 7,                    // the relative dielectric constant
    D = 8,                     // centre to centre, mils
    ZoTolerance = 9,           // percent
    TerminationTolerance = 10  // percent
};

inline constexpr int kEntryFieldCount = 10;
inline constexpr int kGeometryFieldCount = 4;

// The field's number, 1 to kEntryFieldCount.
constexpr int NumberOf(Field field) {
    return static_cast<int>(field);
}

// The field's place among the entry fields in field order, from 0.
constexpr std::size_t IndexOf(Field field) {
    return static_cast<std::size_t>(NumberOf(field) - 1);
}

// Every entry field, in field order.
inline constexpr auto kEntryFields = [] {
    std::array<Field, kEntryFieldCount> fields{};
    for (int number = 1; number <= kEntryFieldCount; ++number) {
        fields[number - 1] = static_cast<Field>(number);
    }
    return fields;
}();

}  // namespace velmorad::calc
