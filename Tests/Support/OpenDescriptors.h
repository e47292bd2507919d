#pragma once
#include <string>
#include <vector>

// The descriptors this process holds, found through /proc/self/fd, for tests that check that the
// engine's files and sockets are closed on exec.

// Descriptors open on the file at the path.
std::vector<int> DescriptorsOnFile(const std::string& path);
// Descriptors of the IPv4 or IPv6 sockets bound to the port.
std::vector<int> SocketsOnPort(int port);
bool IsClosedOnExec(int descriptor);
