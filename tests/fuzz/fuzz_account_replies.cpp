// Reads arbitrary bytes as each reply of the account requests: the numbers of the device and
// relationship status, the e-mail and rename statuses, the creation reply and its device token,
// and the account revision a reply's header names.
#include "Game/Accounts/AccountReplies.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::span<uint8_t const> const bytes(data, size);
    if (auto status = AccountReplies::topLevelNumber(bytes, "obfuscated_node_name_one"))
        (void)AccountReplies::setEmailPasswordStatusText(*status);
    (void)AccountReplies::topLevelNumber(bytes, "relationship_status");
    if (auto status = AccountReplies::nestedNumber(bytes, "response.status"))
        (void)AccountReplies::renameStatusText(*status);
    if (auto reply = AccountReplies::parseCreateReply(bytes)) {
        (void)AccountReplies::characterNameStatusText(reply->characterNameStatusCode);
        (void)AccountReplies::emailStatusText(reply->emailStatusCode);
        (void)AccountReplies::isDeviceToken(reply->deviceToken);
    }
    if (auto revision = AccountReplies::parseRevision(std::string(bytes.begin(), bytes.end())))
        if (*revision <= 0)
            __builtin_trap();
    return 0;
}
