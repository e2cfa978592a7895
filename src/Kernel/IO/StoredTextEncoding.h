#pragma once
// Text encodings of the stored binary forms. Platform strings are written as UTF-8, which is
// byte-identical to the NeXTSTEP encoding for 7-bit ASCII. Stored bytes that are not valid UTF-8
// come from files written in the NeXTSTEP 8-bit encoding and are converted from it, so older
// files keep their accented characters.

#include <string>
#include <string_view>

namespace StoredTextEncoding {

[[nodiscard]] bool isValidUtf8(std::string_view bytes);

// Every byte from the NeXTSTEP encoding to UTF-8 (0xFE and 0xFF, which it leaves undefined,
// become U+FFFD).
[[nodiscard]] std::string fromNextstep(std::string_view bytes);

// UTF-8 kept as it is; anything else read as NeXTSTEP.
[[nodiscard]] std::string decode(std::string_view bytes);

} // namespace StoredTextEncoding
