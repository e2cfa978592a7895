#pragma once
// A small value in a file only its owner may read or write (mode 0600): where no keyring
// answers, the revocable token an installation authenticates with lives here. A write goes to
// a fresh temporary file, created without following links (O_EXCL|O_NOFOLLOW), flushed to the
// disk and renamed over the old file, so a reader sees the old value or the new one, never half
// of one, and a link planted at either path is never written through. A read refuses anything
// but a regular file owned by this user with no rights for anyone else. Nothing here logs a value.

#include <optional>
#include <string>

namespace sec {

class PrivateFile
{
public:
    // The largest value kept (a token or an e-mail address; anything larger is refused).
    static constexpr size_t kMaxSize = 4096;

    // The file's value; nullopt when it is missing, unreadable, too large or not private.
    static std::optional<std::string> read(std::string const& path);
    // Replaces the file's value; false when it could not be written (the old file then stays).
    static bool write(std::string const& path, std::string const& value);
    // Removes the file (a missing file is no failure).
    static bool remove(std::string const& path);
};

} // namespace sec
