#pragma once
// The widgets on the headless player: a 1024 x 768 screen with an overlay canvas that a graphic
// raycaster hit-tests, an event system driven by the standalone module (mouse and keys), and widgets
// made on the canvas with an image as their target graphic.
#include <string>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/StandaloneInputModule.h"
#include "UITestSupport.h"

namespace uitest
{
class WidgetSceneTest : public UISceneTest
{
protected:
    static constexpr float kScreenWidth = 1024.0f;
    static constexpr float kScreenHeight = 768.0f;
    // The screen's centre, where the canvas's centre is.
    static QuarnEngine::Vector2 Centre() { return QuarnEngine::Vector2(kScreenWidth * 0.5f, kScreenHeight * 0.5f); }

    void SetUp() override;

    // An object with a rect transform of the size, centred on the parent's centre moved by the offset.
    Ref<QuarnEngine::RectTransform> MakeRect(const std::string& name, const Ref<QuarnEngine::GameObject>& parent, QuarnEngine::Vector2 offset,
                                             QuarnEngine::Vector2 size);
    // The same with a canvas renderer and an image: a graphic the raycaster finds once a frame drew it.
    Ref<QuarnEngine::UI::Image> MakeImage(const std::string& name, const Ref<QuarnEngine::GameObject>& parent, QuarnEngine::Vector2 offset,
                                          QuarnEngine::Vector2 size);
    // An image, then the widget beside it, which takes the image as its target graphic.
    template<class T>
    Ref<T> MakeWidget(const std::string& name, QuarnEngine::Vector2 offset = QuarnEngine::Vector2(),
                      QuarnEngine::Vector2 size = QuarnEngine::Vector2(100.0f, 40.0f), const Ref<QuarnEngine::GameObject>& parent = nullptr)
    {
        return Add<T>(MakeImage(name, parent ? parent : canvasObject, offset, size)->get_gameObject());
    }

    // The colour the graphic's renderer shows now.
    static QuarnEngine::Color Shown(const Ref<QuarnEngine::UI::Graphic>& graphic);

    // Mouse actions at a screen point, each followed by one frame.
    void MoveTo(QuarnEngine::Vector2 point);
    void Press(QuarnEngine::Vector2 point, int button = 1);
    void Release(QuarnEngine::Vector2 point, int button = 1);
    // A key held for one frame, then let go for one frame.
    void Tap(int32_t key);

    Ref<QuarnEngine::GameObject> canvasObject;
    Ref<QuarnEngine::Canvas> canvas;
    Ref<QuarnEngine::UI::EventSystem> eventSystem;
    Ref<QuarnEngine::UI::StandaloneInputModule> module;
};

// Tolerant colour comparison for gtest.
::testing::AssertionResult ColorNear(const QuarnEngine::Color& actual, const QuarnEngine::Color& expected, float tolerance = 1e-4f);
} // namespace uitest
