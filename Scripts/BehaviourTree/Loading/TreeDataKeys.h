#pragma once
// The fixed texts of the two stored forms of trees and global variables: binary value keys, JSON
// member names, separators, markers and message formats. The loaders and the Tools writer share
// them; trees already written depend on every one of them, so none may change.
namespace TreeDataKeys
{
// Binary form: a value's key is the short class name of its declared type followed by one of these
// (after the enclosing value's key, for a value nested in another).
inline constexpr const char* kTaskId = "ID";
inline constexpr const char* kTaskName = "Name";
inline constexpr const char* kTaskInstant = "Instant";
inline constexpr const char* kRunInfoPosition = "NodePosition";
inline constexpr const char* kRunInfoComment = "NodeComment";
inline constexpr const char* kRunInfoBreakpoint = "NodeBreakpoint";
inline constexpr const char* kRunInfoDisabled = "NodeDisabled";
inline constexpr const char* kRunInfoCollapsed = "NodeCollapsed";
inline constexpr const char* kRunInfoDisplayValue = "NodeDisplayValue";
inline constexpr const char* kRunInfoWatchedFields = "NodeWatchedFields";
inline constexpr const char* kVariableType = "Type";
inline constexpr const char* kVariableName = "Name";
inline constexpr const char* kVariableShared = "IsShared";
inline constexpr const char* kVariableGlobal = "IsGlobal";
inline constexpr const char* kVariableReserved = "Reserved";
inline constexpr const char* kVariableMapping = "PropertyMapping";
inline constexpr const char* kVariableMappingOwner = "PropertyMappingOwner";

// A field of a branch task with this name is the child list, which the tree's links fill.
inline constexpr const char* kReservedChildListField = "children";

// The short class names the binary keys start with, where the loader and writer need them.
inline constexpr const char* kShortInt32 = "Int32";
inline constexpr const char* kShortString = "String";
inline constexpr const char* kShortBoolean = "Boolean";
inline constexpr const char* kShortVector2 = "Vector2";
inline constexpr const char* kShortGameObject = "GameObject";
inline constexpr const char* kShortList = "List`1";

// JSON form: member names. Tasks and variables share the name member.
inline constexpr const char* kJsonEntryTask = "EntryTask";
inline constexpr const char* kJsonRootTask = "RootTask";
inline constexpr const char* kJsonDetachedTasks = "DetachedTasks";
inline constexpr const char* kJsonVariables = "Variables";
inline constexpr const char* kJsonType = "Type";
inline constexpr const char* kJsonId = "ID";
inline constexpr const char* kJsonName = "Name";
inline constexpr const char* kJsonInstant = "Instant";
inline constexpr const char* kJsonRunInfo = "NodeData";
inline constexpr const char* kJsonChildren = "Children";
inline constexpr const char* kJsonPosition = "Offset";
inline constexpr const char* kJsonDisplayName = "FriendlyName";
inline constexpr const char* kJsonComment = "Comment";
inline constexpr const char* kJsonBreakpoint = "Breakpoint";
inline constexpr const char* kJsonCollapsed = "Collapsed";
inline constexpr const char* kJsonDisabled = "Disabled";
inline constexpr const char* kJsonDisplayValue = "DisplayValue";
inline constexpr const char* kJsonWatchedFields = "WatchedFields";
inline constexpr const char* kJsonShared = "IsShared";
inline constexpr const char* kJsonGlobal = "IsGlobal";
inline constexpr const char* kJsonReserved = "Reserved";
inline constexpr const char* kJsonMapping = "PropertyMapping";
inline constexpr const char* kJsonMappingOwner = "PropertyMappingOwner";
inline constexpr const char* kJsonCurveKeys = "Keys";
inline constexpr const char* kJsonCurvePreWrap = "PreWrap";
inline constexpr const char* kJsonCurvePostWrap = "PostWrap";
// Between a field's declared type (its full class name) and the field's name.
inline constexpr const char* kJsonFieldSeparator = ",";

// JSON text: the characters that end a literal word or a number, the number format of floats and
// doubles alike (the runtime's round-trip format: the shortest text that reads back as the same
// number) and the separator of vector components.
inline constexpr const char* kJsonWordBreaks = "{}[],:\"";
inline constexpr const char* kJsonNumberFormat = "R";
inline constexpr const char* kJsonVectorSeparator = ", ";

// Tasks whose class is missing keep their place as placeholders, marked in name and comment.
inline constexpr const char* kPlaceholderNameMarker = "Missing Task";
inline constexpr const char* kPlaceholderNameFormat = "Missing Task (%s)";
inline constexpr const char* kPlaceholderCommentMarker = "The class of this task was not found.";
inline constexpr const char* kPlaceholderCommentFormat = "The class of this task was not found.%s";
inline constexpr const char* kPlaceholderOldCommentFormat = " Comment: %s";

// Messages.
inline constexpr const char* kParentCountMismatch = "The stored tree gives %d parent positions for %d tasks; the tasks are left unlinked";
inline constexpr const char* kJsonNotATree = "The stored tree text could not be read as a tree";
inline constexpr const char* kJsonTaskNotCreated = "Unable to create a task of the class ";
inline constexpr const char* kLoadFailedFormat = "Unable to load the behavior tree %s: %s";

// The resources path of the global variable asset.
inline constexpr const char* kGlobalVariablesResourcePath = "BehaviorTreeGlobalVariables";

// Bounds on what stored data may ask for: counts larger than the entries or bytes they must come
// from are refused before anything is allocated; JSON deeper than this is refused before the
// stack runs out.
inline constexpr int kJsonMaximumDepth = 128;
// Nested values (objects inside objects, inline tasks) in the binary form.
inline constexpr int kBinaryMaximumDepth = 64;
} // namespace TreeDataKeys
