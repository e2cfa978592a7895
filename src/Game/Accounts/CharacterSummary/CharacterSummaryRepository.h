#pragma once
// The web-service client of character summaries: one summary by id, this device's summary,
// the signed-in player's friends and incoming friend requests, a name search, and adding and
// removing a friend. The local player's own summary never causes a request: it is built from
// the local account whenever it is asked for.
//
// A request that names another object by a number sends only a server id: a handle whose id is
// local or invalid ends in the failure delegate at once, so it never names another player's
// object on the server.

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Kernel/Resource/IResourceRepository.h"

#include <string>

class CharacterSummaryRepository : public IResourceRepository
{
public:
    static void Initialize();
    static CharacterSummaryRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    ~CharacterSummaryRepository() override;

    // The local summary when the handle has its id (the caller's handle is replaced by it),
    // else memory cache, disk cache, then GET characters/<id>.xml.
    void loadCharacterSummary(onResourcePtr<CharacterSummary>& character, onOCDelegate const& success,
                              onOCDelegate const& failure);
    // The local summary once the account has a server id, else
    // GET characters/<device identifier>/show_via_device_identifier.xml (identifier escaped).
    void loadCharacterSummaryForThisDevice(onOCDelegate const& success, onOCDelegate const& failure);
    // GET characters/friends.xml and characters/incoming_friends.xml: the signed-in player's,
    // known from the credentials; the handle is not sent.
    void loadFriends(onResourcePtr<CharacterSummary> const& character, onOCDelegate const& success,
                     onOCDelegate const& failure, int page, int perPage);
    void loadIncomingFriends(onResourcePtr<CharacterSummary> const& character, onOCDelegate const& success,
                             onOCDelegate const& failure, int page, int perPage);
    // GET characters.xml with "query" first.
    void search(std::string const& query, onOCDelegate const& success, onOCDelegate const& failure, int page,
                int perPage);
    // POST characters/<id>/add_friend.xml; POST characters/<id>/remove_friend.xml?_method=delete.
    // Success comes with nothing.
    void addFriend(onResourcePtr<CharacterSummary> const& character, onOCDelegate const& success,
                   onOCDelegate const& failure);
    void removeFriend(onResourcePtr<CharacterSummary> const& character, onOCDelegate const& success,
                      onOCDelegate const& failure);

    // The path segment of a device identifier: every byte outside letters, digits, "-", "_",
    // "." and "~" percent-encoded.
    static std::string escapeDeviceIdentifier(std::string const& identifier);

    // The reply to this device's look-up keeps the e-mail of the account it names.
    void onFinishedDownloading(HttpServiceRequestContainer* container) override;
    // A refusal of this device's look-up (an HTTP status: no credentials the service takes)
    // reaches the failure delegate as an AccountReplyNumber holding the status; no answer at
    // all as nil, like every other failure.
    void onFailedDownloading(HttpServiceRequestContainer* container) override;

    static char const* const kThisDeviceAction;

private:
    CharacterSummaryRepository();

    static CharacterSummaryRepository* s_UniqueInstance;
};
