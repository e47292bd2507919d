#pragma once
// An environment variable set for a while, for a test and the programs it starts.
#include <optional>
#include <string>

// Sets the variable to the value (or, given null, unsets it) for the life of the object, and then puts
// back the value it had, or unsets it when it had none.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* name, const char* value);
    ScopedEnvironmentVariable(const char* name, const std::string& value) : ScopedEnvironmentVariable(name, value.c_str()) {}
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};
