#pragma once
#include <string>

// The whole of a file (a system file under /proc or /sys, or one of the shell's own) into out. The
// file is opened close-on-exec, so a program the process starts meanwhile does not inherit it. False
// when it cannot be opened or read; out then holds what was read.
bool ReadWholeFile(const std::string& path, std::string& out);
