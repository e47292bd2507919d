#pragma once
#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"

class InputManager;
class TimeManager;

// Registers the manager classes once per process.
void EnsureInputClassesRegistered();

// A fresh input manager and time manager in their global slots for each test, on a clock the test
// moves by hand.
class ManagersTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Moves the test clock on.
    static void Advance(double seconds);
    static double Now();

    InputManager* m_Input = nullptr;
    TimeManager* m_Time = nullptr;
};
