#pragma once

#include <array>

#include "velmorad/calc/fields.h"

namespace velmorad::testing {

// The worked example of the microstrip screen, by field: H 8 mils,
// rise time 2 ns, parallel length 2 inches, Er 4.5, D 12 mils, terminated
// ("Yes") with Zo 10 % and R 5 %; and the results it shows.
struct ExampleEntry {
    calc::Field field;
    const char* text;
};
inline constexpr std::array<ExampleEntry, 7> kExampleEntries = {
    {{calc::Field::H, "8"},
     {calc::Field::RiseTime, "2"},
     {calc::Field::Length, "2"},
     {calc::Field::Er, "4.5"},
     {calc::Field::D, "12"},
     {calc::Field::ZoTolerance, "10"},
     {calc::Field::TerminationTolerance, "5"}}};
inline constexpr const char* kExampleCoefficient = ".00655";
inline constexpr const char* kExampleDecibels = "-43.67";

}  // namespace velmorad::testing
