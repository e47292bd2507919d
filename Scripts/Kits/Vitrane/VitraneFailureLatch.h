#pragma once
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/Exception.h"

namespace VitraneToolkit
{
// Keeps a failure that repeats every frame (a missing bar, a null notifier, a value outside its table)
// from being reported every frame, where the same line sixty times a second would bury every other
// message and grow the log without bound for as long as the data stays wrong: Run lets a script failure escape, to be reported by the engine, the
// first time it happens and again only when its text changes or after a step that ran through; a
// repeat abandons the step quietly, as the failure would have.
class VitraneFailureLatch
{
public:
    template<class Step>
    void Run(Step&& step)
    {
        try
        {
            std::forward<Step>(step)();
            m_Latched = false;
        }
        catch (const System::Exception& failure)
        {
            std::string key = failure.GetClassName() + ": " + failure.GetMessage();
            if (m_Latched && key == m_Last)
                return;
            m_Latched = true;
            m_Last = std::move(key);
            throw;
        }
    }
    bool IsLatched() const { return m_Latched; }

private:
    bool m_Latched = false;
    std::string m_Last;
};
} // namespace VitraneToolkit
