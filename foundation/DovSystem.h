#pragma once
// Facts about the process and the machine.
//
// This platform has no version resources in its executables: the program's
// own version block (product name "Veredor" and its file version) is built
// into the program and answered for the running executable; any other file
// has no version block.

#include <cstdint>
#include <string>

// "ProductName" of the program's version block, read once and kept.
std::string ProductName();
// FileVersion of the running executable.
std::string AppFileVersion();
// "%d.%d.%d.%d" (major, minor, release, build) of the file's version block;
// EOSError when the file has none.
std::string FileVersion(const std::string& fileName);
// A string of the file's version block ("ProductName", "FileVersion"); empty
// when the file has no block or no such key.
std::string VersionInfoString(const std::string& fileName, const std::string& key);

// The machine's name and the name of the user running the process, each
// read as a 16-character buffer holds it (at most 15 characters). Together
// they make the station key of the system parameters.
std::string ComputerName();
std::string WindowsUserName();

// Suspends the calling thread.
void Delay(uint32_t milliseconds);

// A COM class is registered under that ProgID. This platform has no COM
// registry: always false.
bool IsProgIDRegistered(const std::string& progID);
