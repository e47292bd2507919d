#pragma once
#include <cstdint>
#include <string>

#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmAnyValue.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Debug actions: a note, lines in the machine's debug log, gizmo shapes and debug lines, and the
// machine's state-label switch. The log actions write at logLevel 0 (info), 1 (warning) or 2 (error),
// and only while machine logging is on; any other level writes nothing.
namespace Quarn::StateMachine::Actions
{
// "<name>: <value as text>" for a variable; the none text for a missing or unset one.
std::string VariableLogLine(const FsmVariableBase* variable);
// New parameters switched to a variable with none chosen: they read as no object and the zero vector.
scripting::Ref<FsmGameObject> UnsetGameObjectVariable();
scripting::Ref<FsmVector3> UnsetVector3Variable();
inline constexpr const char* kVariableLogSeparator = ": ";

#define NOTE_FIELDS(FIELD)                                                              \
    FIELD(public, std::string, text, , .Attr<FsmUiHintAttribute>(FsmUiHint::TextArea)) 

// A note in the state's action list. Finishes at once; the text is never read.
class Note : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Note, NOTE_FIELDS);
    ~Note() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define LOG_BOOL_FIELDS(FIELD)                                                                                                                                                                         \
    FIELD(public, int32_t, logLevel, 0, .Attr<FsmTooltipAttribute>("Info, Warning, or Error."))                                                                                                        \
    FIELD(public, scripting::Ref<FsmBool>, boolVariable, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Prints the value of a Bool variable in the Plovan log window.")) 

// Writes "<variable name>: <value>" into the machine's debug log at logLevel, or the none text for an
// unset variable, and finishes.
class LogBool : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LogBool, LOG_BOOL_FIELDS);
    ~LogBool() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define LOG_FLOAT_FIELDS(FIELD)                                                                                                                                                                           \
    FIELD(public, int32_t, logLevel, 0, .Attr<FsmTooltipAttribute>("Info, Warning, or Error."))                                                                                                           \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Prints the value of a Float variable in the Plovan log window.")) 

// Writes "<variable name>: <value>" into the machine's debug log at logLevel, or the none text for an
// unset variable, and finishes.
class LogFloat : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LogFloat, LOG_FLOAT_FIELDS);
    ~LogFloat() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define LOG_INTEGER_FIELDS(FIELD)                                                                                                                                                                        \
    FIELD(public, int32_t, logLevel, 0, .Attr<FsmTooltipAttribute>("Info, Warning, or Error."))                                                                                                          \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Prints the value of an Int variable in the Plovan log window.")) 

// Writes "<variable name>: <value>" into the machine's debug log at logLevel, or the none text for an
// unset variable, and finishes.
class LogInteger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LogInteger, LOG_INTEGER_FIELDS);
    ~LogInteger() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define LOG_GAME_OBJECT_FIELDS(FIELD)                                                                                                                                                                                    \
    FIELD(public, int32_t, logLevel, 0, .Attr<FsmTooltipAttribute>("Info, Warning, or Error."))                                                                                                                          \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectVariable, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Prints the value of a GameObject variable in the Plovan log window.")) 

// Writes "<variable name>: <value>" into the machine's debug log at logLevel, or the none text for an
// unset variable, and finishes.
class LogGameObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LogGameObject, LOG_GAME_OBJECT_FIELDS);
    ~LogGameObject() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define LOG_OBJECT_FIELDS(FIELD)                                                                                                                                                                              \
    FIELD(public, int32_t, logLevel, 0, .Attr<FsmTooltipAttribute>("Info, Warning, or Error."))                                                                                                               \
    FIELD(public, scripting::Ref<FsmObject>, objectVariable, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Prints the value of an Object variable in the Plovan log window.")) 

// Writes "<variable name>: <value>" into the machine's debug log at logLevel, or the none text for an
// unset variable, and finishes.
class LogObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LogObject, LOG_OBJECT_FIELDS);
    ~LogObject() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define LOG_VECTOR3_FIELDS(FIELD)                                                                                                                                                                               \
    FIELD(public, int32_t, logLevel, 0, .Attr<FsmTooltipAttribute>("Info, Warning, or Error."))                                                                                                                 \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Variable, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Prints the value of a Vector3 variable in the Plovan log window.")) 

// Writes "<variable name>: <value>" into the machine's debug log at logLevel, or the none text for an
// unset variable, and finishes.
class LogVector3 : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LogVector3, LOG_VECTOR3_FIELDS);
    ~LogVector3() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define LOG_FSM_VARIABLE_FIELDS(FIELD)                                                                                                                                               \
    FIELD(public, int32_t, logLevel, 0, .Attr<FsmTooltipAttribute>("Info, Warning, or Error."))                                                                                      \
    FIELD(public, scripting::Ref<FsmAnyValue>, variable, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Variable to print to the Plovan log window.")) 

// Writes "<variable name>: <value>" for the variable of any kind the holder names, or the none text, and
// finishes.
class LogFsmVariable : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LogFsmVariable, LOG_FSM_VARIABLE_FIELDS);
    ~LogFsmVariable() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define LOG_MESSAGE_FIELDS(FIELD)                                                                                            \
    FIELD(public, int32_t, logLevel, 0, .Attr<FsmTooltipAttribute>("Info, Warning, or Error."))                              \
    FIELD(public, scripting::Ref<FsmString>, text, , .Attr<FsmTooltipAttribute>("Text to print to the Plovan log window.")) 

// Writes the text into the machine's debug log at logLevel (nothing for an empty text) and finishes.
class LogMessage : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LogMessage, LOG_MESSAGE_FIELDS);
    ~LogMessage() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define DRAW_GIZMO_SHAPE_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())            \
    FIELD(public, int32_t, shape, 0)                                                                             \
    FIELD(public, scripting::Ref<FsmColor>, color, )                                                             \
    FIELD(public, scripting::Ref<FsmFloat>, radius, , .Attr<FsmTooltipAttribute>("Use this for sphere gizmos"))  \
    FIELD(public, scripting::Ref<FsmVector3>, size, , .Attr<FsmTooltipAttribute>("Use this for cube gizmos"))   

// In the gizmo pass, draws a shape centred on the object in color: shape 0 a solid sphere, 1 a solid cube,
// 2 a wire sphere, 3 a wire cube (spheres of radius, cubes of size). Never finishes.
class DrawGizmoShape : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DrawGizmoShape, DRAW_GIZMO_SHAPE_FIELDS);
    ~DrawGizmoShape() override;
    void RestoreDefaults() override;
    void DrawGizmos() override;
};

#define DRAW_LINE_FIELDS(FIELD)                                                                                                                                             \
    FIELD(public, scripting::Ref<FsmGameObject>, fromObject, , .Attr<FsmTooltipAttribute>("Draw line from a GameObject."))                                                  \
    FIELD(public, scripting::Ref<FsmVector3>, fromPosition, , .Attr<FsmTooltipAttribute>("Draw line from a world position, or local offset from GameObject if provided."))  \
    FIELD(public, scripting::Ref<FsmGameObject>, toObject, , .Attr<FsmTooltipAttribute>("Draw line to a GameObject."))                                                      \
    FIELD(public, scripting::Ref<FsmVector3>, toPosition, , .Attr<FsmTooltipAttribute>("Draw line to a world position, or local offset from GameObject if provided."))      \
    FIELD(public, scripting::Ref<FsmColor>, color, , .Attr<FsmTooltipAttribute>("The color of the line."))                                                                 

// Each frame, draws a debug line for that frame from the start point to the end point in color. A point is
// the position, the object's position, or with both the position taken in the object's local space.
// Never finishes.
class DrawLine : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DrawLine, DRAW_LINE_FIELDS);
    ~DrawLine() override;
    void RestoreDefaults() override;
    void Tick() override;
};

#define DRAW_RAY_FIELDS(FIELD)                                                                                                                                             \
    FIELD(public, scripting::Ref<FsmGameObject>, fromObject, , .Attr<FsmTooltipAttribute>("Draw ray from a GameObject."))                                                  \
    FIELD(public, scripting::Ref<FsmVector3>, fromPosition, , .Attr<FsmTooltipAttribute>("Draw ray from a world position, or local offset from GameObject if provided."))  \
    FIELD(public, scripting::Ref<FsmVector3>, direction, , .Attr<FsmTooltipAttribute>("Direction vector of ray."))                                                         \
    FIELD(public, scripting::Ref<FsmColor>, color, , .Attr<FsmTooltipAttribute>("The color of the ray."))                                                                 

// Each frame, draws a debug line for that frame from the start point (as DrawLine's) along direction in
// color. Never finishes.
class DrawRay : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DrawRay, DRAW_RAY_FIELDS);
    ~DrawRay() override;
    void RestoreDefaults() override;
    void Tick() override;
};

#define DRAW_STATE_LABEL_FIELDS(FIELD)                                                                                                                                            \
    FIELD(public, scripting::Ref<FsmBool>, showLabel, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set to True to show State labels, or Fals to hide them.")) 

// Shows or hides this machine's state label, over the global setting, and finishes.
class DrawStateLabel : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(DrawStateLabel, DRAW_STATE_LABEL_FIELDS);
    ~DrawStateLabel() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
