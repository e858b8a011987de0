// The program's log as a file a player can send: every line of SDL's log goes to the earlier output (stderr)
// and to a file in a folder, which is rotated to "<name>.1" at start and whenever it grows past its bound, so
// the two files together never hold more than twice the bound.
#pragma once

#include <cstddef>
#include <string>

namespace kxlog {

constexpr size_t default_log_bytes = 1u << 20;

// Starts writing the log to folder/name (the folder must exist); false, with the log left as it was, when the
// file cannot be opened. Calling it again moves the log to the new file.
bool open_file(const std::string& folder, const std::string& name, size_t max_bytes = default_log_bytes);
// Stops writing the file and gives SDL's log its earlier output back.
void close_file();
// The file being written; empty when none.
std::string file_path();

} // namespace kxlog
