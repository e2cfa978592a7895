#pragma once
// What this installation knows of each account upload it named (AccountRepository's
// kUploadIdHeader): a refusal that names one the service may hold tells of a copy this
// installation sent itself, whose reply it never read. Only uploads that may have made a revision
// are remembered, so that no number of failures after them ever pushes them out:
//  - leaving: sent, its answer not in yet (the program may end first);
//  - taken: the service applied it (its reply was read);
//  - refused: a definite answer that nothing was applied: a refusal (a redirect or a 4xx status,
//    given before anything is written), or a connection that never carried it;
//  - unknown: sent, and no answer read that says what became of it (the connection cut, the
//    time-out, a reply cut short, a gateway's or the service's 5xx).
// Taken and refused uploads are forgotten at once; leaving and unknown ones are kept (and written
// to the account file, where every one reads back as unknown) until the revision they may have
// made is met. Not thread-safe: the repository's lock guards it.

#include <cstddef>
#include <string>
#include <vector>

enum class UploadFate { Leaving, Taken, Refused, Unknown };

class UploadFates
{
public:
    // How many uploads of unknown fate are kept. Among uploads based on one revision the service
    // takes only the first it reads, in the order they were sent, and refuses the rest: past the
    // bound the latest sent goes.
    static constexpr size_t kUnknownKept = 64;

    // An upload named `id` is about to leave.
    void leave(std::string id);
    // What became of upload `id` (a name no longer known changes nothing). A taken upload is
    // newer than every unknown one sent before it: the service holds its revision or a later one,
    // and those older ones are forgotten with it.
    void settle(std::string const& id, UploadFate fate);
    // The service holds the revision upload `id` made (its refusal of another upload named it):
    // it and the unknown ones sent before it are forgotten.
    void heldBy(std::string const& id);

    // Whether upload `id` may have made a revision the service holds (leaving or unknown).
    bool mayHaveMade(std::string const& id) const;
    // Uploads whose answer is not in yet.
    int leavingCount() const;
    // How many are kept, and of what fate.
    size_t keptCount() const { return mKept.size(); }
    size_t unknownCount() const;

    // The names kept, oldest first, as the account file holds them (separated by blanks).
    std::string savedNames() const;
    // The names an account file holds: every one of unknown fate, since the program that wrote
    // it ended with them unanswered. Names beyond the bound are ignored.
    void restore(std::string const& names);

private:
    struct Upload
    {
        std::string id;
        UploadFate fate;
    };
    std::vector<Upload>::iterator find(std::string const& id);
    // Forgets the unknown uploads sent before `upTo` (an iterator into mKept).
    std::vector<Upload>::iterator forgetUnknownBefore(std::vector<Upload>::iterator upTo);
    void keepWithinBound();

    // Oldest first.
    std::vector<Upload> mKept;
};
