// The lines of a log where the program says a file it asked for is missing from the data set or could not be read:
// a data file not found, a font that could not be read, a video not found, an add-on file whose download failed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> missing_data_lines(const std::string& log) {
    static const char* const signs[] = {"not found", "could not be read", "loadremotefile: transfer of"};
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        for (const char* sign : signs)
            if (line.find(sign) != std::string::npos) {
                found.push_back(line);
                break;
            }
    return found;
}

// The missing lines one to a line, for a failure's message.
inline std::string missing_data_report(const std::string& log) {
    std::string report;
    for (const std::string& line : missing_data_lines(log)) report += line + "\n";
    return report;
}

} // namespace testsupport
