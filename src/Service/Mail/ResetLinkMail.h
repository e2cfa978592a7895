#pragma once
// The message of a claimed outbox row, made just before it is sent: the link's token is a
// credential, so no table holds it. A fresh token replaces the link's digest (its row keeps its
// expiry) in a committed transaction, and only then is the message made with it. A retry makes
// another: a message an earlier attempt handed over without hearing the relay's answer then holds
// a link that no longer works, and the later one's works.

#include "Service/Mail/MailOutbox.h"
#include "Service/Mail/PasswordResetMail.h"
#include "Service/Storage/Database.h"

#include <optional>

namespace quelm::service {

// The message with a fresh link for `mail`, whose linkDigest follows the new token; none when its
// link was used, has expired or is gone (the message is then worth nothing).
std::optional<MailMessage> messageWithFreshLink(Database& database, PasswordResetSettings const& settings,
                                                OutboxMail& mail, double now);

} // namespace quelm::service
