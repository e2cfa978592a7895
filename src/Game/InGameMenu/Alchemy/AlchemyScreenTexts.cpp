/*
 * Looks up pictures in the skill and magicbook repositories and follows a turn policy to its
 * magicbook. A missing repository or link yields an empty string or null pointer, so callers need
 * no checks of their own.
 */
#include "Game/InGameMenu/Alchemy/AlchemyScreenTexts.h"

#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"
#include "Game/ItemCatalogues.h"
#include "Game/Magicbook.h"

namespace AlchemyScreenTexts {

std::string defaultSkillPicture()
{
    SkillRepository* skills = SkillRepository::Instance();
    return skills ? skills->getDefaultSkillIconFilename_100x75().str() : std::string();
}

std::string magicbookNotSolvedIcon()
{
    MagicbookRepository* books = MagicbookRepository::Instance();
    return books ? books->getGenericMagicbookIconFilenameNotSolved_20x20().str() : std::string();
}

onPointer<Magicbook const> magicbookOf(onPointer<AlchemyGameTurnPolicy> const& policy)
{
    // Null passes down the chain: no policy gives no history, and no history gives no book.
    onPointer<MagicbookWithHistory const> history = policy ? policy->getMagicbookInformation() : nullptr;
    return history ? history->getMagicbook() : nullptr;
}

std::string magicbookName(onPointer<AlchemyGameTurnPolicy> const& policy)
{
    onPointer<Magicbook const> book = magicbookOf(policy);
    // The name is tested apart from the book, since a book without a name must also give "".
    return book && book->getName() ? book->getName().str() : std::string();
}

} // namespace AlchemyScreenTexts
