// The program's log as a file a player can send: every line of SDL's log goes to the earlier output (stderr)
// and to a file in a folder, which is rotated to "<name>.1" at start and whenever it grows past its bound, the
// earlier ones moving up to "<name>.5", so the log of a session with a problem survives a few restarts and the
// files together never hold more than six times the bound.
#pragma once

#include <cstddef>
#include <string>

namespace kxlog {

constexpr size_t default_log_bytes = 1u << 20;
// Earlier files kept beside the current one, "<name>.1" (the newest) to "<name>.5".
constexpr int kept_log_files = 5;

// Starts writing the log to folder/name (the folder must exist); false, with the log left as it was, when the
// file cannot be opened. Calling it again moves the log to the new file.
bool open_file(const std::string& folder, const std::string& name, size_t max_bytes = default_log_bytes);
// Stops writing the file and gives SDL's log its earlier output back.
void close_file();
// The file being written; empty when none.
std::string file_path();

} // namespace kxlog
