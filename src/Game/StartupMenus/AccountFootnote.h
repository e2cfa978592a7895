#pragma once
// The footnote under the forms that ask for an e-mail.

inline constexpr char const* kAccountEmailFootnote =
    "*Your email will never be displayed in the game or distributed. It is only used by us to inform you of "
    "updates/password reminders.";
