/*
 * Keeps the help entries in one ordered list behind a single shared instance. Initialize() puts an
 * empty repository in place, addHelpItem() appends to it, and both queries then scan the list from
 * the front, so the order of adding decides section order and tip numbering.
 */
#include "Game/Help/HelpRepository.h"

#include <cstdlib>

HelpRepository* HelpRepository::s_UniqueInstance = nullptr;

void HelpRepository::Initialize()
{
    // The old repository goes only after the new one exists. Pointers got earlier from Instance()
    // are dead from here on.
    HelpRepository* fresh = new HelpRepository;
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

HelpRepository* HelpRepository::Instance() { return s_UniqueInstance; }

void HelpRepository::Shutdown()
{
    delete s_UniqueInstance;
    // Without the null, a later Initialize() would delete the same object twice.
    s_UniqueInstance = nullptr;
}

void HelpRepository::addHelpItem(HelpItem* item)
{
    if (item)
        mItems.emplace_back(item);
}

std::vector<ns::Ref<HelpItem>> HelpRepository::getHelpItems(HelpCategory const* parent) const
{
    std::vector<ns::Ref<HelpItem>> children;
    for (ns::Ref<HelpItem> const& item : mItems)
        if (item->parentCategory() == parent)
            children.push_back(item);
    return children;
}

HelpScreen* HelpRepository::getRandomHelpScreen(int gameMode) const
{
    return getHelpScreenForDraw(gameMode, std::rand());
}

HelpScreen* HelpRepository::getHelpScreenForDraw(int gameMode, int draw) const
{
    std::vector<HelpScreen*> candidates;
    for (ns::Ref<HelpItem> const& item : mItems) {
        auto* screen = dynamic_cast<HelpScreen*>(item.get());
        if (screen && (screen->gameMode() == 0 || screen->gameMode() == gameMode))
            candidates.push_back(screen);
    }
    // Guards the modulo below against a count of zero.
    if (candidates.empty())
        return nullptr;
    // rand() never answers a negative number; a caller's draw might.
    unsigned const index = static_cast<unsigned>(draw) % candidates.size();
    // With 22 candidates, a draw of 25 gives index 3.
    return candidates[index];
}
