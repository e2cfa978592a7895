#pragma once
// The account's revisions as the real service keeps them, for the loopback test service: an
// upload based on an older revision than the one held is refused (409) naming the upload that
// made the one held; and the ways an upload's answer can go wrong, on demand.

#include "Game/Accounts/AccountRepository.h"
#include "support/testservice/TestService.h"

#include <condition_variable>
#include <mutex>
#include <string>

namespace accounttest {

inline quelm::testing::Reply withRevision(quelm::testing::Reply reply, char const* revision)
{
    reply.headers.emplace_back(AccountRepository::kAccountRevisionHeader, revision);
    return reply;
}

struct RevisionKeeper
{
    using Reply = quelm::testing::Reply;

    std::mutex lock;
    std::condition_variable released;
    int revision = 1;
    std::string uploadId;
    // While set, an accepted upload's reply waits (the program is to end before it reads it).
    bool holdReplies = false;
    // While set, an accepted upload's reply is cut short (the connection closes in its body).
    bool cutReplies = false;
    // While not 0, every upload is answered with this status and nothing is applied (503 comes
    // with a Retry-After, as the service's busy answer does).
    int refuseWith = 0;

    int held()
    {
        std::lock_guard<std::mutex> guard(lock);
        return revision;
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        holdReplies = false;
        released.notify_all();
    }
    void setRefuseWith(int status)
    {
        std::lock_guard<std::mutex> guard(lock);
        refuseWith = status;
    }
    void setCutReplies(bool cut)
    {
        std::lock_guard<std::mutex> guard(lock);
        cutReplies = cut;
    }
    // An upload based on `basedOn` and named `named`.
    Reply answer(std::string const& basedOn, std::string const& named)
    {
        std::unique_lock<std::mutex> guard(lock);
        if (refuseWith != 0) {
            Reply refused = Reply::withStatus(refuseWith, "not now");
            if (refuseWith == 503)
                refused.headers.emplace_back("Retry-After", "1");
            return refused;
        }
        if (std::stoi(basedOn) < revision) {
            Reply refused = withRevision(Reply::withStatus(409, "newer"), std::to_string(revision).c_str());
            if (!uploadId.empty())
                refused.headers.emplace_back(AccountRepository::kUploadIdHeader, uploadId);
            return refused;
        }
        ++revision;
        uploadId = named;
        released.wait(guard, [this] { return !holdReplies; });
        Reply taken = withRevision(Reply::xml(""), std::to_string(revision).c_str());
        if (cutReplies) {
            taken.body = "<ok/>";
            taken.announcedLength = 500;
        }
        return taken;
    }
};

} // namespace accounttest
