#pragma once

// The transport's two report paths. Texts that begin "Warning: ", "Error: " or "Log: ", and the
// socket and resolver texts, go to the console as they stand (their own "\n" included); every other
// text goes through the engine's log entry at the level its caller names. Both are safe on the
// worker thread.
void TransportPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TransportReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TransportReportWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TransportReportLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
