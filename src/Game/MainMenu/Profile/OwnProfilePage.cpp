// STAND-IN: replaced by the profile page (ProfileMenu).
#include "Game/MainMenu/Profile/OwnProfilePage.h"

#include "Game/ItemCatalogues.h"
#include "Game/MainMenu/Inventory/InventoryMenu.h"
#include "Game/MainMenu/Profile/CharacterExtendedSummaryLiteView.h"
#include "Game/MainMenu/Profile/CharacterLevelSummaryView.h"
#include "Game/MainMenu/Shared/InventoryPageParts.h"
#include "Game/MainMenu/Shared/LocalCharacter.h"

OwnProfilePage::OwnProfilePage(std::string const& backButtonText, UITargetAction<> event)
    : InventoryTablePage("Profile", "Profile", backButtonText, std::move(event))
{
    // The summary is taken once, when the page is made; later changes to the character do not
    // reach it. Without a local character mSummary keeps its defaults, an empty name and zeros,
    // and the page is still built.
    if (onPointer<CharacterDescriptor> character = LocalCharacter::get())
        mSummary = CharacterSummaryFields::fromCharacter(*character, true);
}

ns::Ref<UILiteTableViewSection> OwnProfilePage::createTableSection(int section, UISkin* skin)
{
    int const width = contentWidth(*skin);
    UILiteTableViewSection::Rows rows;
    ns::Ref<ui::View> header;
    if (section == 0) {
        rows.push_back(ns::make<CharacterExtendedSummaryLiteView>(mSummary, width));
        header = InventoryPageParts::plainView(300, 72);
    } else {
        BlueprintRepository* blueprints = BlueprintRepository::Instance();
        // The catalogue may be absent; the row is then made with an empty icon name.
        std::string const icon = blueprints ? blueprints->getGenericBlueprintIconFilenameNotSolved_20x20().str() : "";
        rows.push_back(InventoryPageParts::linkRow("icon_skills.png", "Level Details", width, *skin));
        rows.push_back(InventoryPageParts::linkRow(icon, "Inventory", width, *skin));
        header = InventoryPageParts::shortCaptionHeader("");
    }
    ns::Ref<ui::View> footer = InventoryPageParts::spacerFooter(section == 1, mTableRect.width());
    ns::Ref<UILiteTableViewSection> result = makeSection(rows, header.get(), footer.get(), skin);
    // Set on both sections, so taps on the card and on the rows arrive at the same method, told
    // apart by the section number.
    result->setupOnSelectionCallback(this, &OwnProfilePage::itemSelectedInSection);
    return result;
}

void OwnProfilePage::itemSelectedInSection(int section, int row)
{
    // Row numbers start again at 0 in each section, so the section is tested first: the card is
    // row 0 of section 0, "Level Details" row 0 of section 1. A row number above 1 in section 1
    // opens nothing.
    if (section == 0 || row == 0)
        open(ns::make<CharacterLevelSummaryView>(mSummary, true, "Profile", mainMenuEvent()).get());
    else if (row == 1)
        open(ns::make<InventoryMenu>(true, "Profile", mainMenuEvent()).get());
}
