#pragma once
// A test's own answer to one native of the binding table, while a ScriptedNative lives.
//
// A script-side member resolves its native once, on its first call, and keeps it for the process. A
// function a test registered itself would reach only the calls of a process that had not called the
// member yet, and stay behind for every test after it. So each scripted native has one front in the
// table under its whole registration string, put there before the first test runs: it answers with the
// living ScriptedNative's function and otherwise hands the call on to what is registered under the name
// without its parameter list, where the engine registers its natives (the whole string is looked up
// first), as though the front were not there; with nothing registered there it fails as an unregistered
// native does.
//
//   using ScriptedAxis = ScriptedNative<"QuarnEngine.Input::GetAxis(System.String)", input_bindings::InputAxisByName>;
//   ScriptedAxis axis{[](const char* name) { return 1.0f; }};
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/InternalCalls.h"

template<size_t N>
struct NativeSignature
{
    constexpr NativeSignature(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

template<NativeSignature Signature, class Function>
class ScriptedNative;

template<NativeSignature Signature, class R, class... A>
class ScriptedNative<Signature, R (*)(A...)>
{
public:
    using Answer = std::function<R(A...)>;

    explicit ScriptedNative(Answer answer)
    {
        EXPECT_TRUE(s_Installed);
        EXPECT_EQ(scripting::ResolveInternalCall(Signature.value), reinterpret_cast<const void*>(&Front))
            << Signature.value << " is registered under its whole string by something else: the scripted answer is not reached";
        EXPECT_FALSE(s_Answer) << Signature.value << " is scripted twice at once";
        s_Answer = std::move(answer);
    }
    ~ScriptedNative() { s_Answer = nullptr; }
    ScriptedNative(const ScriptedNative&) = delete;
    ScriptedNative& operator=(const ScriptedNative&) = delete;

private:
    static R CallBehind(A... arguments)
    {
        const std::string_view whole(Signature.value);
        const void* behind = scripting::ResolveInternalCall(whole.substr(0, whole.find('(')));
        if (behind == nullptr)
            scripting::ThrowMissingInternalCall(Signature.value);
        return reinterpret_cast<R (*)(A...)>(const_cast<void*>(behind))(arguments...);
    }
    static R Front(A... arguments)
    {
        if (s_Answer)
            return s_Answer(arguments...);
        return CallBehind(arguments...);
    }
    static bool Install()
    {
        scripting::RegisterInternalCall(Signature.value, &Front);
        return true;
    }

    static inline Answer s_Answer;
    // Initialised with the program's statics, before any test: the constructor's use instantiates it.
    static inline const bool s_Installed = Install();
};
