#pragma once
// What the first-launch and account screens build alike: wrapped labels measured within the
// form's width, text fields with the account forms' traits, the one-button pop-up that shows a
// request's message, and the connection page pushed when a request gets no answer.

#include "Game/Accounts/AccountNotices.h"
#include "Host/UIKit/Font.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/TextField.h"

#include <functional>
#include <string>

class VYUIViewController;
namespace ns {
class Object;
}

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
// Told instead of "sent" when the web service has no mail set up for forgotten passwords.
inline constexpr char const* kMailNotSetUpText =
    "The link to choose a new password could not be sent: mail is not set up on this service.";
// The answers to "Forgot Password": the service answers alike whether or not an account has the
// e-mail, so the game cannot say more than this.
inline constexpr char const* kResetLinkSentText =
    "If an account with that email exists, a link to choose a new password has been sent to it.";
inline constexpr char const* kResetLinkNotSentText = "The link to choose a new password could not be sent.";
// Told when a request needs the password again (the service refused this installation's
// credentials).
inline constexpr char const* kPasswordNeededText = AccountNotices::kPasswordNeededText;
// Whether a request's failure is the web service's answer that it sends no mail.
bool isMailNotSetUp(ns::Object* refusal);
// Pushes the "Connection" page on `screen`'s navigation controller; `retry`, when given, is its
// "Retry" button's action.
void pushConnectionPage(VYUIViewController& screen, bool backButton, std::function<void()> retry = {});
// The "Connection" page whose "Retry" and back button both come back to `screen`; "Retry" then
// runs `again` (when given), which sends the request that got no answer once more.
void pushConnectionPageBackTo(VYUIViewController& screen, std::function<void()> again = {});
// What a refusal of the account's credentials by the service tells the player.
inline constexpr char const* kRefusedCredentialsNotice = "Email/Password not correct for this device's account";
// Whether a failure delegate's object is the service refusing the request (an AccountReplyNumber
// holding a 4xx status other than 429), as against a lock or a busy service (isBusy) and no
// answer or a failing service (the "Connection" page's case).
bool isRefusal(ns::Object* failure);
// Whether the service asked to wait (a sign-in lock, a busy service), and what that tells the
// player: shared with the Profile page.
using AccountNotices::isBusy;
using AccountNotices::waitNotice;
// Tells the player why an account request failed: a refusal with `refusalNotice` in a pop-up; a
// lock or a busy service with the wait in a pop-up; otherwise the "Connection" page, whose "Retry" and back button come
// back to `screen` ("Retry" then runs `again`, when given).
void reportRequestFailure(VYUIViewController& screen, ns::Object* refusal,
                          std::string const& refusalNotice = kRefusedCredentialsNotice,
                          std::function<void()> again = {});
// Ends the first-launch flow: the application launches the game. Nothing is asked or told
// about a missing keyring: the device token then kept in a private file signs the next launch in.
void launchGame();

} // namespace AccountScreenParts
