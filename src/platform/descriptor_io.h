// Reads and writes on a file's descriptor, as the files, standard input and output share them.
#pragma once

#include <cstddef>

namespace ostrevan::platform {

// What the file has ready, at most `size` bytes, made again where a signal interrupted it: the
// count, 0 at the end of the data, or -1 after a read error, with errno set.
std::ptrdiff_t Read_Some(int descriptor, char* buffer, std::size_t size);

// All `size` bytes, what a write did not take offered again; false on failure, with errno set.
bool Write_All(int descriptor, const char* data, std::size_t size);

}  // namespace ostrevan::platform
