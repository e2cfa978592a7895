// The help tree of the game: four top-level categories, nine categories and thirty-one screens.
#include "Game/Help/HelpRepository.h"

namespace {

// Makes an entry and appends it to the repository in one call, so the order of calls in
// createHelpScreens() becomes the list order that the pages and the tip draw follow. It only
// borrows the repository and must not outlive it.
struct TreeBuilder
{
    HelpRepository& repository;

    // The returned pointer stays valid after the local Ref is gone because the repository's list
    // holds a Ref of its own. Rely on it only while that repository exists. Leaving out the parent
    // makes a top-level category.
    HelpCategory* category(char const* name, char const* icon, HelpCategory* parent = nullptr)
    {
        ns::Ref<HelpCategory> entry = ns::make<HelpCategory>(name, icon, parent);
        repository.addHelpItem(entry.get());
        return entry.get();
    }

    // The mode decides which draws a screen takes part in: 0 enters it in every draw, another
    // number only in draws for that same mode. Nothing is returned, since only categories can be
    // parents.
    void screen(char const* name, char const* icon, HelpCategory* parent, char const* picture, int mode,
                char const* text)
    {
        // The constructor takes the text before the picture, while this helper takes it last so
        // that the long strings close each call. Keep the two orders in mind when changing either.
        ns::Ref<HelpScreen> entry = ns::make<HelpScreen>(name, icon, parent, text, picture, mode);
        repository.addHelpItem(entry.get());
    }
};

} // namespace

// Needs HelpRepository::Initialize() first; without an instance it returns and builds nothing. A
// second call on the same repository would append the whole tree again, because addHelpItem() does
// not look for duplicates.
void createHelpScreens()
{
    HelpRepository* repository = HelpRepository::Instance();
    if (!repository)
        return;
    TreeBuilder b{*repository};

    // A category has to be made before its entries, which take its pointer as their parent. The
    // four made without a parent are what getHelpItems(nullptr) returns, in this order: Gameplay,
    // Game Modes, Map Locations, Weapons.
    HelpCategory* gameplay = b.category("Gameplay", "icon_skills.png");
    // All the Gameplay screens have mode 0 and come first, so they are candidates 0 to 10 of every
    // draw, whatever the game mode.
    b.screen("Slide Blocks", "icon_moves.png", gameplay, "help_slide_blocks.png", 0,
             "Slide blocks left or right. Make matches of 3 or more to destroy them.");
    b.screen("Pull Up", "icon_pull_up.png", gameplay, "help_pull_up.png", 0,
             // The desktop's two fingers: the right mouse button.
             "You can speed up the game by dragging up with the right mouse button to pull up blocks from the "
             "bottom.");
    b.screen("Rotate", "icon_rotate.png", gameplay, "help_rotate.png", 0,
             // The desktop tilts with keys and the wheel: the player has no phone to rotate.
             "Tilt the game (A and D keys, or the mouse wheel) to alter the game's gravity and switch the axis that "
             "the blocks are dragged along.");
    // A top-level category further down has the same name. The two do not mix, because children
    // are found by parent pointer and not by name.
    b.screen("Weapons", "tool_icon_strategist_L1.png", gameplay, "help_tools.png", 0,
             "Some places allow you to equip weapons which you can use to activate special abilities.");
    // Uses the same picture file as the screen before it, so replacing that file changes both
    // pages.
    b.screen("Obtaining Weapons", "tool_icon_strategist_L1.png", gameplay, "help_tools.png", 0,
             "Weapons can be obtained by completing purchased blueprints in the Smith.");
    b.screen("Using Weapons", "tool_icon_strategist_L1.png", gameplay, "help_tool_use.png", 0,
             "Double-click on a block to replace it with a weapon of your choice. ");
    b.screen("Mana Orb", "icon_mana_orb.png", gameplay, "help_iron_meter.png", 0,
             "The Summoning Circle contains the Mana Orb, which is filled by matching blocks of the Orb's color. When "
             "full, you can trigger it by matching 5 blocks at once.");
    // The text is about duels, but mode 0 lets it come up as a tip in any mode.
    b.screen("Stone Blocks", "icon_iron_block.png", gameplay, "help_iron_blocks.png", 0,
             "When the ghost triggers the Mana Orb during a duel, all blocks of the Orb's color are turned to Stone "
             "and cannot be moved or matched. Pop neighboring blocks to destroy them.");
    b.screen("Instapop", "icon_instapop.png", gameplay, "help_instapop.png", 0,
             "Click a glowing matched block to pop it immediately and clear its space.");
    b.screen("Chaining", "icon_chain.png", gameplay, "help_chain.png", 0,
             "Blocks will catch fire when those below them are about to pop. They will increase your chain multiplier "
             "if they form a match when they fall.");
    b.screen("Juggling", "icon_juggle.png", gameplay, "help_juggle.png", 0,
             "While you have a multiplier, make matches to keep it going. Blocks will take longer to pop to make this "
             "easier. You lose your multiplier when no more matches are in play.");

    // Holds no screens itself, only the five categories below, so its page lists categories and
    // the screens lie one level deeper.
    HelpCategory* modes = b.category("Game Modes", "icon_weapons.png");
    // Passing a parent keeps this category out of getHelpItems(nullptr); it is found through Game
    // Modes instead.
    HelpCategory* mine = b.category("Mine", "icon_crystals.png", modes);
    // Mode 3 adds this screen and the next to the twenty of mode 0, which makes 22 candidates for
    // a mode 3 draw. This one is number 11, the next 12, and Store follows as 13; a draw of 33
    // picks this one, as 33 % 22 = 11.
    b.screen("Objective", "icon_crystals.png", mine, "help_mine.png", 3,
             "In the Mine, collect resources and crystals to make new challenges available in the store. You leave "
             "the mine when your blocks reach the top of the screen.");
    b.screen("Screen", "icon_crystals.png", mine, "help_mining_hud.png", 3,
             "The top of the Mining screen shows you how many crystals and resources you've collected as well as your "
             "progress bar. Fill it to make new challenges available.");
    // The names "Objective" and "Screen" come back under each of the five mode categories. Only
    // the parent tells them apart on the pages, and only the mode number in the draw.
    HelpCategory* smith = b.category("Smith", "icon_blueprint.png", modes);
    b.screen("Objective", "icon_blueprint.png", smith, "help_smith.png", 4,
             "In the Smith, complete blueprints by collecting quotas of resources within the time alotted. Upon "
             "completion you will level up and be rewarded with a new weapon.");
    b.screen("Screen", "icon_blueprint.png", smith, "help_smithing_hud.png", 4,
             "The top of the Smithing screen shows you the time remaining and the resource quotas required to "
             "complete the challenge.");
    // The draw never looks at the category, so the number 5 on both Tower screens is what keeps
    // their texts out of other modes' tips. A screen moved to another mode's category needs its
    // number changed too.
    HelpCategory* tower = b.category("Tower", "icon_magicbook.png", modes);
    b.screen("Objective", "icon_magicbook.png", tower, "help_tower.png", 5,
             "In the Tower, complete magicbooks by solving puzzles within a certain number of moves. Upon completion "
             "you will level up and gain a permanent bonus to your resource collection rate.");
    b.screen("Screen", "icon_magicbook.png", tower, "help_tower_hud.png", 5,
             "The top of the Tower screen shows how many moves you have left to complete the challenge.");
    HelpCategory* summoning = b.category("Summoning Circle", "icon_accessories.png", modes);
    b.screen("Objective", "icon_accessories.png", summoning, "help_summon.png", 6,
             "In the Summoning Circle, complete a timed challenge to create a Ghost. Other players will then duel your "
             "Ghost in the Battlegrounds where it will repeat your moves.");
    b.screen("Screen", "icon_accessories.png", summoning, "help_summoning_hud.png", 6,
             "The top of the Summoning screen shows you the Hostility of your Ghost towards the challenging player, "
             "your Score, your Mana Orb, your remaining time, and your current multiplier.");
    // Mode 7 has three screens of its own instead of two, so its draws choose among 23 candidates
    // and a draw of 23 wraps round to number 0.
    HelpCategory* battlegrounds = b.category("Battlegrounds", "icon_weapons.png", modes);
    b.screen("Battlegrounds", "icon_weapons.png", battlegrounds, "help_arena.png", 7,
             "The Battlegrounds is where you challenge other players' ghosts in duels. You can browse Ghosts, or "
             "choose 'Instant Action' for an immediate challenge.");
    // Shares its picture with the "Screen" entry below; the two differ only in name and text.
    b.screen("Objective", "icon_weapons.png", battlegrounds, "help_duel_hud.png", 7,
             "To win a duel, you must be the first to fill your Gauge. The Ghost will try to defeat you using both "
             "weapons and its Mana Orb.");
    b.screen("Screen", "icon_weapons.png", battlegrounds, "help_duel_hud.png", 7,
             "The top of the Duel screen shows the Ghost's Mana Orb, your Gauge in red, and the Ghost's gauge in "
             "blue. The Mana Orb will light and pulse before the Ghost can trigger an attack.");

    // These screens have mode 0 but stand after the mode screens, so their candidate numbers
    // depend on the mode drawn for: Store is number 13 for modes 3 to 6 and 14 for mode 7.
    HelpCategory* places = b.category("Map Locations", "icon_map.png");
    b.screen("Store", "icon_disclosure_buy.png", places, "help_store.png", 0,
             "The Store is where you spend your resources and crystals collected in the mine. You can purchase new "
             "blueprints and magicbooks to level up your character.");
    b.screen("Records Hall", "icon_scroll.png", places, "help_records_hall.png", 0,
             "Visit the Records Hall to view leaderboards and statistics on yourself and other players.");
    b.screen("Tavern", "icon_tavern.png", places, "help_tavern.png", 0,
             "In the Tavern, meet and talk with other players via asynchronous chat.");

    // The last top-level category, and so the last of the root page's category sections. Its six
    // screens close the candidate list of every draw.
    HelpCategory* weapons = b.category("Weapons", "tool_icon_strategist_L1.png");
    b.screen("Alchemist", "tool_icon_alchemist_L1.png", weapons, "help_tool_alchemist.png", 0,
             "The Alchemist weapon causes all blocks of the matched color to immediately be destroyed. Each destroyed "
             "block gives a bonus to your multiplier.");
    b.screen("Dreameater", "tool_icon_dreameater_L1.png", weapons, "help_tool_dreameater.png", 0,
             "The Dreameater weapon creates an anti gravity field that is the width or height of the board destroying "
             "any blocks in its path.");
    b.screen("Illusionist", "tool_icon_illusionist_L1.png", weapons, "help_tool_illusionist.png", 0,
             "The Illusionist weapon allows you to drag and drop individual blocks to any space on the board. Matches "
             "made add a bonus to your multiplier.");
    b.screen("Sorcerer", "tool_icon_sorcerer_L1.png", weapons, "help_tool_sorcerer.png", 0,
             "The Sorcerer weapon allows you to quickly click blocks to destroy them.");
    b.screen("Strategist", "tool_icon_strategist_L1.png", weapons, "help_tool_strategist.png", 0,
             "The Strategist weapon causes all blocks of the matched color to become super-charged. Super-charged "
             "blocks add to your multiplier when included in a match.");
    // A mode 0 screen added after this one keeps the numbers of the earlier candidates but raises
    // the count, so the same draw can pick another tip: for mode 3, a draw of 22 gives number 0
    // now and would give the new screen then.
    b.screen("Timestopper", "tool_icon_timestopper_L1.png", weapons, "help_tool_timestopper.png", 0,
             "The Timestopper weapon will slow the game to a crawl, while still allowing you to freely manipulate the "
             "blocks.");
}
