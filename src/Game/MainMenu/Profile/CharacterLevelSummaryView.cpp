/*
 * Turns one character's group levels into the rows of a two-section table. The constructor just
 * keeps a handle to the summary, and createTableSection reads the levels from the in-memory cache
 * when it runs. It takes a range of group ids from groupRange, pairs each catalogue group with the
 * level at the same index, and hands the rows with their caption and spacer to makeSection.
 */
#include "Game/MainMenu/Profile/CharacterLevelSummaryView.h"

#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/MainMenu/Shared/InventoryPageParts.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"

CharacterLevelSummaryView::CharacterLevelSummaryView(onResourcePtr<CharacterSummary> character, bool,
                                                     std::string const& backButtonText, UITargetAction<> event)
    : InventoryTablePage("Level Details", "Levels", backButtonText, std::move(event)),
      mCurrentPlayerCharacter(std::move(character))
{}

std::pair<unsigned int, unsigned int> CharacterLevelSummaryView::groupRange(int section)
{
    return section == 0 ? std::pair{0u, 5u} : std::pair{6u, 10u};
}

std::string CharacterLevelSummaryView::levelText(unsigned int level, unsigned int maxUnlockableId)
{
    // Unlockable ids count from 0, so level 3 in a group whose highest id is 9 reads "3/10".
    return std::to_string(level) + "/" + std::to_string(maxUnlockableId + 1);
}

ns::Ref<UILiteTableViewSection> CharacterLevelSummaryView::createTableSection(int section, UISkin* skin)
{
    int const width = contentWidth(*skin);
    UILiteTableViewSection::Rows rows;
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    CharacterSummary const* summary = mCurrentPlayerCharacter.getOrLoadFromInMemoryCache();
    // A named empty list, so that the reference below has something to bind to for the whole call
    // when no summary is cached.
    std::vector<unsigned int> const noLevels;
    std::vector<unsigned int> const& levels = summary ? summary->getUnlockableGroupLevels() : noLevels;
    auto const [first, last] = groupRange(section);
    // Both ends of the range are included. Without a catalogue the loop doesn't run, and the
    // section has its caption and spacer but no rows.
    for (unsigned int id = first; groups && id <= last; ++id) {
        // A catalogue with fewer groups leaves the missing ones out instead of failing.
        if (id >= groups->getNumUnlockablesGroups())
            break;
        onPointer<UnlockablesGroup const> group = groups->getGroupWithId(id);
        if (!group)
            continue;
        unsigned int const level = id < levels.size() ? levels[id] : 0;
        ns::Ref<UILiteView> row = UILiteView::emptyView();
        row->addChild(ItemViewParts::icon({0, 0, 34, 34}, group->getGroupIcon().str()).get());
        // The 94 set aside is the 44 to the left of the name, a gap of 10 and the 40 of the level
        // label, so the longest name still leaves room for the level.
        ns::Ref<UILiteLabel> name = ItemViewParts::wrappedLabel(width - 94, {44, 0}, group->getName().str(), 16);
        row->addChild(name.get());
        float const x = float(ItemViewParts::whole(double(name->frame().width()) + 10.0 + 44.0));
        row->addChild(ItemViewParts::wrappedLabel(40, {x, 0}, levelText(level, group->getMaxUnlockableId()), 14).get());
        rows.push_back(row);
    }
    ns::Ref<ui::View> header = createHeaderForSection(section);
    ns::Ref<ui::View> footer = createFooterForSection(section);
    return makeSection(rows, header.get(), footer.get(), skin);
}

ns::Ref<ui::View> CharacterLevelSummaryView::createHeaderForSection(int section) const
{
    return section == 0 ? InventoryPageParts::tallCaptionHeader("Weapon Masteries")
                        : InventoryPageParts::shortCaptionHeader("Resource Masteries");
}

ns::Ref<ui::View> CharacterLevelSummaryView::createFooterForSection(int section) const
{
    return InventoryPageParts::spacerFooter(section == 1, mTableRect.width());
}
