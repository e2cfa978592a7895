#pragma once
// The HTML of the page where a player sets a new password from the link of a reset message.
// A plain form (no script); the one-time token travels in a hidden field of the POST, so a
// page of another site cannot post it (it does not know the token).

#include <string>

namespace quelm::service {

// The form; `notice` (may be empty) says what was wrong with the last try.
std::string passwordResetFormPage(std::string const& token, std::string const& notice);
// The link is unknown, used or expired.
std::string passwordResetExpiredPage();
// The password has been changed.
std::string passwordResetDonePage();

// Text made safe for HTML content and attribute values.
std::string escapedHtml(std::string const& text);

} // namespace quelm::service
