/*
 * Makes the installation's identifier on demand and keeps it in the user defaults. current()
 * returns the stored text if isUuid() accepts it; otherwise it stores a new one from
 * makeRandomUuid().
 */
#include "Game/Accounts/DeviceIdentifier.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/UserDefaults.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <random>
#include <sys/random.h>

std::string DeviceIdentifier::makeRandomUuid()
{
    std::array<uint8_t, 16> bytes{};
    size_t filled = 0;
    // getrandom() may deliver fewer bytes than asked for, hence the loop. An error ends it, and
    // the fallback below then refills all 16 bytes.
    while (filled < bytes.size()) {
        ssize_t const got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (filled < bytes.size()) {
        std::random_device device;
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(device());
    }
    // Sets the version and variant bits and keeps the other random bits: 0xFF becomes 0x4F here
    // and 0xBF in byte 8.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static char const hex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Two digits per byte put the dashes at text positions 8, 13, 18 and 23, where isUuid()
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
    }
    return text;
}

// Upper-case hex is refused, so current() would replace such a stored value. The version digit is
// not checked.
bool DeviceIdentifier::isUuid(std::string const& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string DeviceIdentifier::current()
{
    static std::mutex lock;
    // Held across reading and storing, so two threads asking first at the same time get the same
    // identifier.
    std::lock_guard<std::mutex> guard(lock);
    ns::UserDefaults& defaults = ns::UserDefaults::standard();
    std::string stored = defaults.stringForKey(kDefaultsKey);
    if (isUuid(stored))
        return stored;
    stored = makeRandomUuid();
    defaults.setString(stored, kDefaultsKey);
    if (!defaults.synchronize())
        ns::logWarning("The device identifier could not be stored; it is kept for this run only");
    return stored;
}
