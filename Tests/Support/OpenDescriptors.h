#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The descriptors this process holds, found through /proc/self/fd, for tests that check that the
// engine's files and sockets are closed on exec, and that what a test writes stands nowhere.

// How many descriptors the process holds.
size_t OpenDescriptorCount();
// Where the file open on the descriptor stands, as /proc/self/fd gives it; empty for a file that has no
// name (made without one, or removed since), and for a descriptor that is not open on a file.
std::string NameOfFileOn(int descriptor);

// Descriptors open on the file at the path.
std::vector<int> DescriptorsOnFile(const std::string& path);
// Descriptors of the IPv4 or IPv6 sockets bound to the port.
std::vector<int> SocketsOnPort(int port);
bool IsClosedOnExec(int descriptor);
