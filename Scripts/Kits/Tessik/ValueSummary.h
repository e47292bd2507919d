#pragma once
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace Tessik
{
// Minimum, maximum, average and population standard deviation of a series of values, all in
// single precision.
class ValueSummary final : public scripting::ScriptObject
{
public:
    ValueSummary();
    // An empty series gives zeros throughout: a batch in which no run succeeded still reports.
    explicit ValueSummary(const std::vector<float>& values);
    ~ValueSummary() override;

    // "Min: 4.00, Max: 8.00, Average: 6.00, Standard deviation: 1.63": two decimals each.
    std::string ToString() const;

    float Min = 0.0f;
    float Max = 0.0f;
    float Average = 0.0f;
    float StandardDeviation = 0.0f;
};
} // namespace Tessik
