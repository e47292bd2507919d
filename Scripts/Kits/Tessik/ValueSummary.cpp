/*
 * Reduces a series of floats to four statistics in two passes and formats them as one line of
 * text.
 */
#include "Scripts/Kits/Tessik/ValueSummary.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/TextFormatting.h"
#include "Scripts/Kits/Tessik/TessikTypes.h"

namespace Tessik
{
namespace
{
constexpr const char* kSummaryFormat = "Min: {0:F2}, Max: {1:F2}, Average: {2:F2}, Standard deviation: {3:F2}";
} // namespace

ValueSummary::ValueSummary() = default;

ValueSummary::ValueSummary(const std::vector<float>& values)
{
    if (values.empty())
        return;
    // Seeding from the first value instead of zero keeps the maximum right for an all-negative
    // series.
    Min = values.front();
    Max = values.front();
    float sum = 0.0f;
    for (float value : values)
    {
        if (value < Min)
            Min = value;
        if (value > Max)
            Max = value;
        sum += value;
    }
    const auto count = static_cast<float>(values.size());
    Average = sum / count;
    // The deviations need the finished average, hence the second pass. For 4, 6 and 8 the average
    // is 6, the squares add up to 8, and the root of 8 / 3 is about 1.63.
    float squares = 0.0f;
    for (float value : values)
    {
        const float difference = value - Average;
        squares += difference * difference;
    }
    StandardDeviation = std::sqrt(squares / count);
}

ValueSummary::~ValueSummary() = default;

std::string ValueSummary::ToString() const
{
    // The order must match placeholders 0 to 3 in kSummaryFormat, and the count passed below must
    // match the array.
    const scripting::Value arguments[] = {scripting::Value(Min), scripting::Value(Max), scripting::Value(Average),
                                          scripting::Value(StandardDeviation)};
    return scripting::FormatComposite(kSummaryFormat, arguments, 4);
}
} // namespace Tessik

SCRIPT_REGISTER_CLASS(Tessik::ValueSummary, Tessik::kTessikLibrary.assembly, Tessik::kTessikLibrary.nameSpace, "ValueSummary")
{
    using Tessik::ValueSummary;
    c.Field("Min", &ValueSummary::Min);
    c.Field("Max", &ValueSummary::Max);
    c.Field("Average", &ValueSummary::Average);
    c.Field("StandardDeviation", &ValueSummary::StandardDeviation);
    c.Method<&ValueSummary::ToString>("ToString");
}
