#include "InputTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Time/TimeManager.h"

void RegisterNativeClass_GameManager();
void RegisterNativeClass_GlobalGameManager();
void RegisterNativeClass_TimeManager();
void RegisterNativeClass_InputManager();
void RegisterNativeClass_PlayerSettings();

namespace
{
InputLogCapture* g_Capture = nullptr;
double g_Clock = 100.0;

void Listen(const std::string& message, const std::string&, int)
{
    if (g_Capture != nullptr)
        g_Capture->messages.push_back(message);
}

int Quiet(int, const char*, va_list)
{
    return 0;
}
}

void EnsureInputClassesRegistered()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterNativeClass_GameManager();
    RegisterNativeClass_GlobalGameManager();
    RegisterNativeClass_TimeManager();
    RegisterNativeClass_InputManager();
    RegisterNativeClass_PlayerSettings();
    RegisterAllClasses();
    FillGlobalManagerClassIDs();
}

InputLogCapture::InputLogCapture()
{
    g_Capture = this;
    SetLogListener(&Listen);
    SetPrintHook(&Quiet);
}

InputLogCapture::~InputLogCapture()
{
    SetLogListener(nullptr);
    SetPrintHook(nullptr);
    g_Capture = nullptr;
}

size_t InputLogCapture::Count(const std::string& message) const
{
    size_t count = 0;
    for (const std::string& m : messages)
        count += m == message ? 1 : 0;
    return count;
}

void ManagersTest::Advance(double seconds)
{
    g_Clock += seconds;
}

double ManagersTest::Now()
{
    return g_Clock;
}

void ManagersTest::SetUp()
{
    EnsureInputClassesRegistered();
    m_Input = static_cast<InputManager*>(ProduceObject(ClassIDs::InputManager, 0, kMemBaseObject, kCreateObjectDefault));
    m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(m_Input, nullptr);
    ASSERT_NE(m_Time, nullptr);
    SetGlobalManager(kInputManagerSlot, m_Input);
    SetGlobalManager(kTimeManagerSlot, m_Time);
    m_Time->SetClock(&ManagersTest::Now);
    m_Time->ResetTime(true);
}

void ManagersTest::TearDown()
{
    if (m_Input != nullptr)
        DestroyObjectNow(m_Input);
    if (m_Time != nullptr)
        DestroyObjectNow(m_Time);
}
