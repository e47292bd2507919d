#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/InternalCalls.h"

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

// The native function a registration string resolves to; a missing one fails the test.
template<class F>
F ResolvedBinding(const char* signature)
{
    F function = reinterpret_cast<F>(const_cast<void*>(scripting::ResolveInternalCall(signature)));
    EXPECT_NE(function, nullptr) << signature;
    return function;
}

// The call raises script exception E with exactly this message.
template<class E>
void ExpectThrowsWithMessage(const std::function<void()>& call, const std::string& message, const char* what)
{
    try
    {
        call();
        ADD_FAILURE() << what << ": no exception";
    }
    catch (const E& e)
    {
        EXPECT_EQ(e.GetMessage(), message) << what;
    }
}
