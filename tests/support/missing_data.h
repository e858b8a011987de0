// The lines of a log where the program says a file it asked for is missing from the data set or cannot be
// used: the one line of AssetHelper::ReportFileProblem ("data file <name> not found; looked in ..." or "data
// file <name> is damaged: ...") that every data-file miss goes through, and an add-on file whose download
// failed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline bool is_missing_data_line(const std::string& line) {
    const size_t name = line.find("data file ");
    if (name != std::string::npos && (line.find(" not found; looked in ", name) != std::string::npos ||
                                      line.find(" is damaged: ", name) != std::string::npos))
        return true;
    return line.find("loadremotefile: transfer of") != std::string::npos;
}

inline std::vector<std::string> missing_data_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (is_missing_data_line(line)) found.push_back(line);
    return found;
}

inline std::vector<std::string> missing_data_lines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return missing_data_lines(lines);
}

// The missing lines one to a line, for a failure's message; of a whole log or of captured lines.
template <class Log> std::string missing_data_report(const Log& log) {
    std::string report;
    for (const std::string& line : missing_data_lines(log)) report += line + "\n";
    return report;
}

} // namespace testsupport
