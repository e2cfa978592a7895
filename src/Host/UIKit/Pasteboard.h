#pragma once
// The clipboard that text fields copy to and paste from. A windowed run hands it the desktop's
// clipboard (the SDL backend installs it); headless runs and tests keep the text in memory.

#include <functional>
#include <string>

namespace ui {

class Pasteboard
{
public:
    struct System
    {
        std::function<std::string()> read;
        std::function<void(const std::string&)> write;
    };

    static std::string text();
    static void setText(const std::string& text);
    // Uses `system` from now on; an empty one returns to the in-memory clipboard.
    static void useSystem(System system);
};

} // namespace ui
