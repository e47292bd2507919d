#include "Scripts/StateMachine/FsmLabels.h"

#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
std::string FsmLabels::ShortTypeName(FsmNameArg typeName)
{
    if (!typeName)
        return kNoTypeText;
    const std::string_view separator = FsmStoredNames::kTypeSeparator;
    const size_t last = typeName->rfind(separator);
    if (last == std::string_view::npos)
        return std::string(*typeName);
    return std::string(typeName->substr(last + separator.size()));
}
} // namespace Quarn::StateMachine
