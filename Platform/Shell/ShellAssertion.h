#pragma once

// The platform's assertion handler for internal-consistency failures: misuse of the shell by its own
// code (a method called twice, in the wrong order, or a subclass overriding a retired method).
// The default handler writes "*** Assertion failure: <text>" to standard error and aborts the
// process. A handler that returns lets the caller go on: the failing call then does nothing more.
using InternalConsistencyHandler = void (*)(const char* text);
// Installs the handler; null restores the default.
void SetInternalConsistencyHandler(InternalConsistencyHandler handler);
void RaiseInternalConsistencyFailure(const char* text);
