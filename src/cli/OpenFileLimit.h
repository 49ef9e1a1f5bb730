#pragma once

// RaiseOpenFileLimit raises the soft limit of open files to the hard limit, as
// a scanner of many hosts needs, and returns the soft limit now in force.
unsigned long RaiseOpenFileLimit();

// JobsWithinOpenFiles is how many scans can be in flight under a limit of open
// files, each holding the descriptors of both probes and of its cache file.
unsigned JobsWithinOpenFiles(unsigned long openFiles);
