/*
 * Builds the web pages behind a reset link as complete HTML strings. The form, expired and done
 * functions each write a fragment of markup and hand it to page(), which puts the shared head,
 * style and heading around it. page() escapes the title but not the fragment, so a fragment has to
 * escape the values it inserts. Nothing is looked up here: the route handlers check the token and
 * choose the status.
 */
#include "Service/Routes/PasswordResetPage.h"

#include "Service/Core/Validation.h"

namespace quelm::service {

namespace {

// No scripts, nothing fetched from elsewhere, forms post only to this service, and no address
// (which holds the token) is passed on to another site.
std::string page(std::string const& title, std::string const& content)
{
    // The style element below works only because the policy allows inline styles; default-src
    // 'none' would otherwise block it.
    return "<!DOCTYPE html>\n"
           "<html lang=\"en\">\n"
           "<head>\n"
           "<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"referrer\" content=\"no-referrer\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "form-action 'self'; base-uri 'none'\">\n"
           "<title>" +
           escapedHtml(title) +
           "</title>\n"
           "<style>\n"
           "body{font-family:sans-serif;background:#1d2b3a;color:#f2efe6;margin:0;padding:2em 1em}\n"
           "main{max-width:24em;margin:auto;background:#2c4257;padding:1.5em;border-radius:8px}\n"
           "h1{font-size:1.3em;margin-top:0}\n"
           "label{display:block;margin:1em 0 .3em}\n"
           "input[type=password]{width:100%;box-sizing:border-box;padding:.5em;font-size:1em}\n"
           "button{margin-top:1.5em;padding:.6em 1.4em;font-size:1em}\n"
           "#notice{color:#ffd27f;font-weight:bold}\n"
           "</style>\n"
           "</head>\n"
           "<body>\n"
           "<main>\n"
           "<h1>" +
           escapedHtml(title) + "</h1>\n" + content +
           "</main>\n"
           "</body>\n"
           "</html>\n";
}

} // namespace

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again:
// a&b becomes a&amp;b. Escape a value once only, or the reader sees the entity itself.
std::string escapedHtml(std::string const& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Without this a quote in the token would end the value attribute of the hidden field.
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        // Bytes of multi-byte UTF-8 characters match none of the cases and pass through unchanged.
        default:
            out += c;
        }
    }
    return out;
}

std::string passwordResetFormPage(std::string const& token, std::string const& notice)
{
    std::string const minimum = std::to_string(kMinPasswordLength);
    std::string content;
    if (!notice.empty())
        content += "<p id=\"notice\" role=\"alert\">" + escapedHtml(notice) + "</p>\n";
    // setPasswordFromLink reads the fields by these names. The token is written back on each
    // retry, but typed passwords are not.
    content += "<form method=\"post\" action=\"password_reset\">\n"
               "<input type=\"hidden\" name=\"token\" value=\"" +
               escapedHtml(token) +
               "\">\n"
               "<label for=\"password\">New password (at least " +
               minimum +
               " characters)</label>\n"
               "<input type=\"password\" id=\"password\" name=\"password\" autocomplete=\"new-password\" required>\n"
               "<label for=\"password_confirmation\">The new password again</label>\n"
               "<input type=\"password\" id=\"password_confirmation\" name=\"password_confirmation\" "
               "autocomplete=\"new-password\" required>\n"
               "<button type=\"submit\" id=\"submit\">Set the new password</button>\n"
               "</form>\n";
    return page("Choose a new Veyrith password", content);
}

std::string passwordResetExpiredPage()
{
    // page() escapes this title, while the quotes in the fragment have to be written as entities.
    return page("This link no longer works",
                "<p id=\"result\">The link has expired or has already been used. On the game's "
                "&quot;Retrieve Account&quot; screen, &quot;Forgot Password&quot; sends a new one.</p>\n");
}

std::string passwordResetDonePage()
{
    // Sent after the commit that also cleared the account's device token, hence the advice to
    // enter the password again.
    return page("Your password has been changed",
                "<p id=\"result\">Go back to the game and enter the new password on the &quot;Retrieve "
                "Account&quot; screen. Every computer that played this account asks for it once.</p>\n");
}

} // namespace quelm::service
