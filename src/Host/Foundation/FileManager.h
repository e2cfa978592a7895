#pragma once
// File operations as the game expects them from the platform. Failures return false (or an
// empty optional) and, when `error` is given, a message naming the path and the cause.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

class FileManager
{
public:
    static FileManager& defaultManager();

    [[nodiscard]] bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
    // Moves a file or folder. Fails when `to` already exists (the platform never overwrites,
    // unlike rename(2)); across file systems a file is copied and then removed, a folder is
    // not moved.
    [[nodiscard]] bool moveItemAtPath(const std::string& from, const std::string& to, std::string* error = nullptr);
    // Removes a file or an empty folder; never anything inside a folder, so a folder found where
    // a file was expected loses nothing. Fails when nothing is there or the folder is not empty.
    [[nodiscard]] bool removeItemAtPath(const std::string& path, std::string* error = nullptr);
    // Creates the folder and any missing parents; succeeds when it already exists.
    [[nodiscard]] bool createDirectory(const std::string& path, std::string* error = nullptr);
    // The whole file, or nothing when it cannot be read (missing, a folder, I/O error).
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> contentsOfFile(const std::string& path) const;
    // Replaces `path` atomically: written to a temporary file beside it, flushed to disk and
    // renamed over it, so a crash leaves the old or the new file, never a torn one.
    [[nodiscard]] bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                                 std::string* error = nullptr);
    [[nodiscard]] bool writeFile(const std::string& path, std::string_view text, std::string* error = nullptr);
    // Removes the temporary files writeFile left in `folder` when the process was killed
    // between making one and renaming it ("<name>.tmp-XXXXXX", plain files only). Only for a
    // folder no other process writes in. The names removed.
    std::vector<std::string> removeLeftOverTemporaries(const std::string& folder);
    // The suffix writeFile's temporaries carry before their six random characters.
    static constexpr std::string_view kTemporaryMark = ".tmp-";
};

} // namespace ns
