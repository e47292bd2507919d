#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Glidra/GlidraArgs.h"

namespace GlidraKit
{
// What a tween does to its object. The kind (Glidra::KindOf) groups them for stopping and pausing.
enum class GlidraOperation : int32_t
{
    MoveTo,
    MoveFrom,
    MoveAdd,
    MoveBy,
    LookTo,
    LookFrom,
    RotateTo,
    RotateFrom,
    RotateAdd,
    RotateBy,
    ScaleTo,
    ScaleFrom,
    ScaleAdd,
    ScaleBy,
    PunchPosition,
    PunchRotation,
    PunchScale,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    Value,
};

// How a tween repeats when it reaches its end.
enum class GlidraLoopType : int32_t
{
    None = 0,
    Loop = 1,     // starts again from its start
    PingPong = 2, // runs back to its start, then forth again
};

// One running tween: a component on the tweened object, made by the Glidra operations and driven by
// the object's update. It waits out its delay, then starts (taking its start and end from the object as
// it is then, and sending the start message), moves the object each frame by the eased fraction of its
// time, and at its end sends the completion message and either repeats or removes itself. Time is the
// frame time, or the unscaled frame time when it ignores the time scale; a paused tween keeps its place.
// Stopping ends it without the completion message. It dies with its object. Main thread only.
class GlidraTween final : public QuarnEngine::ScriptBehaviour
{
public:
    GlidraTween();
    ~GlidraTween() override;

    // Set up by the Glidra operations right after the component is added.
    void Configure(GlidraOperation operation, const scripting::Ref<GlidraArgs>& args);

    void Update();
    void OnDestroy();

    GlidraOperation GetOperation() const { return m_Operation; }
    const char* GetKind() const;
    const std::string& GetTweenName() const { return m_Name; }
    bool IsPaused() const { return m_Paused; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsStopped() const { return m_Stopped; }
    bool HasStarted() const { return m_Started; }
    float GetDuration() const { return m_Duration; }
    // The argument table it was started with.
    const scripting::Ref<GlidraArgs>& GetArgs() const { return m_Args; }
    // Ends the tween now, without its completion message; its component goes at the end of the frame.
    void Stop();

    // The tweens not stopped, oldest first, on objects still alive.
    static std::vector<GlidraTween*> LiveTweens();

private:
    void Start_();
    void Apply(float fraction);
    void FinishCycle();
    void Send(const char* handlerKey, const char* parameterKey);
    void ApplyMove(float eased);
    void ApplyLook();
    void Capture();

    GlidraOperation m_Operation = GlidraOperation::MoveTo;
    scripting::Ref<GlidraArgs> m_Args;
    std::string m_Name;
    float m_Duration = 1.0f;
    float m_Delay = 0.0f;
    int32_t m_Ease = 21;
    GlidraLoopType m_Loop = GlidraLoopType::None;
    bool m_IgnoreTimeScale = false;
    bool m_Local = false;
    bool m_SelfSpace = false;

    bool m_Started = false;
    bool m_Paused = false;
    bool m_Stopped = false;
    bool m_Reversed = false;
    float m_Elapsed = 0.0f;
    float m_LastDelta = 0.0f;
    // Where along its path (or from start to end) the object was put last, and by how much it moved.
    float m_PathFraction = 0.0f;
    QuarnEngine::Vector3 m_LastMove;
    bool m_ValueIsFloat = false;

    // Start and end values (positions, Euler angles or scales), and for the additive kinds the
    // amount applied so far in this cycle.
    QuarnEngine::Vector3 m_From;
    QuarnEngine::Vector3 m_To;
    QuarnEngine::Vector3 m_Applied;
    QuarnEngine::Color m_FromColor;
    QuarnEngine::Color m_ToColor;
    std::vector<QuarnEngine::Vector3> m_Path;
};
} // namespace GlidraKit
