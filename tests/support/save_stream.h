// The saved-game record stream in memory, opened alone: a module's save hook writes its records into it or reads
// them back, as inside a save or load, without a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_RWops;

namespace testsupport {

// The device that is always full (/dev/full) opened for writing, for SaveGame_OpenTemporary (whatever the path):
// every write of the file fails as on a full disk.
SDL_RWops* full_disk_file(const char* path);

// An empty stream to write records into.
void save_stream_write();
// The records written since save_stream_write.
std::vector<uint8_t> save_stream_bytes();
// The bytes as a stream to read from its start.
void save_stream_read(const std::vector<uint8_t>& bytes);
// Bytes read so far.
size_t save_stream_position();
// Back to no stream (file mode), as between saves.
void save_stream_close();

} // namespace testsupport
