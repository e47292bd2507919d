#pragma once
#include <string>
#include <vector>

// The class list may run once per process: a second run reports every ClassID as entered twice.
void RegisterEveryClassOnce();
// What the one run of the class list logged as errors.
const std::vector<std::string>& ClassRegistrationErrors();

// Every class registered, the class initialisers and message tables built and the script runtime
// started (which fills the binding table), once per process.
void EnsureBindingsTestEnvironment();

// Errors and warnings logged while the object lives.
class BindingsLogCapture
{
public:
    BindingsLogCapture();
    ~BindingsLogCapture();
    std::vector<std::string> messages;
};
