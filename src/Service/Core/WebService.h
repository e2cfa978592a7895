#pragma once
// The service's answers, apart from HTTP: a request in, a reply out. Every handler runs on a
// pooled connection; a refused request changes nothing.

#include "Service/Auth/PasswordChecks.h"
#include "Service/Core/DatabaseOutageLog.h"
#include "Service/Core/Exchange.h"
#include "Service/Core/KnownAddresses.h"
#include "Service/Core/Router.h"
#include "Service/Mail/MailSender.h"
#include "Service/Mail/OutboxBell.h"
#include "Service/Mail/PasswordResetMail.h"
#include "Service/Storage/Database.h"
#include "Service/Storage/DatabaseClock.h"

#include <functional>
#include <memory>

namespace quelm::service {

class WebService
{
public:
    // Seconds since 1970 by the system clock.
    static double systemClock();

    // `hashingSlots`: password hashes run at once (64 MiB each). `databaseClock`: the clock the
    // mail sender times claims, retries and its ceiling by, which every instance shares.
    explicit WebService(std::unique_ptr<Database> database, std::function<double()> clock = &systemClock,
                        unsigned int hashingSlots = PasswordChecks::kDefaultHashingSlots,
                        DatabaseClock databaseClock = &databaseNow);

    ~WebService();
    // The relay and address for forgotten-password mail (none by default) and its limits; with a
    // relay, the outbox's sender starts (again).
    void setPasswordResetSettings(PasswordResetSettings settings);

    ServiceReply handle(ServiceRequest const& request);
    // A 503 for a database that cannot be reached asks the client to wait this long.
    static constexpr int kOutageRetryAfterSeconds = 5;
    Database& database() { return *mDatabase; }

private:
    std::unique_ptr<Database> mDatabase;
    std::function<double()> mClock;
    DatabaseClock mDatabaseClock;
    DatabaseOutageLog mOutage;
    PasswordChecks mPasswords;
    KnownAddresses mKnownAddresses;
    std::shared_ptr<PasswordResetSettings> mPasswordReset = std::make_shared<PasswordResetSettings>();
    std::shared_ptr<OutboxBell> mOutboxBell = std::make_shared<OutboxBell>();
    Router mRouter;
    // Last: it stops before the database goes.
    std::unique_ptr<MailSender> mMailSender;
};

} // namespace quelm::service
