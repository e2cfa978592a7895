/*
 * Reads, stores and deletes one secret string per identifier and state through libsecret's
 * blocking calls. Each operation checks for a session bus first, then passes the same three
 * attributes and reduces the outcome to a status. The attributes must agree across the three
 * calls, or an item written by one would not be found by the others.
 */
#include "Host/Security/Keychain.h"

#include "Host/Foundation/SessionBus.h"

#include <libsecret/secret.h>

#include <string>

namespace sec {

namespace {

SecretSchema const* schema()
{
    // The null name ends the attribute list. With SECRET_SCHEMA_NONE the schema name takes part in
    // matching, so renaming it would leave items already stored unfound.
    static SecretSchema const s_schema = {"org.quelm.GenericPassword",
                                          SECRET_SCHEMA_NONE,
                                          {
                                              {"generic", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                              {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                              {"state", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                              {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          },
                                          0,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr};
    return &s_schema;
}

// Frees a GError on every path out.
struct ErrorHolder
{
    GError* error = nullptr;
    ~ErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
};

} // namespace

bool Keychain::hasSessionBus() { return ns::hasSessionBus(); }

KeychainStatus Keychain::find(std::string const& identifier, std::string const& state, std::string& value)
{
    // Without a bus libsecret would try to launch one (through X11 when a display is set).
    if (!hasSessionBus())
        return KeychainStatus::NotAvailable;
    ErrorHolder holder;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &holder.error, "generic", identifier.c_str(),
                                               "account", identifier.c_str(), "state", state.c_str(), nullptr);
    // A null result can mean a failure or a missing item, so the error has to be checked first.
    if (holder.error)
        return KeychainStatus::NotAvailable;
    if (!found)
        return KeychainStatus::ItemNotFound;
    // Copied before libsecret's buffer is released; on the other outcomes the caller's string is
    // left untouched.
    value.assign(found);
    secret_password_free(found);
    return KeychainStatus::Success;
}

KeychainStatus Keychain::write(std::string const& identifier, std::string const& state, std::string const& value)
{
    if (!hasSessionBus())
        return KeychainStatus::NotAvailable;
    ErrorHolder holder;
    // The identifier doubles as the item's label. The final null ends the attribute pairs.
    gboolean const stored = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, identifier.c_str(), value.c_str(), nullptr, &holder.error, "generic",
        identifier.c_str(), "account", identifier.c_str(), "state", state.c_str(), nullptr);
    return stored && !holder.error ? KeychainStatus::Success : KeychainStatus::NotAvailable;
}

KeychainStatus Keychain::remove(std::string const& identifier, std::string const& state)
{
    if (!hasSessionBus())
        return KeychainStatus::NotAvailable;
    ErrorHolder holder;
    gboolean const removed = secret_password_clear_sync(schema(), nullptr, &holder.error, "generic", identifier.c_str(),
                                                        "account", identifier.c_str(), "state", state.c_str(), nullptr);
    // False is returned both for a failure and for no match; only the error tells them apart.
    if (holder.error)
        return KeychainStatus::NotAvailable;
    return removed ? KeychainStatus::Success : KeychainStatus::ItemNotFound;
}

} // namespace sec
