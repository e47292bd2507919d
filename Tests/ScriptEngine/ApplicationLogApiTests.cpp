// Application, Time, Debug and the unhandled-exception catcher through the script API.
#include <gtest/gtest.h>

#include "EngineApiRecorders.h"
#include "EngineSceneTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/UnhandledExceptionHandler.h"

using scripting::Ref;
using scripting::Value;
using QuarnEngine::Application;
using QuarnEngine::Debug;

namespace
{
// Sends messages, level loads, time settings and exceptions through the script API and checks what
// comes out at the other end. Results are read in three places: `received` holds what script
// handlers were given, `log.messages` holds what was logged, and `EngineApiRecorded().calls` holds
// one text line per recorded native call, in call order. Handlers are put into a static slot of
// Application that outlives a test, while most of them point back into the fixture. A handler a
// test adds therefore has to be listed in `m_Added`, from which TearDown takes it out again.
struct ReceivedLog
{
    std::string message;
    int32_t type;
};

class ApplicationLogApi : public EngineApiTest
{
protected:
    void TearDown() override
    {
        // The handlers capture the fixture, so one left in the static slot would be called with a
        // dead `this` by the next message. They are removed before the base is torn down, so
        // messages logged during that no longer reach them.
        for (const auto& handler : m_Added)
            Application::remove_logCallback(handler);
        m_Added.clear();
        EngineApiTest::TearDown();
    }

    // A handler that writes what it receives to `received`; added to the application's slot.
    Ref<Application::LogCallback> AddRecordingHandler()
    {
        // The stack trace, the second argument, is dropped. The handler keeps a pointer to the
        // fixture, which is why it is listed in `m_Added` right after it is added.
        auto handler = Application::LogCallback::FromFunction(
            [this](std::string message, std::string, int32_t type) { received.push_back({std::move(message), type}); });
        Application::add_logCallback(handler);
        m_Added.push_back(handler);
        return handler;
    }

    std::vector<ReceivedLog> received;
    // TearDown removes one occurrence per entry. A test that adds the same handler a second time
    // has to take the surplus one off itself.
    std::vector<Ref<Application::LogCallback>> m_Added;
};

TEST_F(ApplicationLogApi, LogCallbacksReceiveTheTypeCodeOfEachKindOfMessage)
{
    AddRecordingHandler();
    Debug::Log(Value("plain"));
    Debug::LogWarning(Value("careful"));
    Debug::LogError(Value("broken"));
    // The first argument is not the code a handler sees: 5 goes in here and type 1 arrives.
    Debug::Internal_Log(5, "asserted", nullptr);
    Debug::LogException(Ref<System::Exception>(new System::ArgumentException("thrown")));
    // This has to stop the test on a mismatch, since the loop below indexes `received` up to 4.
    ASSERT_EQ(received.size(), 5u);
    // The codes follow neither the order of the calls nor severity: plain 3, warning 2, error 0,
    // assertion 1, exception 4.
    const int32_t expected[] = {3, 2, 0, 1, 4};
    for (size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i].type, expected[i]) << received[i].message;
    EXPECT_EQ(received[0].message, "plain");
    EXPECT_EQ(received[3].message, "asserted");
}

TEST_F(ApplicationLogApi, AHandlerAddedTwiceRunsTwiceAndOnceAfterOneRemoval)
{
    auto handler = AddRecordingHandler();
    // The helper has already added the handler once, so the slot now holds it twice and one
    // message is received twice.
    Application::add_logCallback(handler);
    Debug::Log(Value("one"));
    EXPECT_EQ(received.size(), 2u);
    // A removal takes off a single occurrence, so the count goes from 2 to 1 and not to 0.
    Application::remove_logCallback(handler);
    received.clear();
    Debug::Log(Value("two"));
    EXPECT_EQ(received.size(), 1u);
    // Now the slot is empty. TearDown will remove this handler once more, so removing an absent
    // handler has to be harmless.
    Application::remove_logCallback(handler);
    received.clear();
    Debug::Log(Value("three"));
    EXPECT_TRUE(received.empty()) << "the native side stays armed and finds the slot empty";
}

TEST_F(ApplicationLogApi, LoggingInsideACallbackDoesNotComeBack)
{
    // Each call logs again. Without a guard against nesting, the inner message would call this
    // handler again and the recursion would not end.
    auto handler = Application::LogCallback::FromFunction([this](std::string message, std::string, int32_t type) {
        received.push_back({message, type});
        Debug::Log(Value("from inside"));
    });
    Application::add_logCallback(handler);
    m_Added.push_back(handler);
    Debug::Log(Value("outside"));
    // One entry means that the inner message was not handed to the handler, neither during the
    // outer call nor after it.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, "outside");
}

TEST_F(ApplicationLogApi, ANativeHandlerGetsTheTextsAsCStrings)
{
    // The native handler is a plain function pointer, so its lambda can't capture and has to write
    // to a static. The static survives the test, hence the clear before use when the test is
    // repeated in one process.
    static std::vector<std::string> s_Seen;
    s_Seen.clear();
    auto handler = Application::LogCallbackFromNative(
        [](const char* message, const char* stackTrace, int32_t type) { s_Seen.push_back(std::string(message) + "|" + stackTrace + "|" + std::to_string(type)); });
    // Only what is in the slot runs. The handler exists at this point but has not been added, so
    // the call has no effect on it.
    Application::CallLogCallback("hello", "at here", 2, true);
    EXPECT_TRUE(s_Seen.empty()) << "not added yet";
    Application::add_logCallback(handler);
    m_Added.push_back(handler);
    Application::CallLogCallback("hello", "at here", 2, true);
    // The last argument tells whether the call is made on the main thread. With false the handler
    // is skipped, so only the earlier "hello|at here|2" is expected.
    Application::CallLogCallback("elsewhere", "", 3, false);
    EXPECT_EQ(s_Seen, (std::vector<std::string>{"hello|at here|2"})) << "the main-thread slot only runs on the main thread";
}

TEST_F(ApplicationLogApi, NullMessagesLogTheFixedTextOrRaiseBeforeLogging)
{
    // The one-argument Log and LogError replace a null message with the fixed text, whereas
    // LogWarning raises in both its forms and LogError raises once a context is passed.
    Debug::Log(Value());
    Debug::LogError(Value());
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[0], Debug::kNullMessageText);
    EXPECT_EQ(log.messages[1], Debug::kNullMessageText);

    // The context is null as well. It only serves to pick the two-argument overloads.
    auto context = Ref<QuarnEngine::Object>();
    EXPECT_THROW(Debug::LogWarning(Value()), System::NullReferenceException);
    EXPECT_THROW(Debug::LogWarning(Value(), context), System::NullReferenceException);
    EXPECT_THROW(Debug::LogError(Value(), context), System::NullReferenceException);
    EXPECT_EQ(log.messages.size(), 2u) << "nothing logged by the raising forms";
}

TEST_F(ApplicationLogApi, LineFormsPassTheirDefaults)
{
    using QuarnEngine::Color;
    using QuarnEngine::Vector3;
    // A recorded line reads start, end, colour, and then the last two arguments. The shortest form
    // shows the defaults: white, 0 and 1.
    Debug::DrawLine(Vector3(1, 2, 3), Vector3(4, 5, 6));
    Debug::DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Color(1, 0, 0, 1));
    Debug::DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Color(0, 1, 0, 1), 2.5f);
    Debug::DrawLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Color(0, 0, 1, 1), 1.0f, false);
    // A ray is passed on as a line whose end is start plus direction: (1,1,1) + (0,2,0) gives
    // (1,3,1), and the next one, (1,1,1) + (0,0,-1), gives (1,1,0).
    Debug::DrawRay(Vector3(1, 1, 1), Vector3(0, 2, 0), Color(1, 1, 0, 1));
    Debug::DrawRay(Vector3(1, 1, 1), Vector3(0, 0, -1), Color(0, 1, 1, 1), 3.0f, false);
    EXPECT_EQ(EngineApiRecorded().calls, (std::vector<std::string>{
                                             "DrawLine (1,2,3)-(4,5,6) (1,1,1,1) 0 1",
                                             "DrawLine (0,0,0)-(1,0,0) (1,0,0,1) 0 1",
                                             "DrawLine (0,0,0)-(1,0,0) (0,1,0,1) 2.5 1",
                                             "DrawLine (0,0,0)-(1,0,0) (0,0,1,1) 1 0",
                                             "DrawLine (1,1,1)-(1,3,1) (1,1,0,1) 0 1",
                                             "DrawLine (1,1,1)-(1,1,0) (0,1,1,1) 3 0",
                                         }));
}

TEST_F(ApplicationLogApi, LevelLoadsPassTheirFixedArguments)
{
    // All seven forms end in the same native call, recorded as name, index and two flags. A load
    // by index passes a null name, a load by name passes index -1. The first flag is 1 for the
    // additive forms, the second is 1 for the forms that are not async.
    Application::LoadLevel(3);
    Application::LoadLevel("Forest");
    EXPECT_FALSE(Application::LoadLevelAsync(4));
    EXPECT_FALSE(Application::LoadLevelAsync("Cave"));
    EXPECT_FALSE(Application::LoadLevelAdditiveAsync("Shop"));
    Application::LoadLevelAdditive(5);
    Application::LoadLevelAdditive("Menu");
    EXPECT_EQ(EngineApiRecorded().calls, (std::vector<std::string>{
                                             "LoadLevelAsync <null> 3 0 1",
                                             "LoadLevelAsync Forest -1 0 1",
                                             "LoadLevelAsync <null> 4 0 0",
                                             "LoadLevelAsync Cave -1 0 0",
                                             "LoadLevelAsync Shop -1 1 0",
                                             "LoadLevelAsync <null> 5 1 1",
                                             "LoadLevelAsync Menu -1 1 1",
                                         }));
}

TEST_F(ApplicationLogApi, HandheldPlatformCodes)
{
    for (int32_t platform = 0; platform <= 30; ++platform)
    {
        EngineApiRecorded().platform = platform;
        // The sweep also covers the neighbours of the accepted codes: 18 and 23 count as handheld,
        // 17 and 24 do not.
        const bool handheld = platform == 8 || platform == 11 || (platform >= 18 && platform <= 23);
        EXPECT_EQ(Application::get_isMobilePlatform(), handheld) << platform;
    }
}

TEST_F(ApplicationLogApi, PlayerAnswers)
{
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_EQ(Application::get_quarnVersion(), "5.1.2p3");
    EXPECT_EQ(Application::GetStreamProgressForLevel("Anything"), 1.0f);
}

TEST_F(ApplicationLogApi, TimeKeepsItsRanges)
{
    // Time works on the manager in the global slot, so the test makes one and installs it. It also
    // has to take it out and destroy it at the end.
    auto* time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(time, nullptr);
    SetGlobalManager(kTimeManagerSlot, time);
    // The upper limit belongs to the range, so 100 is accepted. The refused values below must
    // leave it in place.
    QuarnEngine::Time::set_timeScale(100.0f);
    EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 100.0f);
    for (float refused : {100.5f, -0.1f})
    {
        QuarnEngine::Time::set_timeScale(refused);
        EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 100.0f) << refused;
    }
    EXPECT_EQ(log.Count("Time.timeScale is out of range. Needs to be between 0 and 100."), 2u);
    // Unlike the time scale, the fixed step is clamped and not refused: 0 becomes 0.0001 and 20
    // becomes 10.
    QuarnEngine::Time::set_fixedDeltaTime(0.0f);
    EXPECT_EQ(QuarnEngine::Time::get_fixedDeltaTime(), 0.0001f);
    QuarnEngine::Time::set_fixedDeltaTime(20.0f);
    EXPECT_EQ(QuarnEngine::Time::get_fixedDeltaTime(), 10.0f);
    // The slot is emptied first, so that it never points to a destroyed manager.
    SetGlobalManager(kTimeManagerSlot, nullptr);
    DestroyObjectNow(time);
}

TEST_F(ApplicationLogApi, PrintExceptionLogsEveryInnerExceptionUnderItsTitle)
{
    Ref<System::Exception> outer;
    try
    {
        try
        {
            try
            {
                throw System::FormatException("innermost");
            }
            catch (...)
            {
                // The exception being handled is passed on as the inner one, which builds the
                // chain outer, middle, innermost.
                throw System::InvalidOperationException("middle", std::current_exception());
            }
        }
        catch (...)
        {
            throw System::ArgumentException("outer", std::current_exception());
        }
    }
    catch (const System::Exception& e)
    {
        // `e` ends with this catch block, so a copy is kept for use after it. The copy keeps the
        // class and the inner exceptions, as the three messages below show.
        outer = e.Clone();
    }
    QuarnEngine::UnhandledExceptionHandler::PrintException("First: ", outer);
    ASSERT_EQ(log.messages.size(), 3u);
    // Searching backwards from position 0 and finding 0 tests for a prefix, so whatever follows
    // the title, class and message is left open. The outermost exception comes first and alone
    // carries the caller's title.
    EXPECT_EQ(log.messages[0].rfind("First: System.ArgumentException: outer", 0), 0u) << log.messages[0];
    EXPECT_EQ(log.messages[1].rfind(std::string(QuarnEngine::UnhandledExceptionHandler::kInnerTitle) + "System.InvalidOperationException: middle", 0),
              0u)
        << log.messages[1];
    EXPECT_EQ(log.messages[2].rfind(std::string(QuarnEngine::UnhandledExceptionHandler::kInnerTitle) + "System.FormatException: innermost", 0), 0u)
        << log.messages[2];
    EXPECT_THROW(QuarnEngine::UnhandledExceptionHandler::PrintException("First: ", nullptr), System::NullReferenceException);
}

TEST_F(ApplicationLogApi, TheScriptManagerInstallsTheCatcherOnce)
{
    // The fixture's script manager ran RegisterUECatcher when it loaded; a second run adds nothing.
    QuarnEngine::UnhandledExceptionHandler::RegisterUECatcher();
    // The exception is thrown and caught only to obtain a current exception, which is then handed
    // to the runtime as one that nobody caught.
    try
    {
        throw System::InvalidOperationException("nobody caught this");
    }
    catch (...)
    {
        scripting::RaiseUnhandledException(std::current_exception());
    }
    // Had the second registration added another catcher, the text would be logged twice.
    EXPECT_EQ(log.Count(std::string(QuarnEngine::UnhandledExceptionHandler::kUnhandledTitle) +
                        "System.InvalidOperationException: nobody caught this"),
              1u);
    ASSERT_EQ(log.messages.size(), 1u) << log.printed;
}
} // namespace
