#pragma once
// What the first-launch and account screens build alike: wrapped labels measured within the
// form's width, text fields with the account forms' traits, the one-button pop-up that shows a
// request's message, and the connection page pushed when a request gets no answer.

#include "Host/UIKit/Font.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/TextField.h"

#include <string>

class VYUIViewController;

namespace AccountScreenParts {

// The width every account text is measured within.
inline constexpr float kTextWidth = 300;

// The height of `text` in `font`, word wrapped within kTextWidth.
float measuredHeight(std::string const& text, ui::Font const& font);
// A word-wrapped, unlimited-lines, centred label: white text with a black shadow on clear.
ns::Ref<ui::Label> wrappedLabel(ui::Rect const& frame, std::string const& text, ui::Font const& font);
// A field of the account forms: rounded border, e-mail or plain keyboard, no autocorrection,
// no automatic capitals, `delegate` as its delegate.
void setupTextField(ui::TextField& field, bool isEmail, ui::TextFieldDelegate* delegate);
// A request's message in a pop-up dialog with "OK"; the screen stays.
void showMessage(std::string const& message);
// Pushes the "Connection" page on `screen`'s navigation controller.
void pushConnectionPage(VYUIViewController& screen, bool backButton);
// Told over the map when no keyring keeps the e-mail and password the flow stored.
inline constexpr char const* kNoKeyringNotice =
    "No keyring is available, so you will be asked for your e-mail and password again next time.";
// Told instead of "sent" when the web service has no mail set up for forgotten passwords.
inline constexpr char const* kMailNotSetUpText = "Your Password could not be sent: mail is not set up on this service.";
// Whether a request's failure is the web service's answer that it sends no mail.
bool isMailNotSetUp(ns::Object* refusal);
// Ends the first-launch flow: the application launches the game (and, without a keyring, says
// that the stored e-mail and password last for this run only).
void launchGame();

} // namespace AccountScreenParts
