// Mouse buttons, modifier keys and key codes as the frame hands them to
// views. The key codes and modifier bits are the host's (effEditKeyDown).
#pragma once

#include <cstdint>

// Button state: the buttons held, with the modifier keys.
enum CButton : int32_t {
    kLButton = 1 << 0,
    kMButton = 1 << 1,
    kRButton = 1 << 2,
    kShift = 1 << 3,
    kControl = 1 << 4,
    kAlt = 1 << 5,
};

enum CMouseEventResult {
    kMouseEventNotHandled = 0,
    kMouseEventHandled,                               // the view wants the moves and the release
    kMouseDownEventHandledButDontNeedMovedOrUpEvents  // the click alone did the job
};

// VstKeyCode::virt values used by the toolkit.
enum VstVirtualKey : unsigned char {
    VKEY_LEFT = 11,
    VKEY_UP = 12,
    VKEY_RIGHT = 13,
    VKEY_DOWN = 14,
};

// VstKeyCode::modifier bits.
enum VstModifierKey : unsigned char {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,
    MODIFIER_CONTROL = 1 << 3,
};
