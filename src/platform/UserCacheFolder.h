#pragma once

#include <cstddef>
#include <string>

// The per-user folder that stands in for the temporary-files folder: never the
// shared /tmp, so other users can neither read nor plant files there.

// UserCacheFolder returns $XDG_CACHE_HOME when it is an absolute path, else
// ~/.cache, ending in '/', after creating it (mode 0700) when missing; empty when
// no home folder is known or the folder cannot be made.
std::string UserCacheFolder();

// OpenPrivateFileForWriting creates or empties a file with mode 0600 and returns its
// descriptor, or -1; it refuses to follow a symbolic link at the file's own name.
int OpenPrivateFileForWriting(const std::string& path);

// WriteAllBytes writes every byte to a descriptor, resuming after partial writes;
// false on any error.
bool WriteAllBytes(int descriptor, const void* data, std::size_t size);
