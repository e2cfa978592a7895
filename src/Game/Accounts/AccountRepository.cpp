/*
 * Keeps the player's account in memory and on disk, with its credentials and a record of how it
 * stands against the web service's copy. A start builds a repository, makes it the save file's
 * target, loads through that target and only then publishes the instance. A save writes the file
 * through the same target first and starts the upload afterwards, outside the lock. One recursive
 * mutex covers the account, the credentials and the notices, while atomics hold what other threads
 * read without waiting. Handlers are posted to the main run loop instead of being called in place.
 */
#include "Game/Accounts/AccountRepository.h"

#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountNotices.h"
#include "Game/Accounts/AccountProgress.h"
#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "Game/BlockGame/Policies/ITurnPolicy.h"

#include "Config/ApplicationSaveFiles.h"
#include "Game/Accounts/AuthenticationRepository.h"
#include "Game/Accounts/LegacyLocalAccount.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/World/World.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Kernel/Resource/ResourceHttpService.h"

#include <algorithm>
#include <atomic>
#include <utility>

ON_IMPLEMENT_RTTI(AccountRepository::HttpRequestData, IHttpRequestUserData);

namespace {

// Set at the end of Initialize's load, so while the file is read Instance() still gives the
// previous repository, or null. The file's callbacks therefore go through the target's own pointer
// and not through this one.
AccountRepository* s_UniqueInstance = nullptr;

} // namespace

// The account save file's target: hands the serializer to the repository of the moment. One
// file object is registered with the application for the whole run.
class _AccountRepositorySerialization final : public ns::Object
{
public:
    // Does nothing when the wrapper holds no stream or no repository is set; the file object
    // outlives the repositories it serves.
    void _onLoadAccount(ns::Object* wrapper)
    {
        if (ISerializer* stream = streamOf(wrapper))
            if (AccountRepository* repository = mRepository.load())
                repository->onLoadAccountData(stream);
    }
    void _onSaveAccount(ns::Object* wrapper)
    {
        if (ISerializer* stream = streamOf(wrapper))
            if (AccountRepository* repository = mRepository.load())
                repository->onSaveAccountData(stream);
    }
    void _onFailedLoadingPreviousAccount(ns::Object*) {}

    // Initialize stores the new repository here before the load, and a repository's destructor
    // takes out only itself.
    std::atomic<AccountRepository*> mRepository{nullptr};

private:
    static ISerializer* streamOf(ns::Object* wrapper)
    {
        // The cast gives null for a null wrapper as well as for an object of another kind, so both
        // end as "no stream" in the callbacks.
        auto* holder = dynamic_cast<ISerializerWrapper*>(wrapper);
        return holder ? holder->stream() : nullptr;
    }
};

namespace {

// The order of the members matters: they are initialised as declared, and the file's initializer
// already uses the target.
struct SaveFileHolder
{
    ns::Ref<_AccountRepositorySerialization> target = ns::make<_AccountRepositorySerialization>();
    onPointer<TransactionalSaveFile> file{new TransactionalSaveFile(
        onRetainedPtr<NSString>(AccountRepository::kSaveFileName), target.get(),
        &_AccountRepositorySerialization::_onLoadAccount, &_AccountRepositorySerialization::_onSaveAccount,
        &_AccountRepositorySerialization::_onFailedLoadingPreviousAccount)};
};

SaveFileHolder& saveFileHolder()
{
    // Built at the first call and kept until the program ends, so repositories made one after the
    // other share the same file and target.
    static SaveFileHolder holder;
    return holder;
}

// A null string and an empty one both count as nothing stored.
bool isNonEmpty(onRetainedPtr<NSString> const& text) { return text && !text->empty(); }

} // namespace

// Works character by character, so the length stays the same: "a<b&c" becomes "a b c". A null text
// comes back as null, not as an empty string.
onRetainedPtr<NSString> sanitizeStringForXML(onRetainedPtr<NSString> const& text)
{
    if (!text)
        return text;
    std::string cleaned = *text;
    for (char& c : cleaned)
        if (c == '<' || c == '>' || c == '[' || c == ']' || c == '&')
            c = ' ';
    return onRetainedPtr<NSString>(std::move(cleaned));
}

AccountRepository::AccountRepository()
    : mHttpService(std::make_unique<HttpService>(ResourceHttpService::getHttpServerUrl(), this, false)),
      // Without a keyring the e-mail and the revocable device token are kept in private files;
      // the password never leaves memory.
      mEmailItem(std::make_unique<KeychainEntryWrapper>(kEmailItem, KeychainEntryWrapper::Fallback::PrivateFile)),
      mPasswordItem(std::make_unique<KeychainEntryWrapper>(kPasswordItem)),
      mDeviceTokenItem(
          std::make_unique<KeychainEntryWrapper>(kDeviceTokenItem, KeychainEntryWrapper::Fallback::PrivateFile))
{
    // The file is shared, not made here: a second repository gets the very object the first one
    // used.
    mSaveFile = saveFileHolder().file;
    // Hands the stored token and the device identifier to the resource requests at once, before
    // the account file is loaded. A load that finds no account clears the token again.
    ResourceCredentials::setDeviceToken(mDeviceTokenItem->getData());
    ResourceCredentials::setDeviceIdentifier(PlayerAccount::getDeviceIdentifier());
}

AccountRepository::~AccountRepository()
{
    // The exchange clears the target only if it still points to this repository. When Initialize
    // replaces a repository, the target already names the new one, and a plain store of null would
    // cut that one off from its file. The local copy is needed because a failed exchange
    // overwrites its first argument.
    AccountRepository* self = this;
    saveFileHolder().target->mRepository.compare_exchange_strong(self, nullptr);
    // Pending requests are cut off before the rest of the repository goes.
    mHttpService.reset();
}

// Can be called again while a repository exists: the new one loads the account file itself, then
// takes the place of the old one, which is deleted.
void AccountRepository::Initialize()
{
    auto* fresh = new AccountRepository();
    auto files = ApplicationSaveFiles::getSaveFiles();
    // Compared by object, not by name: at a second call the shared file is already in the list and
    // must not be registered twice.
    if (std::none_of(files.begin(), files.end(),
                     [&](auto const& file) { return file.get() == fresh->mSaveFile.get(); }))
        ApplicationSaveFiles::registerSaveFile(&fresh->mSaveFile);
    // Has to come before attemptLoad, since the load callback drops the data when the target has
    // no repository.
    saveFileHolder().target->mRepository.store(fresh);
    // Asked before the load, so the answer describes the disk as the launch found it. It decides
    // below whether the older character is looked for, whatever the load itself brought.
    bool const hadAccountFile = LegacyLocalAccount::hasAnyAccountFile(kSaveFileName);
    fresh->mSaveFile->attemptLoad();
    // Runs after the load, which may have put notices from the account file in the list. No
    // handler is set on the new repository yet, so the notices wait for setCopyKeptHandler.
    fresh->raiseUntoldCopyNotices();
    if (s_UniqueInstance && s_UniqueInstance != fresh)
        delete s_UniqueInstance;
    s_UniqueInstance = fresh;
    // Looks the repository up at each call instead of capturing this one, so the handler stays
    // right after another Initialize.
    ResourceCredentials::setRefusedHandler([](bool usedElsewhere) {
        if (AccountRepository* accounts = Instance())
            accounts->onStoredCredentialsRefused(usedElsewhere);
    });
    if (!hadAccountFile)
        fresh->migrateLegacyLocalAccountIfAny();
    // Every game's end saves and uploads the account.
    ITurnPolicy::setAccountSaver([] { LocalAccountSave::save(); });
}

AccountRepository* AccountRepository::Instance() { return s_UniqueInstance; }

PlayerAccount* AccountRepository::localAccountIfAny()
{
    return s_UniqueInstance ? s_UniqueInstance->getLocalAccount() : nullptr;
}

void AccountRepository::Shutdown()
{
    // Removed before the deletion, so that no refusal is passed to a repository that is going
    // away.
    ResourceCredentials::setRefusedHandler({});
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

// The older file is set aside only after the character is safely in the account file. If that
// write fails, the character is still played in this run and the older file stays where it is. An
// account already present wins, and nothing is touched.
void AccountRepository::migrateLegacyLocalAccountIfAny()
{
    onPointer<PlayerAccount> migrated = LegacyLocalAccount::read();
    if (!migrated)
        return;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        if (mLocalAccount)
            return;
        replaceLocalAccount(migrated);
        if (!writeAccountFileLocked()) {
            ns::logWarning("The character of %s could not be moved into %s; it is read again at the next launch",
                           LegacyLocalAccount::kFileName, kSaveFileName);
            return;
        }
    }
    LegacyLocalAccount::keepAsBackup();
}

bool AccountRepository::doesLocalAccountExist() const { return mLocalAccountPointer.load() != nullptr; }

PlayerAccount* AccountRepository::getLocalAccount() const { return mLocalAccountPointer.load(); }

// Needs the lock held. The replaced account moves to the retired list instead of being freed,
// because getLocalAccount hands out bare pointers that others may still use. The atomic pointer is
// changed last, when the new account is already owned here.
void AccountRepository::replaceLocalAccount(onPointer<PlayerAccount> account)
{
    if (mLocalAccount)
        mRetiredAccounts.push_back(mLocalAccount);
    mLocalAccount = std::move(account);
    mLocalAccountPointer.store(mLocalAccount.get());
}

void AccountRepository::setBase(int64_t revision, std::string progress)
{
    mRemoteRevision.store(revision);
    // A progress without a revision tells of no copy the service names.
    mBaseProgress = revision > 0 ? std::move(progress) : std::string();
}

// Swaps the account in memory only: the file, the change count and the base revision stay as they
// are until a later save or change.
void AccountRepository::adoptLocalAccount(onPointer<PlayerAccount> account)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    replaceLocalAccount(std::move(account));
}

void AccountRepository::setRemoteAccountNotUptodate() { mChangeCount.fetch_add(1); }

// The change runs with the lock held. It may call other members, as the mutex is recursive, but it
// must not wait for a thread that needs this repository.
void AccountRepository::changeAccount(std::function<void()> const& change)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    change();
    mChangeCount.fetch_add(1);
}

// Marks every change counted up to this moment as held by the service. A reply to an upload that
// copied the account earlier needs markUploaded with that upload's own count instead.
void AccountRepository::onRemoteAccountUploaded() { setUptodate(true); }

// The counts start at 1 and 0, so a new repository is not up to date. If an upload copies the
// account at count 7 and a change then makes it 8, the acceptance sets 7 and the answer stays
// false.
bool AccountRepository::isRemoteAccountUptodateNow() const { return mUploadedCount.load() == mChangeCount.load(); }

bool AccountRepository::isServiceHoldingThisCopy() const
{
    return isRemoteAccountUptodateNow() && !mServiceCopyDiffers.load() && !mPasswordNeeded.load() &&
           !mUsedElsewhere.load() && !mServiceCopyToMeet.load() && !hasCopiesToChoose();
}

// False is expressed by counting one more change, which puts the change count ahead of the
// uploaded one even when the two were equal.
void AccountRepository::setUptodate(bool uptodate)
{
    if (uptodate)
        markUploaded(mChangeCount.load());
    else
        mChangeCount.fetch_add(1);
}

void AccountRepository::markUploaded(uint64_t changeCount)
{
    // Never back to an older copy's count: a late reply to an earlier upload changes nothing.
    uint64_t held = mUploadedCount.load();
    // A failed exchange reloads the held count, so the loop ends when this thread has stored its
    // count or finds one at least as high. With 5 held, a late reply for 3 leaves 5.
    while (held < changeCount && !mUploadedCount.compare_exchange_weak(held, changeCount)) {
    }
}

onRetainedPtr<NSString> AccountRepository::getLocalEmail() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mEmailItem->getData();
}

onRetainedPtr<NSString> AccountRepository::getLocalUserPassword() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mPasswordItem->getData();
}

onRetainedPtr<NSString> AccountRepository::getLocalDeviceToken() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mDeviceTokenItem->getData();
}

bool AccountRepository::hasLocalEmail() const { return isNonEmpty(getLocalEmail()); }

bool AccountRepository::hasLocalEmailAndPassword() const
{
    // One lock spans both reads, so the pair belongs together and is not split by
    // saveLocalEmailAndPassword on another thread.
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return isNonEmpty(mEmailItem->getData()) && isNonEmpty(mPasswordItem->getData());
}

bool AccountRepository::hasLocalCredentials() const
{
    // hasLocalEmailAndPassword takes the same lock again, which works only because the mutex is
    // recursive.
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return hasLocalEmailAndPassword() || isNonEmpty(mDeviceTokenItem->getData());
}

bool AccountRepository::isAccountFullySetup() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mLocalAccount && hasLocalCredentials() && mLocalAccount->isCharacterSetup();
}

void AccountRepository::saveLocalDeviceToken(onRetainedPtr<NSString> const& token)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mDeviceTokenItem->setData(token);
    // Passes on what the item reads back rather than the argument, so the resource requests use
    // the token as it is stored.
    ResourceCredentials::setDeviceToken(mDeviceTokenItem->getData());
}

void AccountRepository::saveLocalEmail(onRetainedPtr<NSString> const& email)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mEmailItem->setData(email);
}

// The authentication starts after the lock is released and with empty delegates, so its outcome is
// not reported to the caller. Without an AuthenticationRepository the credentials are stored and
// nothing is sent.
void AccountRepository::saveLocalEmailAndPassword(onRetainedPtr<NSString> const& email,
                                                  onRetainedPtr<NSString> const& password)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        mEmailItem->setData(email);
        mPasswordItem->setData(password);
        // Clearing this flag also arms the password handler again: onStoredCredentialsRefused
        // tells it only when it finds the flag false.
        mPasswordNeeded.store(false);
        mUsedElsewhere.store(false);
    }
    if (AuthenticationRepository* authentication = AuthenticationRepository::Instance())
        authentication->startAuthentication(email, password, onOCDelegate(), onOCDelegate());
}

void AccountRepository::setPasswordNeededHandler(std::function<void()> handler)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mPasswordNeededHandler = std::move(handler);
}

// An empty handler removes the current one, and later notices wait. Each posted call carries its
// own copy of the handler and the text, so the list may change before it runs. A second handler
// set in the same run gets only the notices not told yet.
void AccountRepository::setCopyKeptHandler(std::function<void(std::string const&)> handler)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mCopyKeptHandler = std::move(handler);
    if (!mCopyKeptHandler)
        return;
    // What waited for a handler (set aside before the game started, or at an earlier launch and
    // not yet seen), once a run.
    for (CopyKeptNoticePending& notice : mCopyKeptNotices)
        if (!std::exchange(notice.toldThisRun, true))
            ns::RunLoop::main().post([handler = mCopyKeptHandler, text = notice.text] { handler(text); });
}

// With eight notices waiting, a ninth pushes out the oldest.
void AccountRepository::tellCopyKept(std::string text, std::string path)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // The same file met again is the notice already waiting.
    for (CopyKeptNoticePending const& notice : mCopyKeptNotices)
        if (notice.text == text)
            return;
    // (One left out waits on disk for the next launch.)
    if (mCopyKeptNotices.size() >= kCopyKeptNoticesKept)
        mCopyKeptNotices.erase(mCopyKeptNotices.begin());
    // Marked as told only when a handler is there to tell it now; otherwise setCopyKeptHandler
    // finds it untold and posts it later.
    mCopyKeptNotices.push_back({std::move(text), std::move(path), bool(mCopyKeptHandler)});
    if (mCopyKeptHandler)
        ns::RunLoop::main().post([handler = mCopyKeptHandler, text = mCopyKeptNotices.back().text] { handler(text); });
}

void AccountRepository::raiseUntoldCopyNotices()
{
    for (AccountCopies::UntoldCopy const& copy : AccountCopies::untoldCopies())
        tellCopyKept(copy.why == AccountCopies::Untold::ReplacedCharacter
                         ? AccountNotices::replacedCharacterKeptText(copy.path)
                         : AccountNotices::serviceCopyKeptText(copy.path),
                     copy.path);
}

void AccountRepository::copyKeptNoticeSeen(std::string const& text)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    auto const seen = std::find_if(mCopyKeptNotices.begin(), mCopyKeptNotices.end(),
                                   [&](CopyKeptNoticePending const& notice) { return notice.text == text; });
    if (seen == mCopyKeptNotices.end())
        return;
    // Copied before the erase, which destroys the notice and makes the iterator invalid.
    std::string const path = seen->path;
    mCopyKeptNotices.erase(seen);
    // The erase has to come first: for a notice without a path, the account file is written again
    // from the list, now without it. A notice with a path is noted as told beside its kept copy,
    // and the account file is not rewritten.
    bool const noted = path.empty() ? writeAccountFileLocked() : AccountCopies::noteTold(path);
    if (!noted)
        ns::logWarning("A notice seen could not be noted as seen: it may be told again at the next launch");
}

std::vector<std::string> AccountRepository::copyKeptNoticesPending() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    std::vector<std::string> texts;
    for (CopyKeptNoticePending const& notice : mCopyKeptNotices)
        texts.push_back(notice.text);
    return texts;
}

// Leaves mPasswordNeeded alone, so the player can ask again after the single automatic prompt was
// used up. True means that the handler was posted, not that it has run.
bool AccountRepository::askForPassword()
{
    std::function<void()> handler;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        handler = mPasswordNeededHandler;
    }
    if (!handler)
        return false;
    ns::RunLoop::main().post(std::move(handler));
    return true;
}

void AccountRepository::setCopiesToChooseHandler(std::function<void()> handler)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    mCopiesToChooseHandler = std::move(handler);
}

// Does not check that a choice is waiting: the answer only tells whether a handler was posted.
bool AccountRepository::askToChooseCopies()
{
    std::function<void()> handler;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        handler = mCopiesToChooseHandler;
    }
    if (!handler)
        return false;
    ns::RunLoop::main().post(std::move(handler));
    return true;
}

// Tells a late refusal from a current one. If the player stores a new password while a request
// with the old one is under way, the two differ and the answer is false. Both password and token
// must match.
bool AccountRepository::stillStored(HttpRequestData const& data) const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return data.mSentPassword.str() == mPasswordItem->getData().str() &&
           data.mSentToken.str() == mDeviceTokenItem->getData().str();
}

// Each refusal forgets the credentials, but only the first since credentials were stored gets as
// far as the log line and the handler. The used-elsewhere flag is set before that early return, so
// a later refusal can still raise it.
void AccountRepository::onStoredCredentialsRefused(bool usedElsewhere)
{
    std::function<void()> handler;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        if (usedElsewhere)
            mUsedElsewhere.store(true);
        // Neither the revoked token nor a password the service no longer takes is sent again;
        // the e-mail stays for the prompt to fill in.
        mPasswordItem->setData(std::string());
        // Takes the lock a second time, and also clears the token held for the resource requests.
        saveLocalDeviceToken(std::string());
        // Nor by the resource requests (the ticker's polls, the friends pages).
        ResourceCredentials::setLocalCredentials(ResourceCredentials::getLocalEmail(), {});
        // Reads the old value and sets the flag in one step, so two refusals cannot both find it
        // false.
        if (mPasswordNeeded.exchange(true))
            return;
        handler = mPasswordNeededHandler;
    }
    ns::logInfo(usedElsewhere ? "The account is now used on another installation: the password is asked for again"
                              : "The service no longer takes this installation's credentials: the password is asked "
                                "for again");
    if (handler)
        ns::RunLoop::main().post(std::move(handler));
}

// The caller holds the lock, so the account cannot be swapped for another while it is being
// written.
bool AccountRepository::writeAccountFileLocked() { return mSaveFile->writeAndCommit(); }

bool AccountRepository::writeAccountFile()
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return writeAccountFileLocked();
}

void AccountRepository::saveAccountData() { saveAccountData(onOCDelegate(), onOCDelegate()); }

// Without an account it returns at once and calls neither delegate. A failed write is logged but
// does not stop the upload, which starts after the lock is released.
void AccountRepository::saveAccountData(onOCDelegate const& success, onOCDelegate const& failure)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        if (!mLocalAccount)
            return;
        if (!writeAccountFileLocked())
            ns::logWarning("The account could not be saved");
    }
    saveLocalCharacterToServerForDevice(success, failure);
}

void AccountRepository::onSaveAccountData(ISerializer* s)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // The flag is read once the account is written: a change in the file was counted by then.
    writeAccountFileLayout(
        s, mLocalAccount.get(), [this] { return isRemoteAccountUptodateNow(); }, mRemoteRevision.load(),
        mServiceCopyToMeet.load(), mBaseProgress);
    // Written only for formats with keys, the same condition under which the load asks for it.
    if (s->supportsKeys()) {
        std::string names = mUploads.savedNames();
        s->io("uploads_not_applied", names);
    }
    serializeCopyKeptNotices(s);
}

namespace {

// One notice of a copy kept, as the account file holds it.
struct StoredCopyKeptNotice
{
    std::string text;
    void serialize(ISerializer* s) { s->io("text", text); }
};

} // namespace

// Serves both directions. Only notices without a path go into the file, since the others are kept
// by the marks beside their copies.
void AccountRepository::serializeCopyKeptNotices(ISerializer* s)
{
    // Notices from before the marks beside the kept copies wait here until seen. A file from
    // before these notices has none (and a reader from before skips them); a file with none
    // waiting is written as before.
    bool const anyInTheFile = std::any_of(mCopyKeptNotices.begin(), mCopyKeptNotices.end(),
                                          [](CopyKeptNoticePending const& notice) { return notice.path.empty(); });
    if (!s->supportsKeys() || (!s->isReading() && !anyInTheFile))
        return;
    std::vector<StoredCopyKeptNotice> stored;
    if (!s->isReading())
        for (CopyKeptNoticePending const& notice : mCopyKeptNotices)
            if (notice.path.empty())
                stored.push_back({notice.text});
    s->serialize("copy_kept_notices", "notice", stored);
    if (!s->isReading())
        return;
    // Reading replaces the notices without a path and keeps the others. Those from the file are
    // then added if they have a text, are not in the list yet and there is room: with 6 held, the
    // first 2 new ones bring it to 8 and the rest are dropped.
    std::erase_if(mCopyKeptNotices, [](CopyKeptNoticePending const& notice) { return notice.path.empty(); });
    for (StoredCopyKeptNotice& notice : stored)
        if (!notice.text.empty() && mCopyKeptNotices.size() < kCopyKeptNoticesKept &&
            std::none_of(mCopyKeptNotices.begin(), mCopyKeptNotices.end(),
                         [&](CopyKeptNoticePending const& held) { return held.text == notice.text; }))
            mCopyKeptNotices.push_back({std::move(notice.text), std::string(), false});
}

// Static and fed only by its arguments, so a file can be laid out for an account that is not the
// local one.
void AccountRepository::writeAccountFileLayout(ISerializer* s, PlayerAccount* account,
                                               std::function<bool()> const& uptodateNow, int64_t revision, bool toMeet,
                                               std::string const& baseProgress)
{
    bool hasLocalAccount = account != nullptr;
    s->io("hasLocalAccount", hasLocalAccount);
    if (hasLocalAccount) {
        ISerializer::Scope scope(s, "localPlayer");
        account->serialize(s);
    }
    if (s->supportsKeys()) {
        bool uptodate = uptodateNow();
        s->io("remote_uptodate", uptodate);
        // Without an account nothing is claimed about the service's copy: a null account with
        // revision 42 is written with an empty revision, no copy to meet and no progress. Progress
        // is also left empty when the revision is 0, the rule setBase keeps in memory.
        int64_t const known = hasLocalAccount ? revision : 0;
        // An unknown revision is written as empty text, not as "0". On loading, parseRevision
        // refuses the empty text and the value falls back to 0.
        std::string revisionText = known > 0 ? std::to_string(known) : std::string();
        s->io("remote_revision", revisionText);
        toMeet = hasLocalAccount && toMeet;
        s->io("remote_copy_newer", toMeet);
        std::string progress = known > 0 ? baseProgress : std::string();
        s->io("remote_progress", progress);
    }
}

void AccountRepository::onLoadAccountData(ISerializer* s)
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    bool hasLocalAccount = false;
    s->io("hasLocalAccount", hasLocalAccount);
    if (hasLocalAccount) {
        ISerializer::Scope scope(s, "localPlayer");
        // The stream must be a reading one, as this cast is not checked. An account already held
        // is retired, not freed.
        replaceLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(static_cast<InputSerializer*>(s))));
    } else {
        // No credentials outlive a missing account; the e-mail, which opens nothing alone, is
        // kept to fill in the form that retrieves the account. A first launch (no item stored
        // yet) writes the item, empty.
        if (!mEmailItem->getData())
            mEmailItem->setData(std::string());
        mPasswordItem->setData(std::string());
        saveLocalDeviceToken(std::string());
    }
    if (s->supportsKeys()) {
        bool uptodate = false;
        s->io("remote_uptodate", uptodate);
        // On a new repository, whose counts are 1 and 0, true raises the uploaded count to 1 and
        // false raises the change count to 2.
        setUptodate(uptodate);
        // A file from before revisions has none: the next upload is taken as an older game's.
        std::string revision;
        s->io("remote_revision", revision);
        // A file from before this record has no progress of the copy it is based on: any change
        // since counts as played.
        std::string progress;
        s->io("remote_progress", progress);
        // Anything parseRevision refuses counts as no known base: "42" gives 42, while "042", an
        // empty text or 19 digits give 0. setBase then drops the progress too.
        int64_t const base = hasLocalAccount ? AccountReplies::parseRevision(revision).value_or(0) : 0;
        setBase(base, AccountProgress::isFingerprint(progress) ? progress : std::string());
        bool toMeet = false;
        s->io("remote_copy_newer", toMeet);
        // The mark means something only beside a local copy, so it is ignored when the file holds
        // no account.
        mServiceCopyToMeet.store(hasLocalAccount && toMeet);
        // A file from before upload names has none.
        std::string names;
        s->io("uploads_not_applied", names);
        mUploads.restore(hasLocalAccount ? names : std::string());
    }
    serializeCopyKeptNotices(s);
}

// Goes through the atomic account pointer and does not take the repository's lock here. The result
// is empty when there is no repository or no account, so callers have to check it.
onPointer<CharacterDescriptor> World::getPlayerCharacter()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}
