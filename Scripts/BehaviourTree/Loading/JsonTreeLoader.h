#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/LayerMask.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
class AnimationCurve;
class Object;
}

namespace Quarn::BehaviourTree
{
class GlobalVariableAsset;
class SerializedTreeData;
class TreeJsonValue;
class TreeSource;

// Builds trees and the global variables from the JSON text form: tasks nest their children and
// hold one member per stored field, named by the field's declared class and name or by the name
// alone. Each distinct tree text is parsed once and kept for the run; every owner that loads it
// builds its own tasks from the one parse. Damaged data (a required member missing or of the wrong kind, a repeated task number,
// a reference to a task that was not loaded, no owner for the tasks, text that ends early or
// nests too deep) raises System.FormatException naming what and where; a text that is no object
// is only noted in the log. Main thread.
class JsonTreeLoader
{
public:
    using EngineObjectList = scripting::List<scripting::Ref<QuarnEngine::Object>>;

    static void LoadTree(const SerializedTreeData* data, TreeSource& target);
    // Reads the text's variables member into the asset; without one the asset keeps its list.
    static void LoadGlobalVariables(const std::string& text, GlobalVariableAsset* asset);

    // Forgets every parsed tree text (for tests and fuzzing, which load many texts once).
    static void ClearParseCache();
    static int32_t CountCachedTexts();
    // How many tree texts were parsed since the program started.
    static int32_t CountParses();

    // The text decoders: the engine's text forms of its value types. A text that does not hold
    // the numbers raises System.FormatException.
    static QuarnEngine::Vector2 ParseVector2(std::string_view text);
    static QuarnEngine::Vector3 ParseVector3(std::string_view text);
    static QuarnEngine::Vector4 ParseVector4(std::string_view text);
    static QuarnEngine::Quaternion ParseQuaternion(std::string_view text);
    static QuarnEngine::Matrix4x4 ParseMatrix4x4(std::string_view text);
    static QuarnEngine::Color ParseColor(std::string_view text);
    static QuarnEngine::Rect ParseRect(std::string_view text);
    static QuarnEngine::LayerMask MakeLayerMask(int32_t mask);
    // A curve object: its keys as lists of time, value, in tangent, out tangent and a tangent mode
    // (which the curve does not keep), its pre- and post-wrap modes by name; each member may be left
    // out. Keys that are no list of four numbers raise System.FormatException; a wrap mode that
    // names none is left at the curve's default.
    static scripting::Ref<QuarnEngine::AnimationCurve> ReadAnimationCurve(const TreeJsonValue& map);
    // The engine object at the index; null outside the list or for a destroyed object.
    static scripting::Value EngineObjectAt(const EngineObjectList* objects, int32_t index);
};
} // namespace Quarn::BehaviourTree
