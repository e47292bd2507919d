/*
 * Saves the variable's old value on construction and restores it on destruction.
 */
#include "Tests/Support/ScopedEnvironmentVariable.h"

#include <cstdlib>

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const char* value) : m_Name(name)
{
    // The value is copied before setenv runs, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name))
        m_Old = old;
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    if (m_Old)
        setenv(m_Name.c_str(), m_Old->c_str(), 1);
    else
        unsetenv(m_Name.c_str());
}
