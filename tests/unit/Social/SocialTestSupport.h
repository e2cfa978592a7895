#pragma once
// The world the social pages' rows live in, for tests: the community world (temporary home,
// caches, id issuer, accounts) with the character summary and wall comment repositories, and
// other players' summaries put straight into the memory cache under a server id.

#include "unit/Community/CommunityTestSupport.h"

#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/Ticker/Ticker.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Kernel/Resource/ResourceCache.h"

#include <string>

namespace socialtest {

class SocialWorld : public communitytest::CommunityWorld
{
public:
    SocialWorld()
    {
        CharacterSummaryRepository::Initialize();
        WallCommentRepository::Initialize();
        ArenaGhostRepository::Initialize();
        ArenaDuelResultRepository::Initialize();
        NewsItemRepository::Initialize();
        Ticker::Initialize();
    }
    ~SocialWorld()
    {
        Ticker::Shutdown();
        NewsItemRepository::Shutdown();
        ArenaDuelResultRepository::Shutdown();
        ArenaGhostRepository::Shutdown();
        WallCommentRepository::Shutdown();
        CharacterSummaryRepository::Shutdown();
    }

    // A record of type T read from XML and put into the memory cache; the handle of its id.
    template <typename T> static onResourcePtr<T> cached(std::string const& xml, char const* element)
    {
        onPointer<T> record = communitytest::readXml<T>(xml, element);
        ResourceCache::Instance()->unsafeCacheNakedPointer(onPointer<IResource>(record.get()));
        return onResourcePtr<T>(record->getId());
    }

    // Another player's summary with this server id, name and displayed level, in the memory cache.
    static onResourcePtr<CharacterSummary> cachedSummary(int remoteId, std::string const& name, unsigned level)
    {
        std::string const xml = "<character><id>" + std::to_string(remoteId) + "</id><name>" + name +
                                "</name><num_challenges_completed>" + std::to_string(level) +
                                "</num_challenges_completed><classification>-1</classification></character>";
        onPointer<CharacterSummary> summary = communitytest::readXml<CharacterSummary>(xml, "character");
        ResourceCache::Instance()->unsafeCacheNakedPointer(onPointer<IResource>(summary.get()));
        return onResourcePtr<CharacterSummary>(summary->getId());
    }
};

} // namespace socialtest
