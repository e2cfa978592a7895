/*
 * Turns a text script into a list of steps, one for each line that is neither blank nor a #
 * comment. The first word of a line picks a branch of parse(), which reads and range-checks the
 * arguments and fills in the step; a shared check at the end then refuses leftover words. The
 * first bad line ends the parse without a script, and the message carries its line number. load()
 * only reads a file and hands its text to parse().
 */
#include "Host/UIKit/HeadlessScript.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace ui {

namespace {

// Takes a whole word and requires strtod to use all of it, so "12px" fails at the p. Words such as
// "inf" and "nan", and values too large for a double, fail the finite test. `out` may be
// overwritten even when the result is false.
bool readNumber(std::istringstream& in, double& out)
{
    std::string word;
    if (!(in >> word))
        return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// A point's coordinate: screen points, far off the screen allowed, but within a float's range
// (the touch goes on as floats and then to whole pixels).
bool readCoordinate(std::istringstream& in, double& out) { return readNumber(in, out) && std::fabs(out) <= 1e6; }

// Accepts a name only as a single path component: separators are refused, and "." and ".." are
// ruled out separately because dots are allowed.
bool safeName(const std::string& name)
{
    if (name.empty() || name.size() > 100 || name == "." || name == "..")
        return false;
    // Read as unsigned because isalnum is undefined for negative char values.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.')
            return false;
    return true;
}

// Entries must be lower case, because parse() lowers the typed name before comparing.
const char* const kKeys[] = {"left", "right", "up",   "down", "escape", "return", "backspace", "a",
                             "d",    "tab",   "home", "end",  "delete", "c",      "v",         "x"};

// "shift+", "ctrl+" (in any order) before a key name.
std::string withoutModifiers(std::string name)
{
    // Strips one prefix per pass until none is left: "ctrl+shift+a" becomes "shift+a", then "a". A
    // bare "shift+" leaves an empty name, which matches no key.
    for (;;) {
        if (name.rfind("shift+", 0) == 0)
            name.erase(0, 6);
        else if (name.rfind("ctrl+", 0) == 0)
            name.erase(0, 5);
        else
            return name;
    }
}

} // namespace

std::optional<HeadlessScript> HeadlessScript::parse(const std::string& text, std::string* error)
{
    HeadlessScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures `number` by reference, so the message names the line being read at the time of the
    // failure.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the numbers match the lines of
        // the text.
        ++number;
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#')
            continue;
        ScriptStep step;
        step.line = number;
        double x = 0, y = 0, x2 = 0, y2 = 0;
        if (word == "tap" || word == "down" || word == "move" || word == "up") {
            if (!readCoordinate(in, x) || !readCoordinate(in, y))
                return fail("expected: " + word + " X Y");
            step.kind = word == "tap"    ? ScriptStep::Kind::Tap
                        : word == "down" ? ScriptStep::Kind::Down
                        : word == "move" ? ScriptStep::Kind::Move
                                         : ScriptStep::Kind::Up;
            step.a = {static_cast<float>(x), static_cast<float>(y)};
        } else if (word == "drag" || word == "rdrag") {
            if (!readCoordinate(in, x) || !readCoordinate(in, y) || !readCoordinate(in, x2) || !readCoordinate(in, y2))
                return fail("expected: " + word + " X1 Y1 X2 Y2 [SECONDS]");
            step.kind = word == "drag" ? ScriptStep::Kind::Drag : ScriptStep::Kind::RightDrag;
            step.a = {static_cast<float>(x), static_cast<float>(y)};
            step.b = {static_cast<float>(x2), static_cast<float>(y2)};
            step.number = 0.3;
            double s = 0;
            // Skipping blanks first makes trailing spaces count as no duration, which keeps the
            // default of 0.3. Anything else left must be a number from 0 to 3600.
            if (in >> std::ws; !in.eof()) {
                if (!readNumber(in, s) || s < 0 || s > 3600)
                    return fail("bad drag duration");
                step.number = s;
            }
        } else if (word == "wheel") {
            // `x2` holds the notches here; their sign is kept, and only the size is limited.
            if (!readCoordinate(in, x) || !readCoordinate(in, y) || !readNumber(in, x2) || std::fabs(x2) > 1000)
                return fail("expected: wheel X Y NOTCHES");
            step.kind = ScriptStep::Kind::Wheel;
            step.a = {static_cast<float>(x), static_cast<float>(y)};
            step.number = x2;
        } else if (word == "key") {
            std::string name;
            if (!(in >> name))
                return fail("expected: key NAME");
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            bool known = false;
            // Only the bare name is checked against the list; the step keeps the modifiers, so
            // "Ctrl+C" is stored as "ctrl+c".
            std::string const bare = withoutModifiers(name);
            for (const char* k : kKeys)
                known = known || bare == k;
            if (!known)
                return fail("unknown key '" + name + "'");
            step.kind = ScriptStep::Kind::Key;
            step.text = name;
        } else if (word == "text") {
            step.kind = ScriptStep::Kind::Text;
            // Takes the rest of the line after the leading blanks, with inner and trailing spaces
            // kept. A lone "text" gives an empty string and is not an error.
            std::getline(in >> std::ws, step.text);
        } else if (word == "tilt") {
            if (!readNumber(in, x))
                return fail("expected: tilt DEGREES");
            step.kind = ScriptStep::Kind::Tilt;
            step.number = x;
        } else if (word == "orientation") {
            // Whole numbers only: "2.0" passes, "2.5" differs from its floor and fails.
            if (!readNumber(in, x) || x < 0 || x > 6 || x != std::floor(x))
                return fail("expected: orientation 0..6");
            step.kind = ScriptStep::Kind::Orientation;
            step.number = x;
        } else if (word == "wait" || word == "play") {
            if (!readNumber(in, x) || x < 0 || x > 86400)
                return fail("expected: " + word + " SECONDS");
            step.kind = word == "wait" ? ScriptStep::Kind::Wait : ScriptStep::Kind::Play;
            step.number = x;
        } else if (word == "frames") {
            if (!readNumber(in, x) || x < 0 || x > 10000000 || x != std::floor(x))
                return fail("expected: frames N");
            step.kind = ScriptStep::Kind::Frames;
            step.number = x;
        } else if (word == "screenshot") {
            if (!(in >> step.text) || !safeName(step.text))
                return fail("expected: screenshot NAME (letters, digits, - _ .)");
            step.kind = ScriptStep::Kind::Screenshot;
        } else if (word == "quit") {
            step.kind = ScriptStep::Kind::Quit;
        } else if (word == "focus") {
            // The window losing or regaining the focus: the application resigns or becomes active.
            if (!(in >> step.text) || (step.text != "lost" && step.text != "gained"))
                return fail("expected: focus lost|gained");
            step.kind = ScriptStep::Kind::Focus;
        } else {
            return fail("unknown step '" + word + "'");
        }
        // "tap 10 20 30" fails here on '30'. A # after a step's arguments fails too, so comments
        // need a line of their own.
        if (step.kind != ScriptStep::Kind::Text) {
            std::string extra;
            if (in >> extra)
                return fail("unexpected '" + extra + "'");
        }
        script.m_steps.push_back(std::move(step));
    }
    return script;
}

std::optional<HeadlessScript> HeadlessScript::load(const std::string& path, std::string* error)
{
    std::ifstream file(path);
    if (!file) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    // An empty file is not an error: the buffer's string is empty and parse() returns a script
    // without steps.
    std::stringstream buffer;
    buffer << file.rdbuf();
    return parse(buffer.str(), error);
}

} // namespace ui
