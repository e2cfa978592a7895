// Reads arbitrary bytes as the web service reads a request: the query, url-encoded and multipart
// form bodies (the bytes after the first line break are the body, the first line its boundary),
// Basic credentials, the path against every route, and the operator's public address. Decoded
// texts must be valid UTF-8; a value read as an account revision is a positive number; a value
// taken as a name is stored in NFC, acceptable as it is stored, and has its keys (any value has
// keys: stored names of earlier builds may hold anything).
#include "Service/Core/Router.h"
#include "Service/Core/Validation.h"
#include "Service/Http/FormFields.h"
#include "Service/Http/HttpRequestReading.h"
#include "Service/Http/ListenAddress.h"
#include "Service/Routes/PasswordResetRoutes.h"
#include "Service/Storage/NameKey.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quelm::service;

namespace {

// True when `text` holds a control character: C0, DEL, or C1 (U+0080-U+009F, C2 80 to C2 9F).
bool holdsControl(std::string const& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f ||
            (c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80))
            return true;
    }
    return false;
}

// A value as a name: NFC stored, taken under the keys of what was sent.
void checkName(std::string const& value)
{
    NameKeys const keys = nameKeysOf(value);
    std::optional<std::string> const stored = nameToStore(value);
    if (!stored)
        return;
    if (!isAcceptableName(*stored) || nameToStore(*stored) != stored)
        __builtin_trap();
    NameKeys const storedKeys = nameKeysOf(*stored);
    if (storedKeys.folded.empty() || storedKeys.shape.empty() || storedKeys.capitals.empty() ||
        storedKeys.folded != keys.folded || storedKeys.shape != keys.shape || storedKeys.capitals != keys.capitals)
        __builtin_trap();
}

// Decoded names and values are UTF-8 (control characters aside) and never too many; a text
// taken as printable holds no control character.
void checkFields(std::optional<FormFields> const& fields)
{
    if (!fields)
        return;
    if (fields->size() > kMaxFormFields)
        __builtin_trap();
    for (auto const& [name, value] : *fields) {
        if (auto revision = accountRevisionOf(value); revision && *revision <= 0)
            __builtin_trap();
        checkName(value);
        for (std::string text : {name, value}) {
            if (isPrintableUtf8(text) && holdsControl(text))
                __builtin_trap();
            for (char& c : text)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    c = 'x';
            // C1 controls become U+00A0: valid UTF-8 of the same length.
            for (size_t i = 0; i + 1 < text.size(); ++i)
                if (static_cast<unsigned char>(text[i]) == 0xC2 &&
                    (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80)
                    text[i + 1] = static_cast<char>(0xA0);
            if (!isPrintableUtf8(text))
                __builtin_trap();
        }
    }
}

Router const& routes()
{
    static Router const router = [] {
        Router r;
        addAccountRoutes(r);
        addCharacterRoutes(r);
        addArenaRoutes(r);
        addNewsRoutes(r);
        addCommentRoutes(r);
        addPasswordResetRoutes(r, std::make_shared<PasswordResetSettings const>(), std::make_shared<OutboxBell>());
        return r;
    }();
    return router;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    checkFields(parseUrlEncoded(text));
    size_t const lineEnd = text.find('\n');
    std::string const boundary = text.substr(0, lineEnd == std::string::npos ? 0 : lineEnd);
    std::string const body = lineEnd == std::string::npos ? text : text.substr(lineEnd + 1);
    checkFields(parseMultipart(body, "multipart/form-data,boundary=" + boundary));
    checkFields(parseMultipart(body, "multipart/form-data; boundary=\"" + boundary + "\""));
    if (auto credentials = parseBasicAuthorization(text);
        credentials && credentials->user.find(':') != std::string::npos)
        __builtin_trap();
    if (auto request = serviceRequestFrom("POST", "/" + boundary, "/" + text, body, "", std::nullopt, std::nullopt)) {
        bool pathKnown = false;
        routes().find(request->method, Router::split(request->path), pathKnown);
    }
    parseListenAddress(text);
    if (auto address = publicAddressFrom(text); address && address->back() != '/')
        __builtin_trap();
    return 0;
}
