#pragma once

#include <string>

namespace velmorad::values {

// The shortest decimal text that reads back as the same double ("12", "0.1",
// "1e+22", "-0"), independent of the locale. Used for the value file and for
// every number written into a field.
std::string ShortestText(double value);

}  // namespace velmorad::values
