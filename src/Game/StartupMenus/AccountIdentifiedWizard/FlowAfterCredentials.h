#pragma once
// Where the flow goes once the account has its e-mail and password: the choice between two
// copies of the account when a download left one open, then the game when the character is set
// up, else the character set-up screen without a way back.

class VYUIViewController;

namespace FlowAfterCredentials {

void continueFrom(VYUIViewController& screen);

} // namespace FlowAfterCredentials
