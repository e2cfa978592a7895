#pragma once
// Accounts whose e-mails share a key, found before a schema step makes the key unique: the step
// would stop on them with the engine's bare duplicate-key error. Which account keeps the e-mail
// is for the database's administrator to decide, so the service names them and changes nothing.

#include "Service/Storage/Database.h"

#include <string>

namespace quelm::service {

// Throws DatabaseError (Other) naming accounts (their ids and e-mails) whose e-mails
// `keyOfEmail`, SQL of the column "email", gives one key, when there are any.
void refuseSharedEmailKeys(Connection& connection, std::string const& keyOfEmail);

} // namespace quelm::service
