// Reads arbitrary bytes as a --script file: it is refused with a message naming the fault, or
// parsed into steps that each name the line they came from.
#include "Host/UIKit/HeadlessScript.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    std::string error;
    std::optional<ui::HeadlessScript> const script = ui::HeadlessScript::parse(text, &error);
    if (!script) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    for (ui::ScriptStep const& step : script->steps())
        if (step.line < 1 || !std::isfinite(step.number) || !std::isfinite(step.a.x) || !std::isfinite(step.a.y) ||
            !std::isfinite(step.b.x) || !std::isfinite(step.b.y))
            __builtin_trap();
    return 0;
}
