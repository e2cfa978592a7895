/*
 * Turns an operator's address text into the base for mailed links and composes the mail that
 * carries one; the message simply joins base, page path and token, so it relies on the base
 * already ending in a slash.
 */
#include "Service/Mail/PasswordResetMail.h"

namespace quelm::service {

std::optional<std::string> publicAddressFrom(std::string const& text)
{
    bool const web = text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
    // The explicit length keeps the NUL byte in the set, where a plain C string would end.
    if (!web || text.find_first_of(std::string("?# \t\r\n\0", 8)) != std::string::npos)
        return std::nullopt;
    size_t const hostStart = text.find("//") + 2;
    if (hostStart >= text.size() || text[hostStart] == '/')
        return std::nullopt;
    return text.back() == '/' ? text : text + "/";
}

MailMessage passwordResetMessage(PasswordResetSettings const& settings, std::string const& to,
                                 std::string const& characterName, std::string const& token)
{
    MailMessage message;
    message.to = to;
    message.subject = "Veyrith: choose a new password";
    message.text = "Hello " + characterName +
                   ",\n"
                   "\n"
                   "a new password was asked for the Veyrith account of this e-mail address.\n"
                   "Open this link within an hour to choose it:\n"
                   "\n" +
                   settings.publicAddress + kPasswordResetPagePath + "?token=" + token +
                   "\n"
                   "\n"
                   "The link works once. If you did not ask for a new password, ignore this\n"
                   "message: your password stays as it is.\n";
    return message;
}

} // namespace quelm::service
