// The account's conversation with the web service: one request per operation on the
// repository's own HTTP service, the reply applied to the account, the keychain and the save
// file by request kind, then one delegate called (see AccountRepository.h for the threads).
//
// Wire form (paths relative to the service's base address; bodies are flat
// application/x-www-form-urlencoded pairs, every text percent-escaped):
//   1  GET  accounts/{device}/device_id_exists_status            reply <obfuscated_node_name_one>
//   2  GET  accounts/{device}/init_account.xml                   reply <account>…</account>
//   5  POST accounts/{device}/update_account                     account_xml, account_revision, upload_id
//   6  POST accounts/{device}/reset_character
//   9  POST accounts/{device}/forgot
//   10 POST accounts/{device}/obfuscated_action_name_two         obfuscated_query_parameter_one/two/three
//                          (with the stored e-mail and password: only their holder changes them)
//   11 GET  characters/{id}/relationship_status                  reply <relationship_status>
//   12 POST characters/update_name?_method=put                   name; reply response.status
//   13 POST accounts.xml   device_identifier, character_classification_id, name, email, password;
//                          reply response.was_account_saved, character_id, the two status codes
//                          and response.device_token
// Credentials answer the service's Basic challenge only (never sent ahead of it, never in an
// address); the device token goes in the X-Quelm-Device-Token header of every account request.

#include "Game/Accounts/AccountProgress.h"
#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/DeviceIdentifier.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Host/Foundation/Format.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Kernel/IO/HttpQueryStringWriter.h"
#include "Kernel/Xml/XmlWriter.h"
#include "Platform/Email/EmailPrompter.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

using Reply = std::function<void()>;

// Characters (code points) of a UTF-8 text, as the length checks count them.
size_t characterCount(onRetainedPtr<NSString> const& text)
{
    size_t count = 0;
    for (unsigned char c : text.str())
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

bool nameLengthFits(onRetainedPtr<NSString> const& name)
{
    size_t const length = characterCount(name);
    return length >= 3 && length <= 15;
}

ns::Ref<ns::Object> text(std::string message) { return ns::make<AccountReplyText>(std::move(message)); }

ns::Ref<ns::Object> number(int value) { return ns::make<AccountReplyNumber>(value); }

// A delegate answered on a later pass of this thread's run loop: the caller has finished what
// it does after starting the request (a screen shows its loading overlay) before the answer.
void answerLater(onOCDelegate const& delegate, ns::Ref<ns::Object> result)
{
    ns::RunLoop::current().post([delegate, result] { delegate.invoke(result.get()); });
}

std::string devicePath(char const* format)
{
    onRetainedPtr<NSString> device = EmailPrompter::convertToValidParameter(PlayerAccount::getDeviceIdentifier());
    return ns::format(format, device.str().c_str());
}

std::vector<uint8_t> bodyOf(HttpQueryStringWriter& writer) { return writer.getQueryStringAsData(); }

} // namespace

void AccountRepository::startRequest(std::string const& path, std::string const& method, HttpRequest::Body const& body,
                                     onRetainedPtr<NSString> const& email, onRetainedPtr<NSString> const& password,
                                     onPointer<HttpRequestData> data)
{
    HttpRequest::HeaderFields headers;
    onRetainedPtr<NSString> token = getLocalDeviceToken();
    if (token && !token->empty()) {
        headers.emplace_back(kDeviceTokenHeader, *token);
        headers.emplace_back(ResourceCredentials::kDeviceIdentifierHeader, PlayerAccount::getDeviceIdentifier());
    }
    data->mCarriedCredentials = !headers.empty() || (email && !email->empty() && password && !password->empty());
    data->mSentPassword = password;
    data->mSentToken = token;
    mHttpService->startRequest(path, method, body, email, password, onPointer<IHttpRequestUserData>(data.get()),
                               std::nullopt, headers);
}

void AccountRepository::checkAccountForDeviceOnServer(onOCDelegate const& success, onOCDelegate const& failure)
{
    startRequest(devicePath("accounts/%s/device_id_exists_status"), "GET", std::nullopt, {}, {},
                 onPointer<HttpRequestData>(new HttpRequestData(success, failure, kDeviceStatus)));
}

void AccountRepository::getAccountFromServerForDevice(onOCDelegate const& success, onOCDelegate const& failure)
{
    getPasswordProtectedAccountFromServerForDevice({}, {}, success, failure);
}

void AccountRepository::getPasswordProtectedAccountFromServerForDevice(onRetainedPtr<NSString> const& email,
                                                                       onRetainedPtr<NSString> const& password,
                                                                       onOCDelegate const& success,
                                                                       onOCDelegate const& failure)
{
    startRequest(devicePath("accounts/%s/init_account.xml"), "GET", std::nullopt, email, password,
                 onPointer<HttpRequestData>(new HttpRequestData(success, failure, kDownloadAccount)));
}

void AccountRepository::createRemoteAccountThenCreateLocalAccount(onRetainedPtr<NSString> const& typedEmail,
                                                                  onRetainedPtr<NSString> const& password,
                                                                  onRetainedPtr<NSString> const& passwordConfirmation,
                                                                  int classId, onRetainedPtr<NSString> const& typedName,
                                                                  onOCDelegate const& success,
                                                                  onOCDelegate const& failure)
{
    // The e-mail and the name are cleaned; a password is never changed (it is escaped for
    // transport instead), so the one typed at log-in later matches.
    onRetainedPtr<NSString> const email = sanitizeStringForXML(typedEmail);
    onRetainedPtr<NSString> const name = sanitizeStringForXML(typedName);
    std::string message;
    if (classId == -1)
        message = nameLengthFits(name) ? "Please choose the male or female character."
                                       : "Please choose and name your character.  Character name must have between 3 "
                                         "and 15 characters.";
    else if (!nameLengthFits(name))
        message = "The character name must have between 3 and 15 characters.";
    if (characterCount(email) <= 4)
        message += " Email must be a valid email address.";
    if (characterCount(password) <= 5)
        message += " Password must be at least 6 characters.";
    if (password.str() != passwordConfirmation.str())
        message += " Password doesn't match Password Confirmation.";
    bool const accepted = classId != -1 && nameLengthFits(name) && characterCount(email) > 4 &&
                          characterCount(password) > 5 && password.str() == passwordConfirmation.str();
    if (!accepted) {
        success.invoke(text(message).get());
        return;
    }
    onPointer<HttpRequestData> data(new HttpRequestData(success, failure, kCreateAccount));
    data->mEmail = email;
    data->mPassword = password;
    data->mName = name;
    data->mClassId = classId;
    HttpQueryStringWriter writer;
    onRetainedPtr<NSString> device(PlayerAccount::getDeviceIdentifier());
    onRetainedPtr<NSString> sentName = name, sentEmail = email, sentPassword = password;
    writer.io("device_identifier", device);
    writer.io("character_classification_id", classId);
    writer.io("name", sentName);
    writer.io("email", sentEmail);
    writer.io("password", sentPassword);
    startRequest("accounts.xml", "POST", bodyOf(writer), {}, {}, data);
}

void AccountRepository::setEmailPasswordOnServer(onRetainedPtr<NSString> const& typedEmail,
                                                 onRetainedPtr<NSString> const& password,
                                                 onRetainedPtr<NSString> const& passwordConfirmation,
                                                 onOCDelegate const& success, onOCDelegate const& failure)
{
    onRetainedPtr<NSString> const email = sanitizeStringForXML(typedEmail);
    std::string message;
    if (characterCount(email) <= 4)
        message += "Email must be a valid email address.";
    if (characterCount(password) <= 5)
        message += " Password must be at least 6 characters.";
    if (password.str() != passwordConfirmation.str())
        message += " Password doesn't match Password Confirmation.";
    if (!message.empty()) {
        success.invoke(text(message).get());
        return;
    }
    onPointer<HttpRequestData> data(new HttpRequestData(success, failure, kSetEmailPassword));
    data->mEmail = email;
    data->mPassword = password;
    HttpQueryStringWriter writer;
    onRetainedPtr<NSString> one = email, two = password, three = email;
    writer.io("obfuscated_query_parameter_one", one);
    writer.io("obfuscated_query_parameter_two", two);
    writer.io("obfuscated_query_parameter_three", three);
    // The service changes them only for the holder of the current pair: the stored one answers
    // its challenge.
    startRequest(devicePath("accounts/%s/obfuscated_action_name_two"), "POST", bodyOf(writer), getLocalEmail(),
                 getLocalUserPassword(), data);
}

void AccountRepository::setCharacterNameAndClassification(onRetainedPtr<NSString> const& typedName, int classId,
                                                          onOCDelegate const& success, onOCDelegate const& failure)
{
    onRetainedPtr<NSString> const name = sanitizeStringForXML(typedName);
    char const* message = nullptr;
    if (classId == -1 && !nameLengthFits(name))
        message = "Please choose and name your character.  Character name must have between 3 and 15 characters.";
    else if (classId == -1)
        message = "Please choose the male or female character.";
    else if (!nameLengthFits(name))
        message = " The character name must have between 3 and 15 characters.";
    if (message) {
        success.invoke(text(message).get());
        return;
    }
    onPointer<HttpRequestData> data(new HttpRequestData(success, failure, kRenameCharacter));
    data->mName = name;
    data->mClassId = classId;
    HttpQueryStringWriter writer;
    onRetainedPtr<NSString> sentName = name;
    writer.io("name", sentName);
    startRequest("characters/update_name", "PUT", bodyOf(writer), getLocalEmail(), getLocalUserPassword(), data);
}

void AccountRepository::forgotPasswordForDevice(onOCDelegate const& success, onOCDelegate const& failure)
{
    startRequest(devicePath("accounts/%s/forgot"), "POST", std::nullopt, {}, {},
                 onPointer<HttpRequestData>(new HttpRequestData(success, failure, kForgotPassword)));
}

void AccountRepository::forgotPasswordForEmail(onRetainedPtr<NSString> const& email, onOCDelegate const& success,
                                               onOCDelegate const& failure)
{
    HttpRequest::Body body;
    if (email && !email->empty()) {
        HttpQueryStringWriter writer;
        onRetainedPtr<NSString> sent = email;
        writer.io("email", sent);
        body = bodyOf(writer);
    }
    startRequest(devicePath("accounts/%s/forgot"), "POST", body, {}, {},
                 onPointer<HttpRequestData>(new HttpRequestData(success, failure, kForgotPassword)));
}

void AccountRepository::resetRemoteAccountInventories(onOCDelegate const& success, onOCDelegate const& failure)
{
    onRetainedPtr<NSString> email, password;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        if (mLocalAccount && mLocalAccount->getCharacter())
            mLocalAccount->getCharacter()->validateAndChangeNameIfNecessary();
        email = mEmailItem->getData();
        password = mPasswordItem->getData();
        if (!email || email->empty() || !password || password->empty()) {
            // Nothing to send it with: the reset is done locally, and the caller still hears so.
            if (mLocalAccount)
                mLocalAccount->onResetCompleted();
            answerLater(success, {});
            return;
        }
    }
    startRequest(devicePath("accounts/%s/reset_character"), "POST", std::nullopt, email, password,
                 onPointer<HttpRequestData>(new HttpRequestData(success, failure, kResetCharacter)));
}

void AccountRepository::saveLocalCharacterToServerForDevice(onOCDelegate const& success, onOCDelegate const& failure)
{
    std::string document;
    int64_t basedOn = 0;
    onPointer<HttpRequestData> data(new HttpRequestData(success, failure, kUploadAccount));
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        if (!mLocalAccount) {
            answerLater(failure, {});
            return;
        }
        if (mLocalAccount->isAwaitingReset()) {
            resetRemoteAccountInventories(success, failure);
            return;
        }
        // Taken before the copy: every writer counts its change after making it, so a change
        // this count covers is in the copy; one counted later is not marked held by its reply.
        data->mChangeCount = mChangeCount.load();
        onPointer<XmlWriter> writer(new XmlWriter("account"));
        mLocalAccount->save(writer.get());
        document = writer->buildAndGetDocument();
        data->mProgressSent = AccountProgress::fingerprintOf(*mLocalAccount);
        if (mUploadCopiedHook)
            mUploadCopiedHook();
        basedOn = mRemoteRevision.load();
        data->mAccountSent = mLocalAccount.get();
        if (basedOn == 0 && mServiceCopyToMeet.load()) {
            // Without a revision the service takes the copy over its own, which waits to be met
            // (kept in no file yet, or the player's choice still open): nothing is sent until then.
            ns::logInfo("The account is not uploaded: the service's copy is to be met first");
            answerLater(failure, {});
            return;
        }
    }
    std::string body = "account_xml=" + EmailPrompter::convertToValidParameter(document).str();
    // The service refuses (409) a copy based on an older revision than it holds; a copy whose
    // base is not known goes without one and is taken as an older game's.
    if (basedOn > 0)
        body += "&account_revision=" + std::to_string(basedOn);
    std::optional<std::string> id;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        id = noteUploadLeaving();
    }
    if (!id) {
        answerLater(failure, {});
        return;
    }
    data->mUploadId = *id;
    body += "&upload_id=" + data->mUploadId;
    startUpload(body, data);
}

std::optional<std::string> AccountRepository::noteUploadLeaving()
{
    std::string id = DeviceIdentifier::makeRandomUuid();
    mUploads.leave(id);
    // Written before the upload leaves: a copy the service takes is known as this installation's
    // own even when the program ends before the reply. Unnoted, it would not be after a crash:
    // it does not leave.
    if (!writeAccountFileLocked()) {
        ns::logWarning("The account file could not note the upload leaving: it is not sent");
        mUploads.settle(id, UploadFate::Refused);
        return std::nullopt;
    }
    return id;
}

UploadFate AccountRepository::fateOfFailure(HttpServiceRequestContainer const& container)
{
    HttpRequest const* request = container.mRequest.get();
    if (!request || !request->mayHaveReachedService())
        return UploadFate::Refused;
    // The service refuses an upload (400, 401, 403, 404, 409, 413, 429...) before it writes
    // anything, and a gateway that answers a redirect or a 4xx itself never handed it on. A 5xx
    // tells nothing: a gateway's 502 or 504 may come after the service applied the upload, and so
    // may the service's own 500 or 503 (its storage lost during the commit). Nor does a success
    // whose reply could not be read.
    int const status = request->statusCode();
    return status >= 300 && status <= 499 ? UploadFate::Refused : UploadFate::Unknown;
}

int AccountRepository::uploadsInFlight() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mUploads.leavingCount();
}

size_t AccountRepository::uploadsKept() const
{
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mUploads.keptCount();
}

bool AccountRepository::refusalNamesOwnUpload(HttpServiceRequestContainer const& container, int64_t held)
{
    onRetainedPtr<NSString> const named =
        container.mRequest ? container.mRequest->responseHeaderField(kUploadIdHeader) : onRetainedPtr<NSString>();
    if (!named || named->empty() || held <= mRemoteRevision.load() || !mUploads.mayHaveMade(named.str()))
        return false;
    // The service holds a copy this installation sent, whose reply was never applied: the copy
    // held here went on from it, so it is the base of the next upload, and nothing is to be met.
    ns::logInfo("The service holds revision %lld from this installation's own upload: uploading again on it",
                static_cast<long long>(held));
    // What that copy held is not known here: until an upload is taken, any change counts as played.
    setBase(held, std::string());
    mUploads.heldBy(named.str());
    writeAccountFileLocked();
    return true;
}

void AccountRepository::startUpload(std::string const& body, onPointer<HttpRequestData> data)
{
    std::string const path = devicePath("accounts/%s/update_account");
    auto start = [this, path, body, data] {
        startRequest(path, "POST", std::vector<uint8_t>(body.begin(), body.end()), getLocalEmail(),
                     getLocalUserPassword(), data);
    };
    if (ns::isMainThread()) {
        start();
        return;
    }
    // Sent and answered on the main thread: the game thread stops at a focus loss and at a quit,
    // and a transfer of its own would stop with it, the reply of an upload the service took never
    // applied.
    AccountRepository* const self = this;
    ns::RunLoop::main().post([self, start] {
        if (Instance() == self)
            start();
    });
}

bool AccountRepository::awaitUploads(double seconds)
{
    return ns::RunLoop::current().runUntilDone([this] { return uploadsInFlight() == 0; }, seconds);
}

void AccountRepository::checkServiceCopy(onOCDelegate const& success, onOCDelegate const& failure)
{
    startRequest(devicePath("accounts/%s/device_id_exists_status"), "GET", std::nullopt, {}, {},
                 onPointer<HttpRequestData>(new HttpRequestData(success, failure, kServiceCopyCheck)));
}

void AccountRepository::getRelationshipStatusForCharacter(onOCDelegate const& success, onOCDelegate const& failure,
                                                          onResourcePtr<CharacterSummary> character)
{
    IResourceId const& id = character.getCurrentId();
    // Only a server id names the character on the server (a local number names someone else).
    if (!id.hasValidRemoteId()) {
        answerLater(failure, {});
        return;
    }
    startRequest(ns::format("characters/%u/relationship_status", id.getRemoteId()), "GET", std::nullopt,
                 getLocalEmail(), getLocalUserPassword(),
                 onPointer<HttpRequestData>(new HttpRequestData(success, failure, kRelationshipStatus)));
}

void AccountRepository::onFailedDownloading(HttpServiceRequestContainer* container)
{
    if (!container || !container->mUserData ||
        !container->mUserData->GetRTTI()->IsKindOf(&AccountRepository::HttpRequestData::s_RTTI))
        return;
    onPointer<IHttpRequestUserData> keep = container->mUserData;
    auto* data = static_cast<HttpRequestData*>(keep.get());
    // A refusal by the service (an HTTP status) is told apart from no answer at all, so a
    // screen never reports a network failure as a wrong password.
    int const status = container->mRequest ? container->mRequest->statusCode() : 0;
    int retryAfter = 0;
    if (container->mRequest)
        if (onRetainedPtr<NSString> header = container->mRequest->responseHeaderField("Retry-After"))
            retryAfter = std::clamp(AccountReplies::parseInt(header.str()).value_or(0), 0, 24 * 60 * 60);
    // The requests that go with the stored credentials: a 401 says the service no longer takes
    // them (a screen's own sign-in with a typed password is the screen's to report).
    bool const storedCredentialsRequest = data->mKind == kUploadAccount || data->mKind == kResetCharacter ||
                                          data->mKind == kRelationshipStatus || data->mKind == kRenameCharacter;
    if (data->mKind == kUploadAccount) {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        UploadFate const fate = fateOfFailure(*container);
        mUploads.settle(data->mUploadId, fate);
        // The account file named it as it left; one refused need not be read back as unknown.
        if (fate == UploadFate::Refused)
            writeAccountFileLocked();
    }
    // An upload based on an older copy than the service's: both copies stay as they are, and
    // this one is still to be handed over. When the revision the service holds is one this
    // installation is already in step with (its other upload was taken meanwhile), there is no
    // other copy to meet. One that names an upload of this installation's own moves on instead
    // (see refusalNamesOwnUpload).
    bool uploadAgain = false;
    if (data->mKind == kUploadAccount && status == 409) {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        int64_t const held = revisionOf(*container);
        if (refusalNamesOwnUpload(*container, held)) {
            uploadAgain = true;
        } else if (held == 0 || held > mRemoteRevision.load()) {
            mServiceCopyToMeet.store(true);
            mNewestRefusingRevision =
                held == 0 ? std::numeric_limits<int64_t>::max() : std::max(mNewestRefusingRevision, held);
            writeAccountFileLocked();
        }
    }
    if (uploadAgain) {
        // The caller hears of the upload made on the copy held, not of this refusal.
        saveLocalCharacterToServerForDevice(data->mSuccess, data->mFailure);
        return;
    }
    if (data->mKind == kServiceCopyCheck)
        mServiceCopyDiffers.store(true);
    // 401: the service no longer takes the credentials. 403 to a request on this device's own
    // account path: the credentials are the account's, but the account now belongs to another
    // installation (its password signed it in there). Either way the password brings it back.
    // A refusal of credentials replaced since it was sent (a password typed meanwhile) is not
    // one of the current ones.
    bool const devicePathRequest = data->mKind == kUploadAccount || data->mKind == kResetCharacter;
    bool const usedElsewhere = (status == 403 && devicePathRequest) ||
                               (status == 401 && container->mRequest &&
                                container->mRequest->responseHeaderField(ResourceCredentials::kAccountElsewhereHeader));
    if ((status == 401 || usedElsewhere) && storedCredentialsRequest && data->mCarriedCredentials && stillStored(*data))
        onStoredCredentialsRefused(usedElsewhere);
    data->mFailure.invoke(status > 0 ? ns::make<AccountReplyNumber>(status, retryAfter).get() : nullptr);
}

void AccountRepository::onFinishedDownloading(HttpServiceRequestContainer* container)
{
    if (!container || !container->mUserData ||
        !container->mUserData->GetRTTI()->IsKindOf(&AccountRepository::HttpRequestData::s_RTTI))
        return;
    onPointer<IHttpRequestUserData> keep = container->mUserData;
    auto* data = static_cast<HttpRequestData*>(keep.get());
    std::vector<uint8_t> const empty;
    std::vector<uint8_t> const& body = container->mRequest ? container->mRequest->data() : empty;
    // The service hands this installation a new device token on a download with e-mail and
    // password and whenever the account's credentials change: whatever the request, it is kept.
    if (container->mRequest && container->mRequest->mayCarrySecrets()) {
        onRetainedPtr<NSString> token = container->mRequest->responseHeaderField(kDeviceTokenHeader);
        if (token && AccountReplies::isDeviceToken(token.str()))
            saveLocalDeviceToken(token);
    }
    std::span<uint8_t const> const bytes(body.data(), body.size());
    onOCDelegate const success = data->mSuccess;
    onOCDelegate const failure = data->mFailure;
    // What to tell the caller, decided under the lock and said after it.
    ns::Ref<ns::Object> result;
    bool failed = false;
    bool storeCredentials = false;
    bool uploadAfter = false;
    enum class TokenRefused { No, Revoked, UsedElsewhere } tokenRefused = TokenRefused::No;
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        switch (data->mKind) {
        case kDeviceStatus: {
            std::optional<int> status = AccountReplies::topLevelNumber(bytes, "obfuscated_node_name_one");
            if (!status) {
                failed = true;
                break;
            }
            result = number(*status);
            if (mLocalAccount)
                writeAccountFileLocked();
            break;
        }
        case kDownloadAccount: {
            onPointer<PlayerAccount> account = AccountReplies::parseAccount(bytes);
            if (!account) {
                failed = true;
                break;
            }
            // What the service holds has met this copy (a choice left open is told apart).
            mServiceCopyDiffers.store(false);
            MeetResult const met = meetServiceCopy(account, revisionOf(*container));
            if (met == MeetResult::NotMet) {
                failed = true;
                break;
            }
            uploadAfter = met == MeetResult::KeptToUpload;
            writeAccountFileLocked();
            break;
        }
        case kUploadAccount: {
            // Only what was sent is held by the service: progress made since, or another
            // account put in place, stays to be uploaded. The reply of a copy of an account
            // replaced since is applied to nothing: the upload stays known as one of this
            // installation's whose reply was never read.
            if (mLocalAccount.get() != data->mAccountSent) {
                mUploads.settle(data->mUploadId, UploadFate::Unknown);
                break;
            }
            mUploads.settle(data->mUploadId, UploadFate::Taken);
            mServiceCopyDiffers.store(false);
            bool const unchangedSince = mChangeCount.load() == data->mChangeCount;
            int64_t const revision = revisionOf(*container);
            // The service's copy is this one, unless changes were made since, a choice between
            // copies is open, or another upload was refused for a newer copy than this reply's.
            if (unchangedSince && !mServiceCopy && revision >= mNewestRefusingRevision) {
                mServiceCopyToMeet.store(false);
                mNewestRefusingRevision = 0;
            }
            // The copy held here went on from the one the service now holds. Kept before the
            // mark, which readers on other threads take as the sign that the reply was applied.
            if (revision > mRemoteRevision.load())
                setBase(revision, data->mProgressSent);
            markUploaded(data->mChangeCount);
            writeAccountFileLocked();
            break;
        }
        case kServiceCopyCheck: {
            // Another copy is held (a revision past this copy's base), or this installation's token
            // is no longer taken; an answer older than this copy's base tells nothing.
            std::optional<int> status = AccountReplies::topLevelNumber(bytes, "obfuscated_node_name_one");
            int64_t const held = revisionOf(*container);
            if (!status)
                failed = true;
            else if (*status != kDeviceHasAccountStatus || held > mRemoteRevision.load())
                mServiceCopyDiffers.store(true);
            else if (held == mRemoteRevision.load() && held > 0)
                mServiceCopyDiffers.store(false);
            // The token it went with is no longer taken: a new password revoked it, or the account
            // moved to another computer (this device is only its former one). As when a request is
            // refused, the password is asked for.
            if (status && (*status == kDeviceTokenRevokedStatus || *status == kDeviceFormerlyHadAccountStatus) &&
                !data->mSentToken.str().empty() && data->mSentToken.str() == mDeviceTokenItem->getData().str())
                tokenRefused =
                    *status == kDeviceFormerlyHadAccountStatus ? TokenRefused::UsedElsewhere : TokenRefused::Revoked;
            break;
        }
        case kResetCharacter:
            if (mLocalAccount)
                mLocalAccount->onResetCompleted();
            if (int64_t const revision = revisionOf(*container))
                setBase(revision, std::string());
            writeAccountFileLocked();
            break;
        case kForgotPassword:
            break;
        case kSetEmailPassword: {
            std::optional<int> status = AccountReplies::topLevelNumber(bytes, "obfuscated_node_name_one");
            if (!status) {
                failed = true;
            } else if (*status == 1) {
                // New credentials revoke the old token; this installation's new one was kept above.
                storeCredentials = true;
            } else {
                result = text(AccountReplies::setEmailPasswordStatusText(*status));
            }
            break;
        }
        case kRelationshipStatus: {
            std::optional<int> status = AccountReplies::topLevelNumber(bytes, "relationship_status");
            if (!status)
                failed = true;
            else
                result = number(*status);
            break;
        }
        case kRenameCharacter: {
            std::optional<int> status = AccountReplies::nestedNumber(bytes, "response.status");
            if (!status) {
                failed = true;
            } else if (*status == 1) {
                if (mLocalAccount && data->mName) {
                    if (auto character = mLocalAccount->getCharacter())
                        character->setCharacterName(data->mName);
                    mLocalAccount->changeCharacterClassification(data->mClassId);
                }
            } else {
                result = text(AccountReplies::renameStatusText(*status));
            }
            break;
        }
        case kCreateAccount: {
            std::optional<AccountReplies::CreateReply> reply = AccountReplies::parseCreateReply(bytes);
            if (!reply) {
                failed = true;
                break;
            }
            if (reply->wasAccountSaved != 1) {
                result =
                    ns::make<AccountReplyText>(AccountReplies::characterNameStatusText(reply->characterNameStatusCode) +
                                                   " " + AccountReplies::emailStatusText(reply->emailStatusCode),
                                               reply->emailStatusCode == AccountReplies::kEmailNotUnique);
                break;
            }
            onPointer<PlayerAccount> created(new PlayerAccount(static_cast<unsigned int>(data->mClassId), data->mName));
            // A character kept on this device before it had an account keeps its progress.
            if (mLocalAccount && !mLocalAccount->isRegistered()) {
                created->takeOverUnregisteredProgress(*mLocalAccount);
                setUptodate(false);
            }
            replaceLocalAccount(created);
            mLocalAccount->setCharacterSummaryByRemoteId(
                ResourceId<CharacterSummary>(static_cast<unsigned int>(reply->characterId), IResourceId::kRemote));
            // The service holds no copy of its progress yet.
            setBase(revisionOf(*container), std::string());
            if (reply->deviceToken.empty())
                ns::logWarning("The service created the account without a device token");
            else
                saveLocalDeviceToken(onRetainedPtr<NSString>(reply->deviceToken));
            storeCredentials = true;
            writeAccountFileLocked();
            break;
        }
        }
    }
    if (tokenRefused != TokenRefused::No)
        onStoredCredentialsRefused(tokenRefused == TokenRefused::UsedElsewhere);
    if (storeCredentials)
        saveLocalEmailAndPassword(data->mEmail, data->mPassword);
    if (uploadAfter)
        saveLocalCharacterToServerForDevice(onOCDelegate(), onOCDelegate());
    if (failed) {
        ns::logInfo("An account reply (kind %d) lacked what it must hold", static_cast<int>(data->mKind));
        failure.invoke(nullptr);
        return;
    }
    success.invoke(result.get());
}
