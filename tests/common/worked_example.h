#pragma once

#include <array>

#include "velmorad/calc/fields.h"

namespace velmorad::testing {

// The worked example of the microstrip screen, by field number: H 8 mils,
// rise time 2 ns, parallel length 2 inches, Er 4.5, D 12 mils, terminated
// ("Yes") with Zo 10 % and R 5 %; and the results it shows.
struct ExampleEntry {
    int field;
    const char* text;
};
inline constexpr std::array<ExampleEntry, 7> kExampleEntries = {
    {{1, "8"},
     {calc::kRiseTimeField, "2"},
     {calc::kLengthField, "2"},
     {calc::kErField, "4.5"},
     {calc::kDistanceField, "12"},
     {calc::kZoToleranceField, "10"},
     {calc::kTerminationToleranceField, "5"}}};
inline constexpr const char* kExampleCoefficient = ".00655";
inline constexpr const char* kExampleDecibels = "-43.67";

}  // namespace velmorad::testing
