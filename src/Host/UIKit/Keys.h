#pragma once
// The desktop keys the game reacts to, and the modifiers held with them.

namespace ui {

enum class Key { Left, Right, Up, Down, A, D, Escape, Return, Backspace, Tab, Home, End, Delete, C, V, X, Other };

struct KeyModifiers
{
    bool shift = false;
    bool control = false;
};

// A first responder that uses keys of its own (a text field's editing keys) before the game's
// bindings see them.
class KeyTaker
{
public:
    virtual ~KeyTaker() = default;
    // True when the key was used.
    virtual bool handleKey(Key key, KeyModifiers modifiers) = 0;
};

} // namespace ui
