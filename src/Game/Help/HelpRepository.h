#pragma once
// Every help entry in one list, in the order added: the tree the help pages browse and the tips
// the loading screen draws from. Filled once per launch by createHelpScreens(); main thread only.

#include "Game/Help/HelpItem.h"

#include <vector>

class HelpRepository
{
public:
    static void Initialize();
    static HelpRepository* Instance();
    static void Shutdown();

    void addHelpItem(HelpItem* item);
    // The categories and screens whose parent is `parent` (by identity), in list order; with
    // null, the top-level categories.
    std::vector<ns::Ref<HelpItem>> getHelpItems(HelpCategory const* parent) const;
    // A screen of the mode or of every mode, picked with the C library's rand() (which the
    // program seeds once at start-up); null when there is none. The repository keeps it.
    HelpScreen* getRandomHelpScreen(int gameMode) const;
    // The same pick for a given draw of rand(): candidate number draw % count, in list order.
    HelpScreen* getHelpScreenForDraw(int gameMode, int draw) const;
    size_t size() const { return mItems.size(); }

private:
    std::vector<ns::Ref<HelpItem>> mItems;
    static HelpRepository* s_UniqueInstance;
};

// Builds the help tree into the repository (once, when the game launches).
void createHelpScreens();
