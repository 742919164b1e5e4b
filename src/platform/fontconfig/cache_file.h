// Reading and writing the small files kept in the user's cache directory, which anything
// may have put there: opened without blocking (a FIFO at the name must not hang a start),
// read only when they are regular files of a bounded size, written whole or not at all.
#pragma once

#include <sys/types.h>

#include <string>

namespace tk::fc {

// A descriptor of the regular file at `path`, opened for reading without blocking, or -1;
// `follow` says whether the name may be a symbolic link. `size` gets the file's size.
int OpenRegular(const std::string& path, bool follow, off_t& size);

// The whole file, when it is a regular one of at most `maxBytes`.
bool ReadRegular(const std::string& path, std::string& text, off_t maxBytes, bool follow);

// Writes `text` to a new file beside `path` and renames it over `path`, so that a reader
// sees the old file or the new one. Temporary files of an earlier writer that died before
// its rename are removed first.
bool WriteAtomically(const std::string& path, const std::string& text);

}  // namespace tk::fc
