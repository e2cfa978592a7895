#pragma once
// Scripted input for headless (and windowed) runs, one step per line:
//   tap X Y                 touch down and up at (X, Y) points
//   down X Y | move X Y | up X Y      the parts of a touch, for drags by hand
//   drag X1 Y1 X2 Y2 [S]    touch down, move in steps over S seconds (default 0.3), up
//   rdrag X1 Y1 X2 Y2 [S]   the same with the right mouse button (two fingers side by side)
//   wheel X Y NOTCHES       turn the mouse wheel with the pointer at (X, Y) (positive: away
//                           from the player, up)
//   key NAME                press and release a key: left right up down escape return
//                           backspace a d tab home end delete c v x, with shift+ and ctrl+
//                           before it for the modifiers held (see the README's Controls)
//   text WORDS...           type the rest of the line into the focused text field
//   tilt DEGREES            set the tilt angle (0 upright, positive to the right)
//   orientation N           set the device orientation code (0..6)
//   wait S                  let S seconds pass (frames of the fixed step when it is on)
//   frames N                let N frames pass
//   play S                  wait S seconds that nobody looks at: the game ticks every frame
//                           as in wait, but draws only every eighth frame and the last, so a
//                           long stretch of a test run costs little drawing
//   screenshot NAME         save the composited screen as NAME.png (letters, digits, - _ .)
//   quit                    terminate the application
// Blank lines and lines starting with # are skipped.

#include "Host/UIKit/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

struct ScriptStep
{
    enum class Kind {
        Tap,
        Down,
        Move,
        Up,
        Drag,
        RightDrag,
        Wheel,
        Key,
        Text,
        Tilt,
        Orientation,
        Wait,
        Play,
        Frames,
        Screenshot,
        Quit,
        Focus
    };
    Kind kind = Kind::Wait;
    Point a;
    Point b;
    double number = 0;
    std::string text;
    int line = 0;
};

class HeadlessScript
{
public:
    // The parsed script, or nullopt with `error` naming the line and the fault.
    static std::optional<HeadlessScript> parse(const std::string& text, std::string* error = nullptr);
    static std::optional<HeadlessScript> load(const std::string& path, std::string* error = nullptr);

    const std::vector<ScriptStep>& steps() const { return m_steps; }

private:
    std::vector<ScriptStep> m_steps;
};

} // namespace ui
