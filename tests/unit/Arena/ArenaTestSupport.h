#pragma once
// The world the arena cards and pages are checked in: the community records' world, the four
// repositories against a loopback test service (which answers nothing it is not told to, so a
// record not put in memory fails to load), and records read from reply XML into the memory
// cache, so a card's loads answer inside the call that asks.

#include "unit/Community/CommunityTestSupport.h"
#include "unit/Web/WebTestSupport.h"

#include "Config/Config.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "support/testservice/TestService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace arenatest {

class ArenaWorld
{
public:
    ArenaWorld()
    {
        service.start();
        setenv("QUELM_SERVICE_URL", service.baseUrl().c_str(), 1);
        Config::Initialize();
        CharacterSummaryRepository::Initialize();
        ArenaGhostRepository::Initialize();
        WallCommentRepository::Initialize();
        ArenaDuelResultRepository::Initialize();
    }
    ~ArenaWorld()
    {
        ArenaDuelResultRepository::Shutdown();
        WallCommentRepository::Shutdown();
        ArenaGhostRepository::Shutdown();
        CharacterSummaryRepository::Shutdown();
        Config::Shutdown();
        ResourceCredentials::clear();
        unsetenv("QUELM_SERVICE_URL");
    }
    ArenaWorld(ArenaWorld const&) = delete;
    ArenaWorld& operator=(ArenaWorld const&) = delete;

    // Reads the record and puts it in the memory cache; answers its handle.
    template <typename T> onResourcePtr<T> cached(std::string const& xml, char const* element)
    {
        onPointer<T> record = communitytest::readXml<T>(xml, element);
        unsafeCacheResource(onPointer<IResource>(record.get()));
        return onResourcePtr<T>(record);
    }

    onResourcePtr<CharacterSummary> character(unsigned int id, std::string const& name, int classification = 0)
    {
        return cached<CharacterSummary>("<character><id>" + std::to_string(id) + "</id><name>" + name +
                                            "</name><classification>" + std::to_string(classification) +
                                            "</classification></character>",
                                        "character");
    }
    onResourcePtr<ArenaGhost> ghost(unsigned int id, unsigned int owner, std::string const& ownerName,
                                    std::string const& tools = "")
    {
        return cached<ArenaGhost>("<ghost><id>" + std::to_string(id) + "</id><character_name>" + ownerName +
                                      "</character_name>" + tools + "<character><id>" + std::to_string(owner) +
                                      "</id></character></ghost>",
                                  "ghost");
    }
    onResourcePtr<ArenaDuelResult> duel(unsigned int id, unsigned int ghost, std::string const& ghostName,
                                        unsigned int challenger, std::string const& challengerName, bool challengerWon,
                                        std::string const& challengerScore, std::string const& ghostScore,
                                        std::string const& tools = "")
    {
        return cached<ArenaDuelResult>("<duel_result><id>" + std::to_string(id) + "</id><ghost_name>" + ghostName +
                                           "</ghost_name><ghost><id>" + std::to_string(ghost) +
                                           "</id></ghost><character_name>" + challengerName +
                                           "</character_name><character><id>" + std::to_string(challenger) +
                                           "</id></character><did_challenger_win>" + (challengerWon ? "1" : "0") +
                                           "</did_challenger_win><final_challenger_score>" + challengerScore +
                                           "</final_challenger_score><final_ghost_score>" + ghostScore +
                                           "</final_ghost_score>" + tools + "</duel_result>",
                                       "duel_result");
    }

    communitytest::CommunityWorld community;
    quelm::testing::TestService service;
};

// Whole points of a label of this font wrapped at `width`, as the cards measure their labels.
inline int textHeight(std::string const& text, ui::Font const& font, int width)
{
    return static_cast<int>(
        UILiteLabel::createWithMaxWidth(width, {0, 0}, text, font, ui::Color::whiteColor())->frame().height());
}

} // namespace arenatest
