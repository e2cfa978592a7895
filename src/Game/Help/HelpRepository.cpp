// STAND-IN: replaced by the help pages.
#include "Game/Help/HelpRepository.h"

#include <cstdlib>

HelpRepository* HelpRepository::s_UniqueInstance = nullptr;

void HelpRepository::Initialize()
{
    HelpRepository* fresh = new HelpRepository;
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

HelpRepository* HelpRepository::Instance() { return s_UniqueInstance; }

void HelpRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

HelpScreen const* HelpRepository::getRandomHelpScreen(int gameMode) const
{
    std::vector<HelpScreen const*> matching;
    for (auto const& screen : mScreens)
        if (screen->gameMode == 0 || screen->gameMode == gameMode)
            matching.push_back(screen.get());
    if (matching.empty())
        return nullptr;
    return matching[size_t(std::rand()) % matching.size()];
}

void createHelpScreens()
{
    HelpRepository* repository = HelpRepository::Instance();
    if (!repository || repository->size() > 0)
        return;
    repository->addHelpScreen({"Tilt the World", "", "Blocks fall the way you tilt.", 0});
}
