// Where a downloaded account meets the local one, and the player's choice between the two when
// both went on since they were last in step (see AccountCopies).

#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountNotices.h"
#include "Game/Accounts/AccountProgress.h"
#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Time.h"

int64_t AccountRepository::revisionOf(HttpServiceRequestContainer const& container)
{
    if (!container.mRequest)
        return 0;
    onRetainedPtr<NSString> const text = container.mRequest->responseHeaderField(kAccountRevisionHeader);
    return text ? AccountReplies::parseRevision(text.str()).value_or(0) : 0;
}

AccountRepository::MeetResult AccountRepository::meetServiceCopy(onPointer<PlayerAccount> downloaded, int64_t revision)
{
    // A later download answers afresh.
    mServiceCopy = {};
    mServiceCopyRevision = 0;
    mNewestRefusingRevision = 0;
    // Another account's character, or a local one the service never knew, is replaced.
    bool const sameCharacter = mLocalAccount && mLocalAccount->isRegistered() && mLocalAccount->isCharacterSetup() &&
                               mLocalAccount->remoteCharacterId() != 0 &&
                               mLocalAccount->remoteCharacterId() == downloaded->remoteCharacterId();
    AccountCopies::Outcome const outcome =
        sameCharacter ? AccountCopies::meet(
                            {*mLocalAccount, mRemoteRevision.load(), !isRemoteAccountUptodateNow(), mBaseProgress},
                            {*downloaded, revision})
                      : AccountCopies::Outcome::TakeService;
    // Until the player has chosen, every launch meets the service's copy again.
    mServiceCopyToMeet.store(outcome == AccountCopies::Outcome::Choose);
    switch (outcome) {
    case AccountCopies::Outcome::TakeService:
        // Nobody chose to lose what the replaced character holds: it is kept in a file first, and
        // the player is told where.
        if (!sameCharacter && mLocalAccount && AccountCopies::hasProgress(*mLocalAccount) &&
            !AccountCopies::sameProgress(*mLocalAccount, *downloaded)) {
            bool written = false;
            std::optional<std::string> const kept =
                AccountCopies::keepAsBackup(*mLocalAccount, mRemoteRevision.load(), ns::unixTime(), &written,
                                            AccountCopies::Untold::ReplacedCharacter);
            if (!kept) {
                // Nor is the service's copy overwritten by this one meanwhile.
                mServiceCopyToMeet.store(true);
                return MeetResult::NotMet;
            }
            if (written)
                tellCopyKept(AccountNotices::replacedCharacterKeptText(*kept), *kept);
        }
        replaceLocalAccount(downloaded);
        setBase(revision, AccountProgress::fingerprintOf(*downloaded));
        setUptodate(sameCharacter);
        return MeetResult::Replaced;
    case AccountCopies::Outcome::KeepLocalKeepingService:
        // The upload overwrites the service's copy, which may hold progress of its own.
        if (AccountCopies::hasProgress(*downloaded)) {
            bool written = false;
            std::optional<std::string> const kept =
                AccountCopies::keepAsBackup(*downloaded, revision, ns::unixTime(), &written,
                                            AccountCopies::Untold::ServiceCopy);
            if (!kept) {
                // Neither copy is given up: the next launch meets them again, and no upload
                // without a revision overwrites the service's meanwhile.
                mServiceCopyToMeet.store(true);
                return MeetResult::Kept;
            }
            if (written)
                tellCopyKept(AccountNotices::serviceCopyKeptText(*kept), *kept);
        }
        [[fallthrough]];
    case AccountCopies::Outcome::KeepLocal:
        // This installation's copy went on from the service's: it stays and is handed over.
        if (revision)
            setBase(revision, AccountProgress::fingerprintOf(*downloaded));
        setUptodate(false);
        return MeetResult::KeptToUpload;
    case AccountCopies::Outcome::Choose:
        ns::logInfo(
            "The account was played here and elsewhere since revision %lld (the service holds %lld): the player "
            "chooses",
            static_cast<long long>(mRemoteRevision.load()), static_cast<long long>(revision));
        mServiceCopy = downloaded;
        mServiceCopyRevision = revision;
        return MeetResult::Kept;
    }
    return MeetResult::Kept;
}

bool AccountRepository::hasCopiesToChoose() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return bool(mServiceCopy);
}

onPointer<PlayerAccount> AccountRepository::serviceCopyToChoose() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mServiceCopy;
}

bool AccountRepository::keepServiceCopy()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (!mServiceCopy || !mLocalAccount)
        return false;
    if (!AccountCopies::keepAsBackup(*mLocalAccount, mRemoteRevision.load(), ns::unixTime()))
        return false;
    replaceLocalAccount(mServiceCopy);
    setBase(mServiceCopyRevision, AccountProgress::fingerprintOf(*mServiceCopy));
    setUptodate(true);
    mServiceCopy = {};
    mServiceCopyRevision = 0;
    mServiceCopyToMeet.store(false);
    writeAccountFileLocked();
    return true;
}

bool AccountRepository::keepLocalCopy()
{
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        if (!mServiceCopy || !mLocalAccount)
            return false;
        if (!AccountCopies::keepAsBackup(*mServiceCopy, mServiceCopyRevision, ns::unixTime()))
            return false;
        // The local copy becomes the successor of the service's: its upload is taken.
        setBase(mServiceCopyRevision, AccountProgress::fingerprintOf(*mServiceCopy));
        setUptodate(false);
        mServiceCopy = {};
        mServiceCopyRevision = 0;
        mServiceCopyToMeet.store(false);
        writeAccountFileLocked();
    }
    saveLocalCharacterToServerForDevice(onOCDelegate(), onOCDelegate());
    return true;
}
