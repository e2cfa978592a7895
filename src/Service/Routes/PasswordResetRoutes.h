#pragma once
// A forgotten password: the request from the game queues a mail with a one-time link (when this
// service has a relay), and the link's page sets a new password.

#include "Service/Mail/OutboxBell.h"
#include "Service/Mail/PasswordResetMail.h"

#include <memory>

namespace quelm::service {

class Router;

// The routes read the settings on every request; they are set before serving starts. A request
// queues its message in the outbox and rings `bell` for the sender.
void addPasswordResetRoutes(Router& router, std::shared_ptr<PasswordResetSettings const> settings,
                            std::shared_ptr<OutboxBell> bell);

} // namespace quelm::service
