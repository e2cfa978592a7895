#include "Game/Accounts/AccountNotices.h"

#include "Game/Accounts/AccountRepository.h"

#include <filesystem>

namespace AccountNotices {

char const* passwordNeededText()
{
    AccountRepository const* accounts = AccountRepository::Instance();
    return accounts && accounts->isAccountUsedElsewhere() ? kUsedElsewhereText : kPasswordNeededText;
}

namespace {

// Where a kept copy is, as the player looks for it: the file's name, then its folder, each on a
// line of its own (both are longer than a line of the pop-up, and nothing follows the folder
// that could be left alone on the last line).
std::string whereKept(std::string const& path)
{
    std::filesystem::path const file(path);
    return "the file\n" + file.filename().string() + "\nin the game's data folder\n" + file.parent_path().string();
}

} // namespace

std::string replacedCharacterKeptText(std::string const& path)
{
    return "The character this computer played before you signed in was replaced by your account's character. "
           "Its progress was kept in " +
           whereKept(path);
}

std::string serviceCopyKeptText(std::string const& path)
{
    return "This computer's progress was kept and sent to the service. The copy the service held before was kept "
           "in " +
           whereKept(path);
}

bool isBusy(ns::Object* failure)
{
    auto* status = dynamic_cast<AccountReplyNumber*>(failure);
    if (!status)
        return false;
    // A 503 without a Retry-After is a service that is down, not one that is busy.
    return status->intValue() == 429 || (status->intValue() == 503 && status->retryAfterSeconds() > 0);
}

std::string waitNotice(ns::Object* failure)
{
    // One line of the forms' notice: short.
    auto* status = dynamic_cast<AccountReplyNumber*>(failure);
    int const seconds = status ? status->retryAfterSeconds() : 0;
    std::string const wait = seconds > 0 ? "please wait " + std::to_string(seconds) +
                                               (seconds == 1 ? " second" : " seconds") + ", then try again."
                                         : "please wait a moment, then try again.";
    if (status && status->intValue() == 429)
        return "Too many attempts: " + wait;
    return "The service is busy: " + wait;
}

} // namespace AccountNotices
