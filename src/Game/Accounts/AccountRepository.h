#pragma once
// Owner of the one local PlayerAccount: keeps it in "QuelmAccountData.vyml" (written in two
// steps like every save file, with its archives and fallbacks), keeps the account's e-mail,
// password and device token in the keychain (without one: see KeychainEntryWrapper), remembers whether the web service
// holds the current account (remote up-to-date flag) and carries the account requests to the service.
//
// Used from the main thread (screens, account replies) and the game thread (game over, Mine
// play, map states): members take the repository's lock, and each request carries its own
// inputs to its reply (a later request never changes what an earlier reply applies). Delegates
// are called without the lock held. The account pointer and the remote up-to-date flag are
// read and set without the lock: the character calls them while it holds its own lock, and the
// repository takes the character's lock when it saves (one order of locks, no deadlock).

#include "Common/onOCDelegate.h"
#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Game/Accounts/KeychainEntryWrapper.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Accounts/UploadFates.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Network/HTTP/HttpService.h"
#include "Network/HTTP/IHttpRequestUserData.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ISerializer;
class TransactionalSaveFile;

// Every "<", ">", "[", "]" and "&" becomes one blank (typed e-mails and character names).
onRetainedPtr<NSString> sanitizeStringForXML(onRetainedPtr<NSString> const& text);

// The boxed results the account requests hand to their success delegates.
class AccountReplyText final : public ns::Object
{
public:
    explicit AccountReplyText(std::string text, bool emailTaken = false)
        : mText(std::move(text)), mEmailTaken(emailTaken)
    {}
    std::string const& text() const { return mText; }
    // A creation refused because another account holds the e-mail.
    bool isEmailTaken() const { return mEmailTaken; }

private:
    std::string mText;
    bool mEmailTaken;
};

class AccountReplyNumber final : public ns::Object
{
public:
    explicit AccountReplyNumber(int value, int retryAfterSeconds = 0)
        : mValue(value), mRetryAfterSeconds(retryAfterSeconds)
    {}
    int intValue() const { return mValue; }
    // A refusal's Retry-After in seconds (a sign-in lock or a busy service); 0 when it named none.
    int retryAfterSeconds() const { return mRetryAfterSeconds; }

private:
    int mValue;
    int mRetryAfterSeconds;
};

class AccountRepository final : public HttpServiceObserver
{
public:
    enum RequestType : int {
        kDeviceStatus = 1,
        kDownloadAccount = 2,
        kUploadAccount = 5,
        kResetCharacter = 6,
        kForgotPassword = 9,
        kSetEmailPassword = 10,
        kRelationshipStatus = 11,
        kRenameCharacter = 12,
        kCreateAccount = 13,
        // The device status asked only to learn whether the service holds this installation's
        // copy (the revision it tells).
        kServiceCopyCheck = 14,
    };

    // The caller data of one request: its delegates, its kind and the inputs its reply applies.
    class HttpRequestData final : public IHttpRequestUserData
    {
    public:
        ON_DECLARE_RTTI
        HttpRequestData(onOCDelegate const& success, onOCDelegate const& failure, RequestType kind)
            : mSuccess(success), mFailure(failure), mKind(kind)
        {}
        onOCDelegate mSuccess;
        onOCDelegate mFailure;
        RequestType mKind;
        onRetainedPtr<NSString> mEmail;
        onRetainedPtr<NSString> mPassword;
        onRetainedPtr<NSString> mName;
        int mClassId = -1;
        // The stored password and device token it went with (empty when none): a refusal of
        // credentials that have been replaced since is not a refusal of the current ones.
        onRetainedPtr<NSString> mSentPassword;
        onRetainedPtr<NSString> mSentToken;
        bool mCarriedCredentials = false;
        // An upload: the account it copied and the change count at that moment. Its acceptance
        // marks as held by the service only what it sent.
        PlayerAccount const* mAccountSent = nullptr;
        uint64_t mChangeCount = 0;
        // The progress of the copy it sent (AccountProgress::fingerprintOf): once taken, the base
        // of the copy held here.
        std::string mProgressSent;
        // An upload's name, recorded in the account file before it left (see kUploadIdHeader).
        std::string mUploadId;
    };

    static constexpr char const* kSaveFileName = "QuelmAccountData.vyml";
    static constexpr char const* kEmailItem = "VeyrithAccountEmailId";
    static constexpr char const* kPasswordItem = "VeyrithAccountPasswordId";
    static constexpr char const* kDeviceTokenItem = "VeyrithAccountDeviceTokenId";
    // The header that carries the device token on every account request.
    static constexpr char const* kDeviceTokenHeader = ResourceCredentials::kDeviceTokenHeader;
    // The header in which the service tells the revision of the account a reply is about; an
    // upload names the revision its copy was based on in its field "account_revision".
    static constexpr char const* kAccountRevisionHeader = "X-Quelm-Account-Revision";
    // The header in which a refusal of an upload (409) names the upload that made the revision
    // held. Each upload is named in its field "upload_id", and the names of the uploads that may
    // have made a revision (see UploadFates) are kept in the account file before they leave: a
    // refusal naming one of them tells of a copy this installation sent itself (its reply lost to
    // a quit, a crash or a cut connection), which this copy went on from.
    static constexpr char const* kUploadIdHeader = "X-Quelm-Upload-Id";
    // How long a quit waits, at most, for the replies of the uploads in flight (seconds).
    static constexpr double kQuitUploadPatience = 5.0;
    // The device status of an installation whose account the service holds and whose token it
    // takes (or which sent none).
    static constexpr int kDeviceHasAccountStatus = 4;
    // The device status of an installation whose device token the service no longer takes.
    static constexpr int kDeviceTokenRevokedStatus = 5;
    // The device status of an installation whose account moved to another one since.
    static constexpr int kDeviceFormerlyHadAccountStatus = 2;

    static void Initialize();
    static AccountRepository* Instance();
    static void Shutdown();
    ~AccountRepository();

    bool doesLocalAccountExist() const;
    // Null when none. The account stays alive until the repository goes, even when a download
    // or a creation replaces it, so a running game's statistics record stays valid.
    PlayerAccount* getLocalAccount() const;
    // The repository's local account; null without a repository or without an account.
    static PlayerAccount* localAccountIfAny();

    // Every change of the account counts: an upload's acceptance marks the service's copy as
    // current only when nothing changed since the upload copied the account.
    // Every writer counts its change after making it, and an upload reads the count before it
    // copies the account: a change the upload's count covers is in its copy. The character's
    // record counts its changes under its own lock.
    void setRemoteAccountNotUptodate();
    // A change of the account outside the character's record (when it was last played, its
    // class, a reset asked for), made and counted as one step against an upload's or the
    // file's copy: a copy holds both or neither.
    void changeAccount(std::function<void()> const& change);
    bool isRemoteAccountUptodateNow() const;
    // Whether, as far as this installation knows, the service holds its copy of the account as it
    // is: up to date, nothing to meet or choose, the credentials still taken and the revision the
    // service last told (see checkServiceCopy) the one this copy is in step with.
    bool isServiceHoldingThisCopy() const;
    // Asks the service which revision it holds (the device status with the device token); the
    // answer feeds isServiceHoldingThisCopy, and a token it no longer takes (revoked by a new
    // password, or the account moved to another installation) is a refusal of the stored
    // credentials (see setPasswordNeededHandler). The delegates are told when it is in.
    void checkServiceCopy(onOCDelegate const& success, onOCDelegate const& failure);
    // Serves this thread's run loop until no upload is in flight or `seconds` of real time have
    // gone (a quit: the reply of the upload made on the way out is applied when it comes in time).
    // True when none is left.
    bool awaitUploads(double seconds);
    // Uploads started (or about to start on the main thread) and not yet answered.
    int uploadsInFlight() const;
    // The uploads kept because they may have made a revision the service holds (leaving or of
    // unknown fate).
    size_t uploadsKept() const;
    // The service accepted the current account (the upload's reply).
    void onRemoteAccountUploaded();

    // The service's revision of the account that the local copy was last in step with (0 when
    // not known: the account file predates revisions, or the service named none).
    int64_t remoteRevision() const { return mRemoteRevision.load(); }

    // Two copies of the account met at a download and both went on since they were last in step
    // (see AccountCopies): the local one stays until the player chooses; the service's waits here.
    bool hasCopiesToChoose() const;
    // The service's copy that waits for the choice (null when none).
    onPointer<PlayerAccount> serviceCopyToChoose() const;
    // The player's choice. The copy not chosen is written to a file of its own in the data folder
    // first; when that fails nothing changes and the answer is false. Keeping the local copy
    // uploads it as the successor of the service's.
    bool keepServiceCopy();
    bool keepLocalCopy();
    // The service refused an upload as based on an older copy than its own (409), or a choice
    // between two copies was left open: the next launch downloads the service's copy to meet it.
    bool hasServiceCopyToMeet() const { return mServiceCopyToMeet.load(); }

    onRetainedPtr<NSString> getLocalEmail() const;
    onRetainedPtr<NSString> getLocalUserPassword() const;
    onRetainedPtr<NSString> getLocalDeviceToken() const;
    bool hasLocalEmail() const;
    bool hasLocalEmailAndPassword() const;
    // E-mail and password, or this installation's device token (which the service takes as the
    // account's credentials from this device).
    bool hasLocalCredentials() const;
    bool isAccountFullySetup() const;
    // False when no keyring answered: the password then lasts for this run only, the e-mail and
    // the device token are kept in private files.
    static bool isKeychainAvailable() { return KeychainEntryWrapper::isKeychainAvailable(); }

    void saveLocalEmail(onRetainedPtr<NSString> const& email);
    // Keeps the token the service issued to this installation (the empty string forgets it).
    void saveLocalDeviceToken(onRetainedPtr<NSString> const& token);
    void saveLocalEmailAndPassword(onRetainedPtr<NSString> const& email, onRetainedPtr<NSString> const& password);

    // Writes and commits the account file now, then uploads the account (or the pending reset).
    void saveAccountData();
    void saveAccountData(onOCDelegate const& success, onOCDelegate const& failure);
    // Writes and commits the account file only; false when it was not written.
    bool writeAccountFile();

    void onSaveAccountData(ISerializer* serializer);
    void onLoadAccountData(ISerializer* serializer);
    // The account file's layout, as onLoadAccountData reads it: `account` (none when null), whether
    // the service holds it as it is, the service revision it is based on (0: none known), whether
    // the service's copy is to be met at the next launch and the progress of the copy it is based
    // on (AccountProgress::fingerprintOf; empty: not known).
    // `uptodate` is asked once the account is written.
    static void writeAccountFileLayout(ISerializer* serializer, PlayerAccount* account,
                                       std::function<bool()> const& uptodate, int64_t revision, bool toMeet,
                                       std::string const& baseProgress = {});

    // Installs an account made on this device without the service (the character kept before
    // accounts existed, or the account made when a game mode first opens while the first-launch
    // screens are missing).
    void adoptLocalAccount(onPointer<PlayerAccount> account);

    // The account requests: the result comes through the delegates (see the source).
    void checkAccountForDeviceOnServer(onOCDelegate const& success, onOCDelegate const& failure);
    void getAccountFromServerForDevice(onOCDelegate const& success, onOCDelegate const& failure);
    void getPasswordProtectedAccountFromServerForDevice(onRetainedPtr<NSString> const& email,
                                                        onRetainedPtr<NSString> const& password,
                                                        onOCDelegate const& success, onOCDelegate const& failure);
    void createRemoteAccountThenCreateLocalAccount(onRetainedPtr<NSString> const& email,
                                                   onRetainedPtr<NSString> const& password,
                                                   onRetainedPtr<NSString> const& passwordConfirmation, int classId,
                                                   onRetainedPtr<NSString> const& characterName,
                                                   onOCDelegate const& success, onOCDelegate const& failure);
    void setEmailPasswordOnServer(onRetainedPtr<NSString> const& email, onRetainedPtr<NSString> const& password,
                                  onRetainedPtr<NSString> const& passwordConfirmation, onOCDelegate const& success,
                                  onOCDelegate const& failure);
    void setCharacterNameAndClassification(onRetainedPtr<NSString> const& characterName, int classId,
                                           onOCDelegate const& success, onOCDelegate const& failure);
    // Mails the account of this device a link for a new password. A failure carries the
    // service's HTTP status when it answered; kMailNotSetUpStatus means it sends no mail.
    void forgotPasswordForDevice(onOCDelegate const& success, onOCDelegate const& failure);
    // The same for the account with this e-mail address, from any installation (the service
    // answers alike whether or not one has it); an empty e-mail asks for this device's account.
    void forgotPasswordForEmail(onRetainedPtr<NSString> const& email, onOCDelegate const& success,
                                onOCDelegate const& failure);
    static constexpr int kMailNotSetUpStatus = 501;
    void resetRemoteAccountInventories(onOCDelegate const& success, onOCDelegate const& failure);
    void saveLocalCharacterToServerForDevice(onOCDelegate const& success, onOCDelegate const& failure);
    void getRelationshipStatusForCharacter(onOCDelegate const& success, onOCDelegate const& failure,
                                           onResourcePtr<CharacterSummary> character);

    void onFinishedDownloading(HttpServiceRequestContainer* container) override;
    void onFailedDownloading(HttpServiceRequestContainer* container) override;

    HttpService& getHttpService() { return *mHttpService; }

    // Whether the service refused an upload because the account is now this installation's no
    // more (signed in on another computer with the password): the password brings it back.
    bool isAccountUsedElsewhere() const { return mUsedElsewhere.load(); }
    // Whether the service refused this installation's stored credentials (a device token revoked
    // by a new password, or a password changed elsewhere) since they were last stored: the
    // password must be entered again.
    bool isPasswordNeeded() const { return mPasswordNeeded.load(); }
    // Told once, on the main thread, when a request sent with the stored credentials is refused
    // (401): the first refusal after credentials were stored, never again until new ones are.
    void setPasswordNeededHandler(std::function<void()> handler);
    // Told on the main thread for each copy of the account set aside in a file without the player
    // choosing (the text says which and where), once a run, until the player has seen it: the
    // notice waits, marked beside the kept copy (see AccountCopies::untoldCopies), until
    // copyKeptNoticeSeen, so a quit or a crash before then tells it again at the next launch. Told
    // as soon as a handler is set when it came before.
    void setCopyKeptHandler(std::function<void(std::string const&)> handler);
    // The player saw the notice with this text and pressed "OK": it is never told again.
    void copyKeptNoticeSeen(std::string const& text);
    // The notices not yet seen, oldest first.
    std::vector<std::string> copyKeptNoticesPending() const;
    // How many notices not yet seen the account file keeps (a few at most are ever waiting).
    static constexpr size_t kCopyKeptNoticesKept = 8;
    // Seam for tests: run by an upload right after it copied the account, before it is sent.
    void setUploadCopiedHook(std::function<void()> hook)
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        mUploadCopiedHook = std::move(hook);
    }
    // Has the handler ask for the password now, at the player's own request (the profile's sync
    // refused); false when no handler is set.
    bool askForPassword();
    // Shows the choice between two copies of the account over the game, at the player's own
    // request (the profile's sync met a copy that went on elsewhere); false when no handler is set.
    void setCopiesToChooseHandler(std::function<void()> handler);
    bool askToChooseCopies();

private:
    AccountRepository();

    void replaceLocalAccount(onPointer<PlayerAccount> account);
    // The local copy is based on the service's copy at `revision`, whose progress is `progress`
    // (AccountProgress::fingerprintOf; empty: not known) (lock held).
    void setBase(int64_t revision, std::string progress);
    // A downloaded account meets the local one (lock held): it replaces it, leaves it in place
    // (to be uploaded, or waiting for the player's choice), or, when a copy that would be given up
    // without a choice could not be kept in a file, nothing changes.
    enum class MeetResult { Replaced, Kept, KeptToUpload, NotMet };
    MeetResult meetServiceCopy(onPointer<PlayerAccount> downloaded, int64_t revision);
    // The revision a reply of the service names (0 when none).
    static int64_t revisionOf(HttpServiceRequestContainer const& container);
    bool writeAccountFileLocked();
    void startRequest(std::string const& path, std::string const& method, HttpRequest::Body const& body,
                      onRetainedPtr<NSString> const& email, onRetainedPtr<NSString> const& password,
                      onPointer<HttpRequestData> data);
    void migrateLegacyLocalAccountIfAny();
    // A request sent with the stored credentials was refused: they are forgotten (the e-mail
    // stays, to be filled in) and the handler is told, the first time only.
    void onStoredCredentialsRefused(bool usedElsewhere = false);
    // Keeps the notice of the copy kept in `path` (whose mark on disk keeps it until the player
    // has seen it) and tells the copy-kept handler when one is set.
    void tellCopyKept(std::string text, std::string path);
    // The notices of the copies kept whose marks say they wait to be seen (at the launch).
    void raiseUntoldCopyNotices();
    // The notices not yet seen that an account file from before the marks holds (lock held).
    void serializeCopyKeptNotices(ISerializer* serializer);
    // Whether the credentials a request went with are still the stored ones.
    bool stillStored(HttpRequestData const& data) const;
    // The remote up-to-date flag, kept as two counts (see setRemoteAccountNotUptodate).
    void setUptodate(bool uptodate);
    void markUploaded(uint64_t changeCount);
    // Names an upload about to leave and records the name in the account file (lock held); nullopt
    // when the file could not be written (the upload must not leave).
    std::optional<std::string> noteUploadLeaving();
    // What became of an upload that failed: refused when it never left or was refused before
    // anything was applied (a redirect or a 4xx), unknown otherwise (a 5xx, no reply read).
    static UploadFate fateOfFailure(HttpServiceRequestContainer const& container);
    // A refusal (409) that names one of this installation's own uploads: the base moves on to the
    // revision held; true when the copy is then to be uploaded again (lock held).
    bool refusalNamesOwnUpload(HttpServiceRequestContainer const& container, int64_t held);
    void startUpload(std::string const& body, onPointer<HttpRequestData> data);

    mutable std::recursive_mutex mLock;
    std::unique_ptr<HttpService> mHttpService;
    onPointer<PlayerAccount> mLocalAccount;
    // mLocalAccount's object, for readers that must not wait for the lock.
    std::atomic<PlayerAccount*> mLocalAccountPointer{nullptr};
    // Accounts replaced during the run: kept so references into them stay valid.
    std::vector<onPointer<PlayerAccount>> mRetiredAccounts;
    onPointer<TransactionalSaveFile> mSaveFile;
    // Changes of the account, and the change count of the last copy the service holds: up to date
    // while they are equal.
    std::atomic<uint64_t> mChangeCount{1};
    std::atomic<uint64_t> mUploadedCount{0};
    std::atomic<int64_t> mRemoteRevision{0};
    // The progress of the service's copy at mRemoteRevision, as far as it is known (see setBase):
    // whether the local copy was played since is told by it.
    std::string mBaseProgress;
    std::atomic<bool> mServiceCopyToMeet{false};
    // The uploads that may have made a revision the service holds, and those in flight (the
    // former kept in the account file).
    UploadFates mUploads;
    // The service told a revision newer than this copy's base, or that it no longer takes this
    // installation's token (see checkServiceCopy); cleared when an upload or a download is applied.
    std::atomic<bool> mServiceCopyDiffers{false};
    // The newest revision the service named in refusing an upload during this run (0: none).
    int64_t mNewestRefusingRevision = 0;
    onPointer<PlayerAccount> mServiceCopy;
    int64_t mServiceCopyRevision = 0;
    std::unique_ptr<KeychainEntryWrapper> mEmailItem;
    std::unique_ptr<KeychainEntryWrapper> mPasswordItem;
    std::unique_ptr<KeychainEntryWrapper> mDeviceTokenItem;
    std::atomic<bool> mPasswordNeeded{false};
    std::atomic<bool> mUsedElsewhere{false};
    std::function<void()> mPasswordNeededHandler;
    std::function<void()> mCopiesToChooseHandler;
    std::function<void(std::string const&)> mCopyKeptHandler;
    struct CopyKeptNoticePending
    {
        std::string text;
        // The kept copy's file, whose mark keeps the notice; empty for a notice the account file
        // keeps (written before the marks).
        std::string path;
        bool toldThisRun = false;
    };
    std::vector<CopyKeptNoticePending> mCopyKeptNotices;
    std::function<void()> mUploadCopiedHook;
};
