#pragma once
#include <cstdint>
#include <string>

class InputManager;

// One named input axis: keys that push it one way or the other, a mouse movement, or a joystick
// axis, turned into a value between -1 and 1 once per frame.
class InputAxis
{
public:
    enum Type : int32_t
    {
        kKeyOrMouseButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() = default;
    explicit InputAxis(const std::string& name) { SetName(name); }
    virtual ~InputAxis() = default;

    // Once per frame, with the time manager's active delta time.
    virtual void Update(const InputManager& input, float deltaTime);

    const std::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }
    void SetName(const std::string& name);

    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int32_t positiveKey = 0;
    int32_t negativeKey = 0;
    int32_t altPositiveKey = 0;
    int32_t altNegativeKey = 0;
    int32_t joyNum = 0;   // the joystick row a joystick axis reads; 0 any joystick
    int32_t type = kKeyOrMouseButton;
    float value = 0.0f;
    float rawValue = 0.0f;
    int32_t axis = 0;     // which mouse or joystick axis
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    std::string m_Name;
    uint32_t m_NameHash = 0;
};
