#pragma once
#include <string>

// Settings given as QUARN_* environment variables. A variable that is set but cannot be used (garbage,
// empty, out of range, too long) is reported as a warning on one line that names it and the value used
// instead; the same variable with the same value is reported once per process.

// True when the variable is set at all (set but empty counts), with its text.
bool EnvironmentSettingText(const char* name, std::string& value);

// "QUARN_ORIENTATION=\"9\" is not a number from 1 to 6; using 3". Values longer than 60 characters
// are cut in the message.
void ReportUnusableSetting(const char* name, const std::string& value, const std::string& problem,
                           const std::string& used);
// The same for a setting that has no stand-in, with what follows from it in place of "using ...":
// "QUARN_SURVEY_HOST=\"ftp://x\" is not ...; no hardware report is sent". Told once as above.
void ReportRefusedSetting(const char* name, const std::string& value, const std::string& problem,
                          const std::string& outcome);
// The same for a value that may hold a secret, shown as the caller made it safe to show. Told once per
// value, not per shown text: two values that show alike are each told.
void ReportRefusedSettingShownAs(const char* name, const std::string& value, const std::string& shown,
                                 const std::string& problem, const std::string& outcome);

// A path from the environment: set, not empty, absolute or relative, and shorter than the system's
// path limit; a relative one is made absolute against the current folder. Otherwise reported (with
// used as the replacement) and false.
bool PathSettingFromEnvironment(const char* name, const std::string& used, std::string& path);
