// Fills in the program's estimate and the ratio of the field-solver
// comparison: reads the table (comment lines, the header, one row a solve)
// on standard input and writes it with each row's estimate and ratio cells
// computed by the calc library.
//   velmorad_accuracy_estimate < rows.csv > field-solver.csv
#include <exception>
#include <iostream>
#include <string>

#include "accuracy_table.h"

int main() {
    std::string line;
    bool headerSeen = false;
    int lineNumber = 0;
    try {
        while (std::getline(std::cin, line)) {
            ++lineNumber;
            if (!headerSeen && line.starts_with('#')) {
                std::cout << line << '\n';
            } else if (!headerSeen) {
                if (line != velmorad::accuracy::kHeader) {
                    std::cerr << "velmorad_accuracy_estimate: line " << lineNumber
                              << " is not the header " << velmorad::accuracy::kHeader << '\n';
                    return 1;
                }
                headerSeen = true;
                std::cout << line << '\n';
            } else {
                std::cout << velmorad::accuracy::CompletedRow(line) << '\n';
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "velmorad_accuracy_estimate: line " << lineNumber << ": " << error.what()
                  << '\n';
        return 1;
    }
    if (!headerSeen) {
        std::cerr << "velmorad_accuracy_estimate: no header\n";
        return 1;
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
