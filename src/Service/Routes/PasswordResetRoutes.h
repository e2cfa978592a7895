#pragma once
// A forgotten password: the request from the game mails a one-time link (when this service has
// a relay), and the link's page sets a new password.

#include "Service/Mail/PasswordResetMail.h"

#include <memory>

namespace quelm::service {

class Router;

// The routes read the settings on every request; they are set before serving starts.
void addPasswordResetRoutes(Router& router, std::shared_ptr<PasswordResetSettings const> settings);

} // namespace quelm::service
