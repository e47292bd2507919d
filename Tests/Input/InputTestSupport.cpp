/*
 * Builds the managers that the input tests run on. SetUp registers the classes before it creates
 * objects of them, then puts both managers in their global slots.
 */
#include "InputTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_TimeManager();
void RegisterNativeClass_InputManager();
void RegisterNativeClass_PlayerSettings();

namespace
{
// Shared by the tests in the process and not set back between them, so a test should measure
// differences and not expect 100.
double g_Clock = 100.0;
}

void EnsureInputClassesRegistered()
{
    EnsureObjectModelReady({
        &RegisterNativeClass_GameManager,
        &RegisterNativeClass_GlobalGameManager,
        &RegisterNativeClass_TimeManager,
        &RegisterNativeClass_InputManager,
        &RegisterNativeClass_PlayerSettings,
    });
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
    // Comes after SetClock, so that time starts from the test clock.
    m_Time->ResetTime(true);
}

void ManagersTest::TearDown()
{
    // GoogleTest runs TearDown even when an ASSERT ended SetUp early, so either pointer may be
    // null.
    if (m_Input != nullptr)
        DestroyObjectNow(m_Input);
    if (m_Time != nullptr)
        DestroyObjectNow(m_Time);
}
