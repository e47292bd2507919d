#pragma once
#include <functional>
#include <string>

// Advances the web transfers until the condition holds or a generous deadline passes (waiting on the
// sockets, never sleeping). Returns the condition.
bool PumpWebUntil(const std::function<bool()>& condition, double seconds = 15.0);
// Pumps until every transfer has ended.
void PumpWebUntilIdle();
// The object model with the delayed-call manager, for waits on requests.
void EnsureWebObjectModel();
// The file: URL of a path, every byte but the unreserved ones and the slashes percent-encoded: a URL
// holds no space, and a test's folder may have one in its path.
std::string FileUrlOf(const std::string& path);
