/*
 * Turns two dates written as text into tick counts and stores the time between them, in a chosen
 * measure, in a float variable. The parser walks the pattern from left to right with one position
 * in the pattern and one in the text, and the two small readers move the text position on only
 * after a match. It gathers the date parts first, then checks their ranges together and adds them
 * up as ticks. The action parses both dates with the same pattern, subtracts start from end and
 * hands the difference to the measure function.
 */
#include "Scripts/StateMachine/Actions/Math/DateTimeActions.h"

#include <array>

#include "Scripts/StateMachine/Actions/Application/ApplicationActions.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// One tick is 100 nanoseconds. The units are 64-bit because an hour is already 36,000,000,000
// ticks, beyond the range of a 32-bit integer.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

// The index is the month number less one. The first three letters differ for all twelve names,
// which the MMM token relies on.
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};

bool IsLeapYear(int year)
{
    // 2024 and 2000 are leap years; 1900 is not, since it divides by 100 but not by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    // The table is indexed by month - 1, so callers must pass a month from 1 to 12.
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 0001-01-01 to the date, in the proleptic Gregorian calendar.
int64_t DaysBefore(int year, int month, int day)
{
    const int64_t y = year - 1;
    // Whole years before this one, plus one day for each leap year among them. For 2000-03-01:
    // 1999 * 365 + 499 - 19 + 4 = 730119, then 31 + 29 for January and February gives 730179, and
    // day 1 adds nothing.
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return days + day - 1;
}

// Reads between minDigits and maxDigits decimal digits at pos.
bool ReadDigits(const std::string& text, size_t& pos, size_t minDigits, size_t maxDigits, int& value)
{
    size_t count = 0;
    int read = 0;
    // Greedy up to maxDigits: with a limit of 2, "123" yields 12 and leaves the 3 for the next
    // token. Signs and spaces are not digits and end the run.
    while (count < maxDigits && pos + count < text.size() && text[pos + count] >= '0' && text[pos + count] <= '9')
    {
        read = read * 10 + (text[pos + count] - '0');
        ++count;
    }
    if (count < minDigits)
        return false;
    // Reached only with enough digits, so a failed read leaves both pos and value as they were.
    pos += count;
    value = read;
    return true;
}

bool ReadLiteral(const std::string& text, size_t& pos, const std::string& literal)
{
    // pos moves only over matched characters, so it stays at or below text.size(), which compare
    // requires. If less text is left than the literal needs, the comparison is unequal and the
    // read fails.
    if (text.compare(pos, literal.size(), literal) != 0)
        return false;
    pos += literal.size();
    return true;
}
} // namespace

bool ParseDateTimeExact(const std::string& text, const std::string& pattern, int64_t& ticks)
{
    // Parts that the pattern does not mention keep these values, so a pattern with only a time
    // gives a moment on the first day of year 1.
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    // -1 means that no h token was read; digits cannot produce a negative number, so it cannot
    // clash with a real hour.
    int hour12 = -1;
    int minute = 0;
    int second = 0;
    int64_t fractionTicks = 0;
    int meridiem = -1;
    size_t pos = 0;
    size_t i = 0;
    while (i < pattern.size())
    {
        const char c = pattern[i];
        if (c == '\'' || c == '"')
        {
            // Quoted text runs to the next quote of the same kind, and a backslash inside it has
            // no special meaning. Without a closing quote the rest of the pattern is taken
            // literally.
            const size_t close = pattern.find(c, i + 1);
            const size_t end = close == std::string::npos ? pattern.size() : close;
            if (!ReadLiteral(text, pos, pattern.substr(i + 1, end - i - 1)))
                return false;
            i = close == std::string::npos ? pattern.size() : close + 1;
            continue;
        }
        // A backslash at the very end has nothing to escape and falls through to the default case,
        // where it stands for itself.
        if (c == '\\' && i + 1 < pattern.size())
        {
            if (!ReadLiteral(text, pos, std::string(1, pattern[i + 1])))
                return false;
            i += 2;
            continue;
        }
        // Counts the run of equal letters, which selects the form of the token. The run is at
        // least 1 long, so the step i += n at the end of the loop makes progress.
        size_t n = 0;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        bool ok = true;
        switch (c)
        {
            case 'y':
                if (n <= 2)
                {
                    // A single y takes one or two digits, yy needs two. 29 becomes 2029 and 30
                    // becomes 1930.
                    ok = ReadDigits(text, pos, n, 2, year);
                    // Two-digit years fall in the hundred years up to 2029.
                    year += year < 30 ? 2000 : 1900;
                }
                else
                {
                    ok = ReadDigits(text, pos, n, n, year);
                }
                break;
            case 'M':
                if (n <= 2)
                {
                    ok = ReadDigits(text, pos, n, 2, month);
                }
                else
                {
                    ok = false;
                    // Stops at the first name that matches, case included. A failed attempt leaves
                    // pos alone, so the next name is tried from the same place.
                    for (size_t m = 0; m < kMonthNames.size() && !ok; ++m)
                    {
                        const std::string name = n == 3 ? std::string(kMonthNames[m]).substr(0, 3) : kMonthNames[m];
                        if (ReadLiteral(text, pos, name))
                        {
                            month = static_cast<int>(m) + 1;
                            ok = true;
                        }
                    }
                }
                break;
            case 'd': ok = n <= 2 && ReadDigits(text, pos, n, 2, day); break;
            // The run length is the minimum and 2 the maximum, so H takes "7" or "07" and HH needs
            // "07". Three or more letters can't be satisfied and fail; the same holds for h, m and
            // s.
            case 'H': ok = ReadDigits(text, pos, n, 2, hour); break;
            case 'h': ok = ReadDigits(text, pos, n, 2, hour12); break;
            case 'm': ok = ReadDigits(text, pos, n, 2, minute); break;
            case 's': ok = ReadDigits(text, pos, n, 2, second); break;
            case 'f':
            {
                int digits = 0;
                ok = n <= 7 && ReadDigits(text, pos, n, n, digits);
                // The digits are a decimal fraction of a second, so they are padded to seven
                // places: ff with "25" becomes 2,500,000 ticks, a quarter of a second.
                int64_t scaled = digits;
                for (size_t k = n; k < 7; ++k)
                    scaled *= 10;
                fractionTicks = scaled;
                break;
            }
            case 't':
            {
                // A single t reads just "A" or "P"; two or more read "AM" or "PM", in capitals.
                const std::string am = std::string("AM").substr(0, std::min<size_t>(n, 2));
                const std::string pm = std::string("PM").substr(0, std::min<size_t>(n, 2));
                if (ReadLiteral(text, pos, am))
                    meridiem = 0;
                else if (ReadLiteral(text, pos, pm))
                    meridiem = 1;
                else
                    ok = false;
                break;
            }
            default: ok = ReadLiteral(text, pos, std::string(n, c)); break;
        }
        if (!ok)
            return false;
        i += n;
    }
    // The whole text must be used up; anything left after the last token is a mismatch.
    if (pos != text.size())
        return false;
    // An hour read with h takes precedence over one read with H, whichever came later in the
    // pattern.
    if (hour12 >= 0)
    {
        if (hour12 < 1 || hour12 > 12)
            return false;
        // 12 % 12 is 0, so 12 AM gives hour 0, 12 PM gives 12 and 3 PM gives 15. Without an AM or
        // PM token the hour counts as morning.
        hour = hour12 % 12 + (meridiem == 1 ? 12 : 0);
    }
    else if (meridiem == 1 && hour < 12)
    {
        hour += 12;
    }
    // The month test must come before DaysInMonth, which indexes its table by month; the
    // short-circuit keeps a month of 0 or 13 away from it. February 29 passes in leap years only.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return false;
    // Written only after every check has passed, so a failed parse leaves the caller's ticks
    // unchanged.
    ticks = DaysBefore(year, month, day) * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond +
            fractionTicks;
    return true;
}

float TimeSpanMeasureOf(int64_t spanTicks, TimeSpanMeasure measure)
{
    const double total = static_cast<double>(spanTicks);
    switch (measure)
    {
        // The part measures take the remainder below the next larger unit, then divide in
        // integers. A span of 90 minutes gives Hours 1 and Minutes 30, while TotalHours is 1.5 and
        // TotalMinutes 90; for -90 minutes the parts are -1 and -30.
        case TimeSpanMeasure::Milliseconds: return static_cast<float>((spanTicks % kTicksPerSecond) / 10000);
        case TimeSpanMeasure::TotalMilliseconds: return static_cast<float>(total / 1e4);
        case TimeSpanMeasure::Seconds: return static_cast<float>((spanTicks % kTicksPerMinute) / kTicksPerSecond);
        case TimeSpanMeasure::TotalSeconds: return static_cast<float>(total / 1e7);
        case TimeSpanMeasure::Minutes: return static_cast<float>((spanTicks % kTicksPerHour) / kTicksPerMinute);
        case TimeSpanMeasure::TotalMinutes: return static_cast<float>(total / 6e8);
        case TimeSpanMeasure::Hours: return static_cast<float>((spanTicks % kTicksPerDay) / kTicksPerHour);
        case TimeSpanMeasure::TotalHours: return static_cast<float>(total / 3.6e10);
        case TimeSpanMeasure::Days: return static_cast<float>(spanTicks / kTicksPerDay);
        case TimeSpanMeasure::TotalDays: return static_cast<float>(total / 8.64e11);
    }
    return 0.0f;
}

void DateTimeSpanBetween::RestoreDefaults()
{
    // These match the initial values in the field list, except that format receives the default
    // pattern here.
    measure = TimeSpanMeasure::Days;
    startDate = nullptr;
    endDate = nullptr;
    format = FsmString::FromString(kDefaultDateTimeFormat);
    result = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(DateTimeSpanBetween)

void DateTimeSpanBetween::Work()
{
    const std::string pattern = ValueOr(format, std::string(kDefaultDateTimeFormat));
    int64_t start = 0;
    int64_t end = 0;
    // Both dates must parse before anything is stored; otherwise the result variable keeps its
    // earlier value.
    if (!ParseDateTimeExact(ValueOr(startDate, std::string()), pattern, start) || !ParseDateTimeExact(ValueOr(endDate, std::string()), pattern, end))
        return;
    Store(result, TimeSpanMeasureOf(end - start, measure));
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::TimeSpanMeasure, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "TimeSpanMeasure")
{
    using Quarn::StateMachine::Actions::TimeSpanMeasure;
    // The names mirror the enumerators. A new measure needs an entry here and a case in
    // TimeSpanMeasureOf, which returns 0 for values it does not list.
    c.Item("Milliseconds", TimeSpanMeasure::Milliseconds);
    c.Item("TotalMilliseconds", TimeSpanMeasure::TotalMilliseconds);
    c.Item("Seconds", TimeSpanMeasure::Seconds);
    c.Item("TotalSeconds", TimeSpanMeasure::TotalSeconds);
    c.Item("Minutes", TimeSpanMeasure::Minutes);
    c.Item("TotalMinutes", TimeSpanMeasure::TotalMinutes);
    c.Item("Hours", TimeSpanMeasure::Hours);
    c.Item("TotalHours", TimeSpanMeasure::TotalHours);
    c.Item("Days", TimeSpanMeasure::Days);
    c.Item("TotalDays", TimeSpanMeasure::TotalDays);
}

FSM_REGISTER_ADD_ON_ACTION(DateTimeSpanBetween, DATE_TIME_SPAN_BETWEEN_FIELDS, FsmAction, FsmActionCategory::Time,
                           "Stores the time between two dates, read with one format, in a float variable.")
