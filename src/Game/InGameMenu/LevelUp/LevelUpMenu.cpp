/*
 * Shows a character's masteries as a two-section table and lets the player advance one of them.
 * The group id ties the steps together: rowToItemIndex derives it from section and row,
 * describeRow and sheetTitleFor turn it into text, and itemSelectedInSection keeps it in
 * mGroupIdBeingUnlocked while the action sheet is open. The sheet's answer comes back to
 * actionSheet, which raises the level, marks the dialog as dismissed and lets the game go on.
 * Progress is read from the character, so the table shows the state at the time loadView ran.
 */
#include "Game/InGameMenu/LevelUp/LevelUpMenu.h"

#include "Audio/SoundEffect.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/Image.h"
#include "Host/UIKit/Screen.h"
#include "Platform/AnimationBehaviors/IAnimationBehaviorFade.h"
#include "Platform/FrontController.h"

#include <algorithm>
#include <cstdio>

namespace {

// Ids run from 0 to the number of groups minus one. An id beyond that, or no repository, gives a
// null pointer, which the callers test.
onPointer<UnlockablesGroup const> groupWithId(unsigned int groupId)
{
    UnlockablesRepository* groups = UnlockablesRepository::Instance();
    return groups && groupId < groups->getNumUnlockablesGroups() ? groups->getGroupWithId(groupId)
                                                                 : onPointer<UnlockablesGroup const>();
}

// Null for an index past the group's last unlockable as well as for an unlockable that is missing
// or has no inventory item, so callers need just one test.
onPointer<IInventoryItem const> itemAt(UnlockablesGroup const& group, unsigned int index)
{
    if (index >= group.getNumUnlockables())
        return nullptr;
    onPointer<UnlockableInventoryItem const> unlockable = group.getUnlockableItem(index);
    return unlockable ? unlockable->getInventoryItem() : nullptr;
}

ns::Ref<UILiteLabel> headerLabel(ui::Rect const& frame, float size, int alignment, std::string const& text)
{
    return ns::make<UILiteLabel>(frame, text, ui::Font::boldSystemFontOfSize(size), ui::Color::whiteColor(), alignment);
}

} // namespace

ns::Ref<UIDialogBoxController> LevelUpMenu::levelUpDialogBoxWithCharacter(onPointer<CharacterDescriptor> character,
                                                                          IUIDialogBoxObserver* observer)
{
    ui::Point const centre = ui::Screen::mainScreen().bounds().center();
    ns::Ref<LevelUpMenu> menu = ns::make<LevelUpMenu>(std::move(character));
    ns::Ref<UIDialogBoxController> box = ns::make<UIDialogBoxController>(menu.get(), centre, 0.25f, false, false);
    box->addOnShowBehavior(new IAnimationBehaviorFade(0.0f, 1.0f, 2.0f));
    box->addOnLeaveBehavior(new IAnimationBehaviorFade(1.0f, 0.0f, 0.25f));
    box->setDialogObserver(observer);
    return box;
}

// The chime is loaded and the screen size taken here, but the sound plays and the table is built
// only in loadView.
LevelUpMenu::LevelUpMenu(onPointer<CharacterDescriptor> character)
    : mCharacter(std::move(character)), mLevelUpEffect(SoundEffect::soundEffectWithContentsOfFile("level_up_chime")),
      mTableRect(ui::Screen::mainScreen().bounds())
{}

LevelUpMenu::~LevelUpMenu()
{
    // The sheet holds this menu as its delegate and may outlive it, so the link is cut before the
    // menu is gone.
    if (mSheet)
        mSheet->setDelegate(nullptr);
}

unsigned int LevelUpMenu::rowToItemIndex(unsigned int section, unsigned int row)
{
    // The first section maps straight to ids 0 to 5. The second adds the six rows before it, so
    // its row 2 is group 8. The min keeps the index within the two-entry array.
    return section == 0 ? row : row + unsigned(kItemsBySection[std::min(section - 1, 1u)]);
}

// Yields one of three looks: mastered (dimmed group icon, "Max"), available (the item's icon at
// full strength) or locked (dimmed lock picture, light text). An unknown group returns the default
// row, with empty texts.
LevelUpMenu::RowText LevelUpMenu::describeRow(CharacterDescriptor const& character, unsigned int groupId)
{
    RowText row;
    onPointer<UnlockablesGroup const> group = groupWithId(groupId);
    if (!group)
        return row;
    unsigned int const top = group->getMaxUnlockableId();
    std::vector<unsigned int> const& levels = character.getUnlockableGroupLevels();
    // A character whose level list is too short for this group counts as level 0 in it.
    unsigned int const level = groupId < levels.size() ? levels[groupId] : 0u;
    row.name = group->getName().str();
    // top is the highest unlockable id, counted from 0, so a mastery is complete only once the
    // level passes it. With top 4, level 4 still reads "4/5" and level 5 reads "Max".
    if (level > top) {
        row.level = "Max";
        row.description = "You have mastered this class";
        row.light = true;
        row.image = group->getGroupIcon().str();
        row.imageAlpha = 0.4f;
        return row;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", int(level), int(top + 1));
    row.level = text;
    // The level doubles as the index of the next challenge: at "3/10" three are done, and the item
    // at index 3 is the one described.
    onPointer<IInventoryItem const> item = itemAt(*group, level);
    // A challenge missing from the item catalogue is shown without its text and picture.
    if (!item)
        ns::logWarning("Mastery %u names no item for its level %u; its challenge is skipped", groupId, level);
    row.description = item ? item->getDescription().str() : std::string();
    if (character.canUnlockNextLevel(groupId)) {
        row.image = item ? item->getIconFilenameSmall().str() : std::string();
        row.imageAlpha = 1.0f;
    } else {
        row.light = true;
        row.image = "locked_glyph.png";
        row.imageAlpha = 0.4f;
    }
    return row;
}

// The order of the tests decides the wording: first whether the mastery can advance now, then
// whether only its current item holds it back, and last the level requirement. Only the first case
// asks a question, matching the Yes/No sheet built in itemSelectedInSection.
std::string LevelUpMenu::sheetTitleFor(CharacterDescriptor const& character, unsigned int groupId)
{
    onPointer<UnlockablesGroup const> group = groupWithId(groupId);
    if (!group || character.hasUnlockedAllLevels(groupId))
        return {};
    std::string const name = group->getName().str();
    if (character.canUnlockNextLevel(groupId))
        return "Unlock " + name + "?";
    if (character.hasEnoughLevelsToUpgrade(groupId)) {
        // A negative level is raised to 0 before the cast; as an unsigned number it would become a
        // huge index and itemAt would find nothing.
        int const current = std::max(0, character.getCurrentLevelForGroup(groupId));
        onPointer<IInventoryItem const> item = itemAt(*group, unsigned(current));
        std::string const itemName = item ? item->getName().str() : std::string();
        // Compares the exact run-time type, so whatever is not a Blueprint itself is called a
        // Magicbook.
        char const* kind = item && item->GetRTTI() == &Blueprint::s_RTTI ? "Blueprint" : "Magicbook";
        return "To advance " + name + " Mastery, first purchase and complete the " + itemName + " " + kind;
    }
    return "You have not met the minimum level requirement for this Mastery";
}

void LevelUpMenu::loadView()
{
    if (mLevelUpEffect)
        mLevelUpEffect->play();
    ns::Ref<UISkin> skin = ns::make<UISkin>(4);
    UILiteTableViewController::Sections sections;
    for (int section = 0; section < 2; ++section)
        sections.push_back(createTableSection(section, skin.get()));
    mTableController = ns::make<UILiteTableViewController>(mTableRect, sections, 1);
    // The table's view has to be built before it can be handed over as this dialog's own view in
    // the next step.
    mTableController->loadView();
    setView(mTableController->view());
}

// The first header is taller because it also carries the dialog's title and hint. In both, the
// section name starts 25 points above the lower edge (145 - 120 and 45 - 20), so the rows follow
// at the same distance. Any other section gets an empty header with a default frame.
ns::Ref<ui::View> LevelUpMenu::createHeaderForSection(int section)
{
    ns::Ref<UILiteView> tree = UILiteView::emptyView();
    ui::Rect frame;
    if (section == 0) {
        frame = ui::Rect(0, 0, 300, 145);
        tree->addChild(headerLabel(ui::Rect(15, 25, 290, 45), 35, 1, "New Challenges!").get());
        tree->addChild(
            headerLabel(ui::Rect(20, 68, 280, 28), 12, 0, "Select which challenge you'd like to purchase at the store")
                .get());
        tree->addChild(headerLabel(ui::Rect(20, 120, 280, 20), 14, 0, "Weapon Mastery").get());
    } else if (section == 1) {
        frame = ui::Rect(0, 0, 300, 45);
        tree->addChild(headerLabel(ui::Rect(20, 20, 280, 20), 14, 0, "Resource Mastery").get());
    }
    return ns::make<UILiteWrapperView>(frame, tree.get());
}

ns::Ref<UILiteTableViewSection> LevelUpMenu::createTableSection(int section, UISkin* skin)
{
    UILiteTableViewSection::Rows rows;
    int const content = skin->getMaxContentWidthForViewOfWidth(int(mTableRect.width()));
    // The 94 points are 44 left of the name (the 34-point icon and a gap of 10), another gap of 10
    // and the 40-point level column. For a content width of 300 the name gets 206 and spans 44 to
    // 250, the level spans 260 to 300, and the description below may run from 44 to 300.
    float const textWidth = float(content - 94);
    // The section is tested before it is used as an index, so one beyond the second simply yields
    // no rows. Without a character the rows are still made, but blank.
    for (int r = 0; section < 2 && r < kItemsBySection[section]; ++r) {
        unsigned int const groupId = rowToItemIndex(unsigned(section), unsigned(r));
        RowText const text = mCharacter ? describeRow(*mCharacter, groupId) : RowText();
        ui::Color const colour = text.light ? lightTextColor() : ui::Color::whiteColor();
        ns::Ref<UILiteView> row = UILiteView::emptyView();
        ns::Ref<UILiteImageView> icon = ns::make<UILiteImageView>(
            ui::Rect(0, 0, 34, 34), text.image.empty() ? nullptr : ui::Image::imageNamed(text.image),
            UILiteImageView::Stretched);
        icon->setAlpha(text.imageAlpha);
        row->addChild(icon.get());
        ui::Font const font = ui::Font::systemFontOfSize(13);
        row->addChild(ns::make<UILiteLabel>(ui::Rect(44, 0, textWidth, 18), text.name, font, colour, 0).get());
        row->addChild(
            ns::make<UILiteLabel>(ui::Rect(float(int(textWidth + 54)), 0, 40, 18), text.level, font, colour, 2).get());
        row->addChild(UILiteLabel::createWithMaxWidth(int(textWidth + 50), ui::Point{44, 18}, text.description,
                                                      ui::Font::systemFontOfSize(12), colour)
                          .get());
        rows.push_back(row);
    }
    ns::Ref<ui::View> header = createHeaderForSection(section);
    ns::Ref<UILiteTableViewSection> built = ns::make<UILiteTableViewSection>(rows, header.get(), nullptr, skin);
    built->setupOnSelectionCallback(this, &LevelUpMenu::itemSelectedInSection);
    return built;
}

void LevelUpMenu::itemSelectedInSection(int section, int row)
{
    // Negative values must be turned away before the casts below, which would make them huge ids.
    if (!mCharacter || section < 0 || row < 0)
        return;
    unsigned int const groupId = rowToItemIndex(unsigned(section), unsigned(row));
    if (mCharacter->hasUnlockedAllLevels(groupId))
        return;
    // Remembered here because the sheet later reports just a button index, not the mastery it was
    // about.
    mGroupIdBeingUnlocked = groupId;
    std::string const title = sheetTitleFor(*mCharacter, groupId);
    if (title.empty())
        return;
    // Only a mastery that can advance now gets a choice; otherwise the sheet merely explains what
    // is lacking and offers "Ok".
    if (mCharacter->canUnlockNextLevel(groupId))
        mSheet = ns::make<ui::ActionSheet>(title, this, "No", "Yes", std::vector<std::string>{});
    else
        mSheet = ns::make<ui::ActionSheet>(title, this, "Ok", "", std::vector<std::string>{});
    mSheet->setActionSheetStyle(ui::ActionSheetStyle::BlackOpaque);
    // Over the whole overlay, not inside the scrolling table, which would take its touches.
    ui::View* host = view() && view()->superview() ? view()->superview() : view();
    if (host)
        mSheet->showInView(host);
}

void LevelUpMenu::actionSheet(ui::ActionSheet&, int buttonIndex)
{
    // Button 0 counts as "Yes". The unlock test is repeated because the "Ok" sheet reports to this
    // same method and must not advance anything. After "No" the dialog stays open, so another
    // mastery can be picked.
    if (!mCharacter || !mCharacter->canUnlockNextLevel(mGroupIdBeingUnlocked) || buttonIndex != 0)
        return;
    // The level is raised and the dismiss state set while the game is still paused, so both are in
    // place when the last call resumes it.
    mCharacter->increaseUnlockableLevel(mGroupIdBeingUnlocked);
    setDismissState(DismissStatePrimaryButton);
    // The turn policy restarts the experience bar from 0 on its next tick, on the game thread.
    FrontController::discardOverlayAndUnpauseGame();
}
