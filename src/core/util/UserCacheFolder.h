#pragma once

#include <cstddef>
#include <string>

// The per-user folder that stands in for the temporary-files folder: never the
// shared /tmp, so other users can neither read nor plant files there.

// UserCacheFolder returns $XDG_CACHE_HOME when it is an absolute path, else
// ~/.cache, ending in '/', after creating it (mode 0700) when missing; empty when
// no home folder is known or the folder cannot be made.
std::string UserCacheFolder();

// UserCacheSubfolder returns the path of a sub-folder of the user cache folder,
// ending in '/', without creating anything; empty when no home folder is known.
std::string UserCacheSubfolder(const std::string& folderName);

// OpenPrivateFileForWriting creates or empties a file with mode 0600 and returns its
// descriptor, or -1; it refuses to follow a symbolic link at the file's own name
// and refuses anything but a regular file, without blocking on a FIFO.
int OpenPrivateFileForWriting(const std::string& path);

// IsReadableRegularFile tells whether path names a regular file this user can
// open for reading, without following a symbolic link at its name or blocking on a FIFO.
bool IsReadableRegularFile(const std::string& path);

// OpenUserCacheFile opens a file of a sub-folder of the user cache folder with the
// given open flags and returns its descriptor, or -1. With O_CREAT the sub-folder
// is made first (mode 0700). A symbolic link is followed neither at the sub-folder
// nor at the file, a FIFO never blocks, only a regular file is accepted, and a file
// opened for writing is set to mode 0600.
int OpenUserCacheFile(const std::string& folderName, const std::string& fileName, int flags);

// WriteAllBytes writes every byte to a descriptor, resuming after partial writes;
// false on any error.
bool WriteAllBytes(int descriptor, const void* data, std::size_t size);
