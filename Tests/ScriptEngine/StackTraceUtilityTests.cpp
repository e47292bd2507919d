// The stack-trace texts the engine attaches to log entries and script exceptions, the engine's two
// exception types, and the equality of script objects over a bare native handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/NativeHandleReference.h"
#include "Scripts/Engine/StackTraceUtility.h"

namespace
{
using QuarnEngine::StackTraceUtility;
using Frame = StackTraceUtility::Frame;

// Feeds hand-made frames, live script stack frames and exceptions to StackTraceUtility and
// compares the resulting text exactly, line ends included. Further tests cover the error codes of
// the engine's exceptions and handle equality. Formatting and postprocessing both shorten paths by
// a project folder held in static state, so tests that need it set it first and this fixture
// clears it afterwards. The live-stack test builds its stack from scoped ScriptStackFrame objects,
// whose lifetime decides what a trace contains.
class StackTraceText : public ::testing::Test
{
protected:
    // The folder outlives a single test, so without this reset a later test would have its paths
    // shortened by a folder it never set.
    void TearDown() override { StackTraceUtility::SetProjectFolder(""); }
};

TEST_F(StackTraceText, FramesReadNamespaceTypeMethodAndParametersAndNameTheirSourceWhenKnown)
{
    // The trailing slash belongs to the prefix that is cut: "/home/game/Scripts/Ship.cs" becomes
    // "Scripts/Ship.cs" with no leading slash.
    StackTraceUtility::SetProjectFolder("/home/game/");
    // An empty namespace adds no leading dot, and an empty file name adds no bracket. The engine's
    // own Debug.Log frame loses its source although one is given, while the same type and method
    // in namespace Other keeps it. A path outside the project folder is printed whole.
    const std::vector<Frame> frames = {
        {"Game", "Ship", "Fire", {"System.Int32", "QuarnEngine.Vector3"}, "/home/game/Scripts/Ship.cs", 42},
        {"", "Loose", "Run", {}, "", 0},
        {"Game", "", "Orphan", {}, "Orphan.cs", 3}, // no declaring type: left out
        {"QuarnEngine", "Debug", "Log", {"System.Object"}, "Debug.cs", 7},
        {"Other", "Debug", "Log", {}, "/elsewhere/Debug.cs", 9},
    };
    EXPECT_EQ(StackTraceUtility::FormatStackTrace(frames), "Game.Ship.Fire (System.Int32, QuarnEngine.Vector3) [Scripts/Ship.cs:42]\n"
                                                           "Loose.Run ()\n"
                                                           "QuarnEngine.Debug.Log (System.Object)\n"
                                                           "Other.Debug.Log () [/elsewhere/Debug.cs:9]\n");
    EXPECT_EQ(StackTraceUtility::FormatStackTrace({}), "");
}

TEST_F(StackTraceText, TheCurrentStackIsTheScriptRuntimesWithoutTheAskingOperationsOwnFrame)
{
    EXPECT_EQ(StackTraceUtility::ExtractStackTrace(), "") << "outside script calls";
    // A frame stays on the script stack for as long as its object lives, so declaration order is
    // call order; the trace prints the innermost call first, Fire before Update.
    scripting::ScriptStackFrame update("Game.Ship", "Update");
    scripting::ScriptStackFrame fire("Game.Weapons.Gun", "Fire");
    {
        // Scoped in its own block so that this frame is gone again before the exception checks
        // below.
        scripting::ScriptStackFrame own("QuarnEngine.StackTraceUtility", "ExtractStackTrace");
        EXPECT_EQ(StackTraceUtility::ExtractStackTrace(), "Game.Weapons.Gun.Fire ()\nGame.Ship.Update ()\n");
    }
    // A script asking through the public form leaves that call's frame in the trace; only the frame of
    // the operation that reads the stack goes.
    scripting::ScriptStackFrame outer("QuarnEngine.StackTraceUtility", "ExtractStringFromException");
    const scripting::Ref<System::Exception> failure(new System::InvalidOperationException("boom"));
    failure->SetStackTrace("  at Game.Raise ()");
    std::string message, trace;
    // The innermost frame here is the public form, not the reading operation, so nothing is
    // dropped. The exception's own stack comes first and the current script stack follows it.
    StackTraceUtility::ExtractStringFromExceptionInternal(failure, message, trace);
    EXPECT_EQ(trace, "  at Game.Raise ()\nQuarnEngine.StackTraceUtility.ExtractStringFromException ()\nGame.Weapons.Gun.Fire ()\nGame.Ship.Update ()\n");
    // With the reading operation's frame now on top, the result must equal the one before: exactly
    // that one frame is removed.
    scripting::ScriptStackFrame own("QuarnEngine.StackTraceUtility", "ExtractStringFromExceptionInternal");
    StackTraceUtility::ExtractStringFromExceptionInternal(failure, message, trace);
    EXPECT_EQ(trace, "  at Game.Raise ()\nQuarnEngine.StackTraceUtility.ExtractStringFromException ()\nGame.Weapons.Gun.Fire ()\nGame.Ship.Update ()\n");
}

TEST_F(StackTraceText, AnExceptionGivesItsInnermostMessageAndTheStacksOfItsWholeChain)
{
    std::string message, trace;
    // No script frames are alive in this test, so the traces below hold nothing but the stacks
    // stored in the exceptions.
    const scripting::Ref<System::Exception> plain(new System::InvalidOperationException("boom"));
    plain->SetStackTrace("  at Game.Ship.Fire ()");
    StackTraceUtility::ExtractStringFromExceptionInternal(plain, message, trace);
    EXPECT_EQ(message, "System.InvalidOperationException: boom");
    EXPECT_EQ(trace, "  at Game.Ship.Fire ()\n");
    // The public form joins the two parts: message, line break, then trace.
    EXPECT_EQ(StackTraceUtility::ExtractStringFromException(plain), "System.InvalidOperationException: boom\n  at Game.Ship.Fire ()\n");

    const scripting::Ref<System::Exception> blank(new System::InvalidOperationException("  \n"));
    StackTraceUtility::ExtractStringFromExceptionInternal(blank, message, trace);
    EXPECT_EQ(message, "System.InvalidOperationException") << "a message of white space is left out";

    // One inner exception: its message is returned; the trace is its stack, then the outer one's
    // message and stack.
    std::exception_ptr inner;
    // QuarnException takes its inner exception as an exception_ptr, which is obtained here by
    // really throwing one. The stack text is set before the throw because the throw copies the
    // object.
    try
    {
        System::FormatException cause("bad number");
        cause.SetStackTrace("  at Game.Parse ()");
        throw cause;
    }
    catch (...)
    {
        inner = std::current_exception();
    }
    const scripting::Ref<System::Exception> outer(new QuarnEngine::QuarnException("load failed", inner));
    outer->SetStackTrace("  at Game.Load ()");
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, message, trace);
    // The message comes from the cause, not from the outer exception; the outer message appears in
    // the trace, on the line that separates the two stacks.
    EXPECT_EQ(message, "System.FormatException: bad number");
    EXPECT_EQ(trace, "  at Game.Parse ()\nRaised again as QuarnEngine.QuarnException: load failed\n  at Game.Load ()\n");

    // Null and an object of another type are refused with the same exception type.
    EXPECT_THROW(StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, message, trace), System::ArgumentException);
    const scripting::Ref<scripting::ScriptObject> notAnException(new QuarnEngine::NativeHandleReference());
    EXPECT_THROW(StackTraceUtility::ExtractStringFromExceptionInternal(notAnException, message, trace), System::ArgumentException);
}

TEST_F(StackTraceText, PostprocessingTrimsLinesAndWithTheStripFlagDropsEngineAndSystemFrames)
{
    StackTraceUtility::SetProjectFolder("/home/game/");
    struct Case
    {
        const char* what;
        const char* text;
        bool strip;
        const char* expected;
    };
    // With the strip flag, a system frame followed by another system frame is dropped, and one
    // followed by a game frame stays without its parameters: Select goes, "System.Linq.Where"
    // remains. A system frame on the last line keeps its parameters. The project folder is still
    // cut when the path mixes separators: "/home/game/Scripts\Load.cs:12" comes out as
    // "Scripts/Load.cs:12", and its "in:" form turns into brackets.
    const Case cases[] = {
        {"empty", "", true, ""},
        {"lines trimmed, empty ones dropped, the frame marker removed", "  at Game.Ship.Fire ()  \n\n   \nGame.Run ()", false,
         "Game.Ship.Fire ()\nGame.Run ()\n"},
        {"the engine's log frames go", "QuarnEngine.Debug.Log (System.Object)\nGame.Ship.Fire ()", false, "Game.Ship.Fire ()\n"},
        {"two system frames in a row: the first goes, the second loses its parameters",
         "System.Linq.Select (System.Object)\nSystem.Linq.Where (System.Object)\nGame.Run ()", true, "System.Linq.Where\nGame.Run ()\n"},
        {"without the strip flag system frames stay", "System.Linq.Select (System.Object)\nGame.Run ()", false,
         "System.Linq.Select (System.Object)\nGame.Run ()\n"},
        {"the last line is kept whole", "Game.Run ()\nSystem.Linq.Where (System.Object)", true, "Game.Run ()\nSystem.Linq.Where (System.Object)\n"},
        {"the end of the engine's frames stops the text", "Game.Run ()\n--- engine frames ---\nGame.Hidden ()", true, "Game.Run ()\n"},
        {"runtime-internal lines go", "(wrapper managed-to-native) Game.Native ()\nGame.Run ()", false, "Game.Run ()\n"},
        {"offsets, unknown locations, the project folder and backslashes",
         "at Game.Run () [0x0001f] <unknown location>\nGame.Load () in: /home/game/Scripts\\Load.cs:12", false,
         "Game.Run ()\nGame.Load () [Scripts/Load.cs:12]\n"},
        {"a bracketed line goes with the strip flag", "[Scripts/Ship.cs:3]\nGame.Run ()", true, "Game.Run ()\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StackTraceUtility::PostprocessStacktrace(c.text, c.strip), c.expected) << c.what;
}

TEST(EngineExceptions, BothCarryTheEngineErrorCodeAndTheDefaultMessageWithoutOne)
{
    const QuarnEngine::QuarnException quarn;
    const QuarnEngine::DestroyedObjectException destroyed;
    // The code is above the int32_t maximum, so it is written as unsigned and cast; as a signed
    // number it is -2147467261.
    EXPECT_EQ(quarn.GetHResult(), static_cast<int32_t>(0x80004003u));
    EXPECT_EQ(QuarnEngine::QuarnException("x").GetHResult(), static_cast<int32_t>(0x80004003u));
    EXPECT_EQ(destroyed.GetHResult(), static_cast<int32_t>(0x80004003u));
    EXPECT_EQ(quarn.GetMessage(), destroyed.GetMessage());
    EXPECT_FALSE(quarn.GetMessage().empty());
    EXPECT_EQ(QuarnEngine::DestroyedObjectException("gone").GetClassName(), "QuarnEngine.DestroyedObjectException");
    // Throwing by namespace and class name must produce the matching C++ type, so that a typed
    // catch works for exceptions raised this way.
    EXPECT_THROW(scripting::ThrowException("QuarnEngine", "DestroyedObjectException", "gone"), QuarnEngine::DestroyedObjectException);
}

TEST(NativeHandleReference, ReferencesAreEqualWhenTheirHandlesAreAndNullEqualsANullHandle)
{
    using QuarnEngine::NativeHandleReference;
    // These integers serve merely as two distinct addresses to use as handles; their contents play
    // no part.
    int records[2] = {};
    const scripting::Ref<NativeHandleReference> a(new NativeHandleReference(&records[0]));
    const scripting::Ref<NativeHandleReference> sameAsA(new NativeHandleReference(&records[0]));
    const scripting::Ref<NativeHandleReference> b(new NativeHandleReference(&records[1]));
    // Two kinds of nothing: this is a real object with a null handle, while the next one is a null
    // reference. The operators must treat them as equal in both directions.
    const scripting::Ref<NativeHandleReference> empty(new NativeHandleReference());
    const scripting::Ref<NativeHandleReference> none;
    struct Case
    {
        const scripting::Ref<NativeHandleReference>& x;
        const scripting::Ref<NativeHandleReference>& y;
        bool equal;
    };
    const Case cases[] = {{a, sameAsA, true}, {a, b, false}, {none, none, true}, {none, empty, true}, {empty, none, true}, {a, none, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(NativeHandleReference::OperatorEqual(c.x, c.y), c.equal);
        EXPECT_EQ(NativeHandleReference::OperatorNotEqual(c.x, c.y), !c.equal);
        // EqualsObject is a member call and needs an object, so rows with a null left side go
        // through the static operators alone.
        if (c.x)
        {
            EXPECT_EQ(c.x->EqualsObject(scripting::Value(c.y)), c.equal);
        }
    }
    // Equal references must have equal hash codes, or hashed lookups would miss them.
    EXPECT_EQ(a->GetHashCode(), sameAsA->GetHashCode());
    // An argument of another type is handled like a null reference: it equals the reference with a
    // null handle and differs from one with a real handle.
    EXPECT_TRUE(empty->EqualsObject(scripting::Value(std::string("not a reference")))) << "another object counts as null";
    EXPECT_FALSE(a->EqualsObject(scripting::Value(std::string("not a reference"))));
}
} // namespace
