#pragma once
// STAND-IN: replaced by the help pages.
// The help tree, empty until createHelpScreens() builds it. (Minimal form until the help pages
// exist: the tips the loading screen draws from, one per game mode at most.)

#include <memory>
#include <string>
#include <vector>

class HelpScreen
{
public:
    std::string name;
    std::string imageFileName;
    std::string text;
    // 0 for all modes, otherwise the game mode it belongs to.
    int gameMode = 0;
};

class HelpRepository
{
public:
    static void Initialize();
    static HelpRepository* Instance();
    static void Shutdown();

    void addHelpScreen(HelpScreen screen) { mScreens.push_back(std::make_unique<HelpScreen>(std::move(screen))); }
    // A random tip of the mode (or of all modes), or null when there is none; the repository
    // keeps it.
    HelpScreen const* getRandomHelpScreen(int gameMode) const;
    size_t size() const { return mScreens.size(); }

private:
    std::vector<std::unique_ptr<HelpScreen>> mScreens;
    static HelpRepository* s_UniqueInstance;
};

// Builds the help pages into the repository (once, when the game launches).
void createHelpScreens();
