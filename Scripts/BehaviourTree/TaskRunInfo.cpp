#include "Scripts/BehaviourTree/TaskRunInfo.h"

#include <algorithm>
#include <charconv>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/TreeTask.h"

namespace Quarn::BehaviourTree
{
namespace
{
constexpr uint32_t kRunInfoInstanceFields = scripting::kBindingInstance | scripting::kBindingPublic | scripting::kBindingNonPublic;

const scripting::ScriptField* RunInfoFieldOf(const TreeTask* task, std::string_view name)
{
    return task->GetClass()->GetField(name, kRunInfoInstanceFields);
}

float RunInfoParseNumber(std::string_view text)
{
    // Decimal numbers as stored data writes them: surrounding blanks and a leading '+' allowed.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size() || error == std::errc::invalid_argument)
        throw System::FormatException("Input string was not in a correct format.");
    if (error == std::errc::result_out_of_range)
        throw System::OverflowException("Value was either too large or too small for a Single.");
    return value;
}
} // namespace

TaskRunInfo::TaskRunInfo() = default;
TaskRunInfo::~TaskRunInfo() = default;

void TaskRunInfo::ResolveWatchedFields(const TreeTask* task)
{
    if (WatchedFieldNames == nullptr || WatchedFieldNames->Count() == 0)
        return;
    if (task == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    m_WatchedFields.clear();
    m_HasWatchedFields = true;
    for (int32_t i = 0; i < WatchedFieldNames->Count(); ++i)
        if (const scripting::ScriptField* field = RunInfoFieldOf(task, (*WatchedFieldNames)[i]))
            m_WatchedFields.push_back(field);
}

void TaskRunInfo::CopyFrom(const TaskRunInfo& other, const TreeTask* task)
{
    EditorReference = other.EditorReference;
    Position = other.Position;
    Comment = other.Comment;
    Breakpoint = other.Breakpoint;
    Collapsed = other.Collapsed;
    Disabled = other.Disabled;
    if (!other.m_HasWatchedFields || other.m_WatchedFields.empty())
        return;
    if (task == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Copied before either list changes: other may be this record.
    const FieldList sourceFields = other.m_WatchedFields;
    WatchedFieldNames = scripting::List<std::string>::New();
    m_WatchedFields.clear();
    m_HasWatchedFields = true;
    for (const scripting::ScriptField* sourceField : sourceFields)
        if (const scripting::ScriptField* field = RunInfoFieldOf(task, sourceField->GetName()))
        {
            m_WatchedFields.push_back(field);
            WatchedFieldNames->Add(field->GetName());
        }
}

bool TaskRunInfo::IsWatched(const scripting::ScriptField* field) const
{
    return m_HasWatchedFields && std::find(m_WatchedFields.begin(), m_WatchedFields.end(), field) != m_WatchedFields.end();
}

void TaskRunInfo::AddWatchedField(const scripting::ScriptField* field)
{
    if (field == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    if (!m_HasWatchedFields)
    {
        m_WatchedFields.clear();
        m_HasWatchedFields = true;
        WatchedFieldNames = scripting::List<std::string>::New();
    }
    if (WatchedFieldNames == nullptr)
        WatchedFieldNames = scripting::List<std::string>::New();
    m_WatchedFields.push_back(field);
    WatchedFieldNames->Add(field->GetName());
}

void TaskRunInfo::RemoveWatchedField(const scripting::ScriptField* field)
{
    if (!m_HasWatchedFields)
        return;
    auto found = std::find(m_WatchedFields.begin(), m_WatchedFields.end(), field);
    if (found != m_WatchedFields.end())
        m_WatchedFields.erase(found);
    if (field != nullptr && WatchedFieldNames != nullptr)
        WatchedFieldNames->Remove(field->GetName());
}

QuarnEngine::Vector2 TaskRunInfo::ParsePosition(std::string_view text)
{
    if (text.size() < 2)
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    const std::string_view inner = text.substr(1, text.size() - 2);
    const size_t comma = inner.find(',');
    if (comma == std::string_view::npos)
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    // Only the first two parts count; a third is ignored.
    const std::string_view rest = inner.substr(comma + 1);
    const std::string_view second = rest.substr(0, rest.find(','));
    return QuarnEngine::Vector2(RunInfoParseNumber(inner.substr(0, comma)), RunInfoParseNumber(second));
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::TaskRunInfo, TreeStoredNames::kRuntimeLibrary, "TaskRunInfo", TASK_RUN_INFO_FIELDS) {}
