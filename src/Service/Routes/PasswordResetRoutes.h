#pragma once
// A forgotten password: the request from the game is recorded (when this service has a relay)
// and the mail sender later mails a one-time link; the link's page sets a new password.

#include "Service/Mail/OutboxBell.h"
#include "Service/Mail/PasswordResetMail.h"

#include <memory>

namespace quelm::service {

class Router;

// The routes read the settings on every request; they are set before serving starts. A recorded
// request rings `bell` for the sender.
void addPasswordResetRoutes(Router& router, std::shared_ptr<PasswordResetSettings const> settings,
                            std::shared_ptr<OutboxBell> bell);

} // namespace quelm::service
