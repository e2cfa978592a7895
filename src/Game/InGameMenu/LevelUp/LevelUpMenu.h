#pragma once
// The dialog the Mine shows when the character may level up: the masteries in two sections
// ("Weapon Mastery": groups 0 to 5, "Resource Mastery": groups 6 to 10), each row with the
// mastery's progress and next challenge. Picking a mastery that can be advanced and confirming
// advances it one level, closes the dialog and resumes the game; there is no other way out.
// Made on the game thread (the constructor touches no view); everything else runs on the main
// thread while the game is paused.

#include "Common/onPointer.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Color.h"
#include "Platform/Controls/UIDialogBoxController.h"
#include "Platform/Controls/UIDialogContents.h"

#include <string>

class CharacterDescriptor;
class IUIDialogBoxObserver;
class SoundEffect;
class UILiteTableViewController;
class UILiteTableViewSection;
class UISkin;

class LevelUpMenu : public UIDialogContents, public ui::ActionSheetDelegate
{
public:
    // The overlay around a new dialog: spotlit at the screen centre, fading in over 2 s and out
    // over 0.25 s, reporting its departure to `observer`.
    static ns::Ref<UIDialogBoxController> levelUpDialogBoxWithCharacter(onPointer<CharacterDescriptor> character,
                                                                        IUIDialogBoxObserver* observer);
    explicit LevelUpMenu(onPointer<CharacterDescriptor> character);
    ~LevelUpMenu() override;

    void loadView() override;
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin);
    ns::Ref<ui::View> createHeaderForSection(int section);
    void itemSelectedInSection(int section, int row);
    void actionSheet(ui::ActionSheet& sheet, int buttonIndex) override;

    // Rows per section and the group a row shows.
    static constexpr int kItemsBySection[2] = {6, 5};
    static unsigned int rowToItemIndex(unsigned int section, unsigned int row);

    // What one row shows for a mastery.
    struct RowText
    {
        std::string name;
        std::string level;
        std::string description;
        std::string image;
        float imageAlpha = 1.0f;
        bool light = false; // drawn in the light text colour
    };
    static RowText describeRow(CharacterDescriptor const& character, unsigned int groupId);
    // The title of the sheet a tap on a mastery opens ("" when the tap does nothing).
    static std::string sheetTitleFor(CharacterDescriptor const& character, unsigned int groupId);

    static constexpr ui::Color lightTextColor() { return ui::Color::white(1.0f, 0.6f); }

    ui::ActionSheet* shownSheet() const { return mSheet.get(); }
    unsigned int getGroupIdBeingUnlocked() const { return mGroupIdBeingUnlocked; }
    UILiteTableViewController* tableController() const { return mTableController.get(); }

private:
    onPointer<CharacterDescriptor> mCharacter;
    unsigned int mGroupIdBeingUnlocked = 0;
    ns::Ref<SoundEffect> mLevelUpEffect;
    ns::Ref<UILiteTableViewController> mTableController;
    ui::Rect mTableRect;
    ns::Ref<ui::ActionSheet> mSheet;
};
