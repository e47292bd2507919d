#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Vector2.h"

namespace Quarn::BehaviourTree
{
class TreeTask;

// The editor's record of one task node, stored with the tree, and the times and status the
// behaviour manager writes while the tree runs. Of the stored values only Disabled and Breakpoint
// change how a tree runs; the editor's own data is kept and copied, never read.
#define TASK_RUN_INFO_FIELDS(FIELD)                                              \
    FIELD(public, scripting::Value, EditorReference, )                            \
    FIELD(public, QuarnEngine::Vector2, Position, )                               \
    FIELD(public, std::string, EditorText, )                                      \
    FIELD(public, std::string, Comment, )                                         \
    FIELD(public, bool, Breakpoint, false)                                        \
    FIELD(public, scripting::Value, EditorObject, )                               \
    FIELD(public, bool, Collapsed, false)                                         \
    FIELD(public, bool, Disabled, false)                                          \
    FIELD(public, int32_t, DisplayValue, 0)                                       \
    FIELD(public, scripting::Ref<scripting::List<std::string>>, WatchedFieldNames, ) \
    FIELD(public, float, PushTime, -1.0f)                                         \
    FIELD(public, float, PopTime, -1.0f)                                          \
    FIELD(public, float, InterruptTime, -1.0f)                                    \
    FIELD(public, bool, Rechecking, false)                                        \
    FIELD(public, int32_t, ExecutionStatus, 0)

class TaskRunInfo final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(TaskRunInfo, TASK_RUN_INFO_FIELDS);
    using FieldList = std::vector<const scripting::ScriptField*>;

    TaskRunInfo();
    ~TaskRunInfo() override;

    // The watched fields resolved on a task's class; null until resolved or added. Kept beside
    // WatchedFieldNames, whose names may include some the class lacks.
    const FieldList* GetWatchedFields() const { return m_HasWatchedFields ? &m_WatchedFields : nullptr; }

    // With at least one watched name: the watched fields become, in name order, the task class's
    // instance fields of those names that exist; the names all stay. A null task raises
    // System.NullReferenceException.
    void ResolveWatchedFields(const TreeTask* task);
    // Takes the editor reference, position, comment, breakpoint, collapsed and disabled values of
    // other; when other watches fields, both watch lists become those of the fields of the same
    // names that the task's class has.
    void CopyFrom(const TaskRunInfo& other, const TreeTask* task);
    bool IsWatched(const scripting::ScriptField* field) const;
    // Starts both watch lists afresh when no field was watched yet (names without fields are dropped).
    void AddWatchedField(const scripting::ScriptField* field);
    void RemoveWatchedField(const scripting::ScriptField* field);

    // "(x,y)": the text inside the outer two characters, split at ',', each part a decimal number.
    // Fewer than two parts raises System.IndexOutOfRangeException, a part that is no number
    // System.FormatException.
    static QuarnEngine::Vector2 ParsePosition(std::string_view text);

private:
    FieldList m_WatchedFields;
    bool m_HasWatchedFields = false;
};
} // namespace Quarn::BehaviourTree
