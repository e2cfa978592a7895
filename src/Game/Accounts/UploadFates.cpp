/*
 * Tracks named uploads in one list ordered by when they were sent. An upload enters through leave,
 * and settle or heldBy then marks it unknown or removes it, often with the unknown ones before it.
 * Position stands for age, so entries are only appended and never reordered. The names can be
 * saved and restored, but their fates are not saved.
 */
#include "Game/Accounts/UploadFates.h"

#include <algorithm>

std::vector<UploadFates::Upload>::iterator UploadFates::find(std::string const& id)
{
    return std::find_if(mKept.begin(), mKept.end(), [&](Upload const& upload) { return upload.id == id; });
}

void UploadFates::leave(std::string id) { mKept.push_back({std::move(id), UploadFate::Leaving}); }

void UploadFates::settle(std::string const& id, UploadFate fate)
{
    auto upload = find(id);
    if (upload == mKept.end())
        return;
    switch (fate) {
    case UploadFate::Leaving:
        break;
    case UploadFate::Unknown:
        upload->fate = UploadFate::Unknown;
        // Only here can a settled upload raise the unknown count, so the bound is applied at this
        // point.
        keepWithinBound();
        break;
    case UploadFate::Refused:
        mKept.erase(upload);
        break;
    case UploadFate::Taken:
        // Erasing earlier entries moves this upload forward in the vector and invalidates the old
        // iterator; the one returned points to it at its new place.
        mKept.erase(forgetUnknownBefore(upload));
        break;
    }
}

void UploadFates::heldBy(std::string const& id)
{
    auto upload = find(id);
    if (upload == mKept.end())
        return;
    upload = forgetUnknownBefore(upload);
    // One still leaving is forgotten when its answer comes in.
    if (upload->fate == UploadFate::Unknown)
        mKept.erase(upload);
}

// For unknown A, leaving B, unknown C and upTo at D, the list becomes B, D and the result points
// to D. The upload at upTo itself is not examined.
std::vector<UploadFates::Upload>::iterator UploadFates::forgetUnknownBefore(std::vector<Upload>::iterator upTo)
{
    // Those still leaving stay until answered: they are counted as in flight.
    auto const kept =
        std::remove_if(mKept.begin(), upTo, [](Upload const& u) { return u.fate == UploadFate::Unknown; });
    return mKept.erase(kept, upTo);
}

bool UploadFates::mayHaveMade(std::string const& id) const
{
    return std::any_of(mKept.begin(), mKept.end(), [&](Upload const& upload) { return upload.id == id; });
}

int UploadFates::leavingCount() const
{
    return static_cast<int>(
        std::count_if(mKept.begin(), mKept.end(), [](Upload const& u) { return u.fate == UploadFate::Leaving; }));
}

size_t UploadFates::unknownCount() const
{
    return static_cast<size_t>(
        std::count_if(mKept.begin(), mKept.end(), [](Upload const& u) { return u.fate == UploadFate::Unknown; }));
}

void UploadFates::keepWithinBound()
{
    for (size_t unknown = unknownCount(); unknown > kUnknownKept; --unknown) {
        auto const latest =
            std::find_if(mKept.rbegin(), mKept.rend(), [](Upload const& u) { return u.fate == UploadFate::Unknown; });
        // A reverse iterator's base lies one element past it, so stepping on once before taking
        // the base gives the forward iterator to the same upload.
        mKept.erase(std::next(latest).base());
    }
}

std::string UploadFates::savedNames() const
{
    std::string names;
    for (Upload const& upload : mKept)
        names += (names.empty() ? "" : " ") + upload.id;
    return names;
}

void UploadFates::restore(std::string const& names)
{
    mKept.clear();
    // With "a b", the first name ends at 1 and the next search starts at 2; the last name ends at
    // the string's size. Empty pieces from doubled blanks are skipped, and a name containing a
    // blank would come back as two.
    for (size_t at = 0; at < names.size() && mKept.size() < kUnknownKept;) {
        size_t const end = std::min(names.find(' ', at), names.size());
        if (end > at)
            mKept.push_back({names.substr(at, end - at), UploadFate::Unknown});
        at = end + 1;
    }
}
