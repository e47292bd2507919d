#pragma once
#include <cstddef>
#include <vector>

class Animator;

// Updates every enabled, active Animator with a controller once per frame (or per fixed step for those
// that animate physics), in an evaluation pass and an output pass that the player loop calls. The
// per-Animator work runs as job batches; scripts, messages and the scene are touched on the main
// thread between them. One instance, made and destroyed with the Animator class.
class AnimatorManager
{
public:
    static void Create();
    static void Destroy();
    static AnimatorManager* Get();

    virtual ~AnimatorManager();
    virtual void FixedEvaluationPass();
    virtual void FixedOutputPass();
    virtual void EvaluationPass();
    virtual void OutputPass();

    // Joins the list of the Animator's update mode (enabled, active, with a controller only).
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    // An Animator that became visible runs one update at once with the frame's delta time.
    void CatchUp(Animator& animator);

    const std::vector<Animator*>& GetNormalList() const { return m_Normal; }
    const std::vector<Animator*>& GetPhysicsList() const { return m_Physics; }

    // The shared body of the four passes (and of the catch-up update of one Animator).
    static void UpdateAnimators(Animator* const* animators, size_t count, bool evaluate, bool output, float deltaTime,
                                float unscaledDeltaTime);

private:
    std::vector<Animator*> m_Normal;
    std::vector<Animator*> m_Physics;
};
