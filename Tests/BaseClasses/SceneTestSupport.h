#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

// Everything the scene test components saw, in order: "PostLoad <object> <mode>",
// "Deactivate <object> <reason>", "<message> <object>" and "OnTransformChanged <object> <mask>".
extern std::vector<std::string> g_SceneEvents;
// Called from a probe's Deactivate, before it records.
extern std::function<void(Component&)> g_OnProbeDeactivate;
// Called from a probe's OnLayersChanged handler.
extern std::function<void(Component&)> g_OnProbeLayersChanged;
// Called from a probe's PostLoad.
extern std::function<void(Component&)> g_OnProbePostLoad;

// A component that records its wake-ups, deactivations and the hierarchy messages (ClassID 202).
class ProbeComponent : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(ProbeComponent, Component, 202)
    explicit ProbeComponent(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    void PostLoad(int32_t loadMode) override;
    void Deactivate(int32_t reason) override;
    // Its mask is the component's own: none, for every probe.
    bool MessageMaskFollowsClasses() const override { return true; }
};

// A probe that also listens to "OnTransformChanged" (ClassID 203).
class TransformListener : public ProbeComponent
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(TransformListener, ProbeComponent, 203)
    explicit TransformListener(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : ProbeComponent(label, mode) {}
};

// Builds active game objects with a Transform and, optionally, a probe or listener; destroys every
// live object at the end of the test.
class SceneTest : public ::testing::Test
{
protected:
    enum Extra
    {
        kNoExtra,
        kProbe,
        kListener,
    };
    void SetUp() override;
    void TearDown() override;

    GameObject* Make(const char* name, Transform* parent = nullptr, Extra extra = kProbe, bool active = true);
    static Transform& T(GameObject* gameObject) { return *QueryTransform(*gameObject); }
    // The events recorded since the last call, then cleared.
    std::vector<std::string> TakeEvents();
};
