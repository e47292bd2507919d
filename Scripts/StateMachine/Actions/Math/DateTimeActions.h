#pragma once
#include <cstdint>
#include <string>

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The time between two dates written as text.
namespace Quarn::StateMachine::Actions
{
// Reads a date written exactly in the pattern (the tokens the system date action writes: y, M, d, H,
// h, m, s, f, t, with MMM and MMMM the English month names, quoted text and backslash escapes; every
// other character stands for itself). The result counts 100-nanosecond ticks from the first day of
// year 1. False for text that does not match or names a date or time that does not exist.
bool ParseDateTimeExact(const std::string& text, const std::string& pattern, int64_t& ticks);

enum class TimeSpanMeasure : int32_t
{
    Milliseconds = 0,
    TotalMilliseconds = 1,
    Seconds = 2,
    TotalSeconds = 3,
    Minutes = 4,
    TotalMinutes = 5,
    Hours = 6,
    TotalHours = 7,
    Days = 8,
    TotalDays = 9,
};

// One measure of a span of ticks: a whole part truncated towards zero, or a total; 0 for an unknown
// measure.
float TimeSpanMeasureOf(int64_t spanTicks, TimeSpanMeasure measure);

#define DATE_TIME_SPAN_BETWEEN_FIELDS(FIELD)                                                                   \
    FIELD(public, TimeSpanMeasure, measure, TimeSpanMeasure::Days, FSM_TIP("The measure of the span to store.")) \
    FIELD(public, scripting::Ref<FsmString>, startDate, , FSM_REQUIRED FSM_TIP("The start date"))            \
    FIELD(public, scripting::Ref<FsmString>, endDate, , FSM_REQUIRED FSM_TIP("The end date"))                \
    FIELD(public, scripting::Ref<FsmString>, format, , FSM_REQUIRED FSM_TIP("The date format startDate and endDate are expressed with")) \
    FIELD(public, scripting::Ref<FsmFloat>, result, , FSM_REQUIRED FSM_RESULT)                                \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// The span from startDate to endDate in the chosen measure; negative when the end comes first. A date
// that does not match the format stores nothing.
class DateTimeSpanBetween : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DateTimeSpanBetween, DATE_TIME_SPAN_BETWEEN_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
