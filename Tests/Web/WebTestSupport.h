#pragma once
#include <functional>

// Advances the web transfers until the condition holds or a generous deadline passes (waiting on the
// sockets, never sleeping). Returns the condition.
bool PumpWebUntil(const std::function<bool()>& condition, double seconds = 15.0);
// Pumps until every transfer has ended.
void PumpWebUntilIdle();
// The object model with the delayed-call manager, for waits on requests.
void EnsureWebObjectModel();
