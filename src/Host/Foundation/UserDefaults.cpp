/*
 * Keeps text settings in two maps, one of set values and one of registered fallbacks, and moves
 * the set values to and from a file. The constructor fills the first map through parse(); the
 * typed getters convert the text that lookup() finds, and the typed setters go through
 * setObject(), which marks the map dirty. synchronize() writes the text from serialize() and
 * clears the mark only after a successful write. One mutex guards the maps and the mark. The
 * escaping done for serialize() and the unescaping done for parse() must change together, or saved
 * files no longer read back.
 */
#include "Host/Foundation/UserDefaults.h"

#include "Host/Foundation/FileManager.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Paths.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace ns {

namespace {

constexpr const char* kFileName = "UserDefaults.txt";
constexpr const char* kHeader = "# quelm user defaults\n";

// The reader splits a line at its first unescaped '=', so only keys need that character escaped:
// key "a=b" with value "c=d" becomes a\=b=c=d. Line breaks are escaped because parse() cuts the
// text at each '\n' before it unescapes anything.
void appendEscaped(std::string& out, const std::string& text, bool isKey)
{
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '=':
            out += isKey ? "\\=" : "=";
            break;
        default:
            out += c;
        }
    }
}

// Unescapes `line` up to the first unescaped '=' (when `stopAtEquals`); returns the index
// after it, or npos when the text is malformed.
size_t unescape(std::string_view line, size_t from, bool stopAtEquals, std::string& out)
{
    for (size_t i = from; i < line.size(); ++i) {
        char c = line[i];
        if (c == '=' && stopAtEquals)
            return i + 1;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, so the line counts as malformed.
        if (++i == line.size())
            return std::string_view::npos;
        switch (line[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '=':
            out += '=';
            break;
        default:
            return std::string_view::npos;
        }
    }
    // Running out of text is the normal finish of a value, but in a key it means that the
    // separator is missing.
    return stopAtEquals ? std::string_view::npos : line.size();
}

// The platform's reading of text as a boolean.
bool textIsTrue(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // The zeros are skipped so that the first other character decides: "-05" is true through its
    // 5, while "000" runs out of text and is false.
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    // Built on the first call and destroyed at normal program exit, where the destructor saves
    // unsaved changes.
    static UserDefaults defaults(userStateDirectory() + "/" + kFileName);
    return defaults;
}

UserDefaults::UserDefaults(std::string filePath) : m_filePath(std::move(filePath))
{
    // No lock is needed, as no other thread can hold the object yet. If no contents come back, the
    // map starts empty.
    if (auto bytes = FileManager::defaultManager().contentsOfFile(m_filePath))
        m_values = parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

UserDefaults::~UserDefaults()
{
    // The result is dropped, so a failed write at this point shows only in the log.
    if (m_dirty)
        synchronize();
}

std::map<std::string, std::string> UserDefaults::parse(std::string_view text)
{
    std::map<std::string, std::string> values;
    size_t lineNumber = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // For a last line without a line break `end` is npos, which substr() takes as "up to the
        // end of the text".
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        std::string key;
        std::string value;
        // The key ends where the value starts: a\=b=c gives the key "a=b" and valueStart 5.
        size_t valueStart = unescape(line, 0, true, key);
        // An empty key is refused, as in setObject(), but an empty value is valid: for "k="
        // valueStart is 2, the line's length, and the second call returns it at once.
        if (valueStart == std::string_view::npos || key.empty() ||
            unescape(line, valueStart, false, value) == std::string_view::npos) {
            ns::logWarning("user defaults: line %zu is not key=value; skipped", lineNumber);
            continue;
        }
        // When a key appears on several lines, the last one wins.
        values[std::move(key)] = std::move(value);
    }
    return values;
}

std::string UserDefaults::serialize(const std::map<std::string, std::string>& values)
{
    std::string out = kHeader;
    // The map is walked in key order, so equal settings give identical text.
    for (const auto& [key, value] : values) {
        appendEscaped(out, key, true);
        out += '=';
        appendEscaped(out, value, false);
        out += '\n';
    }
    return out;
}

void UserDefaults::registerDefaults(const std::map<std::string, std::string>& defaults)
{
    // Merges into earlier registrations: a key given again gets the new fallback, the others stay.
    // The dirty mark is left alone because fallbacks are not written.
    std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : defaults)
        m_registered[key] = value;
}

// The caller must hold m_mutex; it is not recursive, so locking here again would break
// objectForKey(). The result is a copy and stays valid after the lock is released.
std::optional<std::string> UserDefaults::lookup(const std::string& key) const
{
    if (auto it = m_values.find(key); it != m_values.end())
        return it->second;
    if (auto it = m_registered.find(key); it != m_registered.end())
        return it->second;
    return std::nullopt;
}

std::optional<std::string> UserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    return lookup(key);
}

std::string UserDefaults::stringForKey(const std::string& key) const
{
    return objectForKey(key).value_or(std::string());
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    return value && textIsTrue(*value);
}

long UserDefaults::integerForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    if (!value)
        return 0;
    // strtol() reports overflow through errno and does not clear it on success, so an old ERANGE
    // would be mistaken for a new one. A number too large for long gives 0, not the clamped limit;
    // "12abc" gives 12.
    errno = 0;
    long result = std::strtol(value->c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : result;
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    auto value = objectForKey(key);
    return value ? std::strtod(value->c_str(), nullptr) : 0.0;
}

void UserDefaults::setObject(const std::string& value, const std::string& key)
{
    if (key.empty())
        return;
    std::lock_guard lock(m_mutex);
    // try_emplace() leaves an existing entry untouched, so the old value can be compared first.
    // Setting an equal value does not mark the map dirty and so causes no file write.
    auto [it, inserted] = m_values.try_emplace(key, value);
    if (!inserted) {
        if (it->second == value)
            return;
        it->second = value;
    }
    m_dirty = true;
}

void UserDefaults::setBool(bool value, const std::string& key) { setObject(value ? "1" : "0", key); }

void UserDefaults::setInteger(long value, const std::string& key) { setObject(std::to_string(value), key); }

// Seventeen significant digits let a double read back exactly; 0.1 is stored as
// 0.10000000000000001.
void UserDefaults::setDouble(double value, const std::string& key) { setObject(ns::format("%.17g", value), key); }

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    // Only a key that was really set marks the map dirty. After the removal a registered fallback
    // shows through again.
    if (m_values.erase(key))
        m_dirty = true;
}

bool UserDefaults::synchronize()
{
    // The lock is held across the write, so no change can slip in between serialize() and clearing
    // the mark and then go unsaved. Getters and setters on other threads wait meanwhile.
    std::lock_guard lock(m_mutex);
    if (!m_dirty)
        return true;
    std::string error;
    if (!FileManager::defaultManager().writeFile(m_filePath, serialize(m_values), &error)) {
        ns::logError("user defaults not saved: %s", error.c_str());
        return false;
    }
    m_dirty = false;
    return true;
}

} // namespace ns
