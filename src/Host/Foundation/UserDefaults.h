#pragma once
// Small persistent settings, as the platform's user defaults. Values are text; numbers and
// booleans are stored as their decimal text ("1"/"0" for booleans). Reading follows the
// platform: boolForKey is true for text starting (after spaces and leading zeros) with
// Y, y, T, t or a digit 1-9 ("YES", "yes", "true", "1"); integerForKey reads a leading decimal
// number and gives 0 otherwise. Values set here shadow registered defaults; only set values
// are stored. All members are thread-safe.
//
// The file ("UserDefaults.txt" in ns::userStateDirectory()) is UTF-8 text, one "key=value"
// per line; in keys and values "\\", "\n", "\r" and (in keys) "\=" are escaped; lines starting
// with '#' are comments. It is written atomically by synchronize(), and when an instance
// with unsaved changes is destroyed. Lines that cannot be read are skipped and logged.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

class UserDefaults
{
public:
    static UserDefaults& standard();
    // Defaults kept in `filePath` (read now if it exists).
    explicit UserDefaults(std::string filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Fallback values for keys never set; not stored.
    void registerDefaults(const std::map<std::string, std::string>& defaults);

    [[nodiscard]] std::optional<std::string> objectForKey(const std::string& key) const;
    // "" when the key has no value.
    [[nodiscard]] std::string stringForKey(const std::string& key) const;
    [[nodiscard]] bool boolForKey(const std::string& key) const;
    [[nodiscard]] long integerForKey(const std::string& key) const;
    [[nodiscard]] double doubleForKey(const std::string& key) const;

    void setObject(const std::string& value, const std::string& key);
    void setString(const std::string& value, const std::string& key) { setObject(value, key); }
    void setBool(bool value, const std::string& key);
    void setInteger(long value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Writes unsaved changes; false when the file could not be written (changes are kept).
    bool synchronize();

    const std::string& filePath() const { return m_filePath; }

    // The file format, for the reader's tests and fuzzing.
    [[nodiscard]] static std::map<std::string, std::string> parse(std::string_view text);
    [[nodiscard]] static std::string serialize(const std::map<std::string, std::string>& values);

private:
    std::optional<std::string> lookup(const std::string& key) const;

    std::string m_filePath;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
    std::map<std::string, std::string> m_registered;
    bool m_dirty = false;
};

} // namespace ns
