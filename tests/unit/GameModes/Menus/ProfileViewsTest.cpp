// The level details page and the summary card: the mastery groups with "level/most", the guard
// for a short catalogue or summary, and the card's column arithmetic.

#include "unit/Character/CharacterTestSupport.h"
#include "unit/Community/CommunityTestSupport.h"
#include "unit/GameModes/Menus/MenuPagesTestSupport.h"

#include "Game/MainMenu/Profile/CharacterExtendedSummaryLiteView.h"
#include "Game/MainMenu/Profile/CharacterLevelSummaryView.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"

using namespace menutest;

namespace {

// A summary as the service sends it, with the given mastery levels and records.
onPointer<CharacterSummary> summaryWith(std::vector<unsigned int> const& levels, unsigned int combo = 0,
                                        unsigned int chain = 0)
{
    // The id, name and classification are fixed; the records and levels vary. The root element is
    // left open here so that the levels can be added before it is closed below.
    std::string xml = "<character><id>9</id><name>Hero</name><classification>0</classification><largest_combo>" +
                      std::to_string(combo) + "</largest_combo><longest_chain>" + std::to_string(chain) +
                      "</longest_chain>";
    // One element per group, numbered from 0 in list order. A short or empty list leaves the later
    // groups out of the XML, which the tests use for missing levels.
    for (std::size_t i = 0; i < levels.size(); ++i)
        xml += "<unlockable_level_" + std::to_string(i) + ">" + std::to_string(levels[i]) + "</unlockable_level_" +
               std::to_string(i) + ">";
    return communitytest::readXml<CharacterSummary>(xml + "</character>", "character");
}

onResourcePtr<CharacterSummary> handleOf(onPointer<CharacterSummary> const& summary)
{
    return onResourcePtr<CharacterSummary>(summary);
}

class ProfileViewsTest : public MenuPagesTest
{
protected:
    // Collects the text of one child from the three-part rows of a section: child 1 is the name, 2
    // the "level/most" value. The cast to a label is unchecked, so a child that is not a label
    // must not be asked for.
    static std::vector<std::string> rowTexts(CharacterLevelSummaryView& page, int section, std::size_t child)
    {
        std::vector<std::string> texts;
        UILiteTableViewSection* s = page.tableController()->getSection(section);
        // Content rows are counted from 0 and converted to table rows before the view is fetched.
        // A section without content is not read at all, even if it reports a row count.
        for (int r = 0; r < s->contentCount() && s->hasContent(); ++r) {
            UILiteView* row = s->liteViewForRow(s->contentIndexToRowIndex(r));
            if (row->numChildren() == 3)
                texts.push_back(static_cast<UILiteLabel*>(row->children()[child].get())->text());
        }
        return texts;
    }
};

TEST_F(ProfileViewsTest, LevelDetailsGroupWeaponAndResourceMasteries)
{
    CharacterLevelSummaryView page(handleOf(summaryWith({1})), true, "Profile", UITargetAction<>());
    page.loadView();
    EXPECT_EQ(page.title(), "Level Details");
    EXPECT_EQ(page.shortTitle(), "Levels");
    EXPECT_EQ(rowTexts(page, 0, 1), (std::vector<std::string>{"Sorcerer", "Strategist", "Illusionist", "Dreameater",
                                                              "Alchemist", "Timestopper"}));
    EXPECT_EQ(rowTexts(page, 1, 1), (std::vector<std::string>{"Fire", "Water", "Earth", "Wind", "Shadow"}));
    std::vector<std::string> const weapons = rowTexts(page, 0, 2);
    EXPECT_EQ(weapons[0], "1/4");
    // The summary holds a level for group 0 only, so group 1 reads as 0 of 4.
    EXPECT_EQ(weapons[1], "0/4");
    EXPECT_EQ(page.tableController()->getSection(0)->getHeaderHeight(), 105.0f);
    EXPECT_EQ(page.tableController()->getSection(1)->getFooterHeight(), 60.0f);
    // Values sit 10 points right of the name column's full width (W - 94), one column for all.
    UILiteTableViewSection* s = page.tableController()->getSection(0);
    UILiteView* row = s->liteViewForRow(s->contentStart());
    EXPECT_EQ(row->children()[2]->frame().x(), row->children()[1]->frame().width() + 54);
    EXPECT_EQ(row->children()[0]->frame(), ui::Rect(0, 0, 34, 34));
}

TEST_F(ProfileViewsTest, AShortSummaryReadsZeroAndMissingGroupsAreLeftOut)
{
    onPointer<CharacterSummary> summary = summaryWith({2});
    CharacterLevelSummaryView page(handleOf(summary), true, "Profile", UITargetAction<>());
    page.loadView();
    std::vector<std::string> const weapons = rowTexts(page, 0, 2);
    ASSERT_EQ(weapons.size(), 6u);
    EXPECT_EQ(weapons[0], "2/4");
    // Six rows from a summary with one level: the catalogue decides how many rows there are, and
    // the summary supplies just the left number.
    EXPECT_EQ(weapons[5], "0/4");

    // A catalogue of one group: the resource section is empty instead of failing.
    UnlockablesRepository::Shutdown();
    // Restarting the repository drops the shipped groups. The new definitions must be read in
    // before the second page loads, since its rows come from the catalogue.
    UnlockablesRepository::Initialize();
    onPointer<XmlReader> reader = chartest::xmlReader(chartest::document({chartest::group(
        "Only", "fire", {chartest::level(1, chartest::blueprint("Gizmo"), chartest::equipment("Spanner"))})}));
    // Constructed for its effect: reading the document fills the catalogue, and the object is not
    // used again.
    InventorySerializer definitions(reader.get());
    CharacterLevelSummaryView short_(handleOf(summary), true, "Profile", UITargetAction<>());
    short_.loadView();
    EXPECT_EQ(rowTexts(short_, 0, 1), std::vector<std::string>{"Only"});
    // The first six groups belong to section 0, so with a single group nothing is left for section
    // 1.
    EXPECT_TRUE(rowTexts(short_, 1, 1).empty());
}

TEST_F(ProfileViewsTest, TheSummaryCardStacksItsColumnAtTheGivenGaps)
{
    onPointer<CharacterSummary> summary = summaryWith({}, 12, 4);
    int const w = 280;
    CharacterExtendedSummaryLiteView local(*summary, true, w);
    // Heights are cut to whole numbers before they are summed, so the expected positions stay
    // whole.
    auto h = [](UILiteView const* v) { return int(v->frame().height()); };
    ASSERT_NE(local.ownedLabel(), nullptr);
    EXPECT_EQ(local.children()[0].get(), local.ownedLabel()); // added before every other child
    EXPECT_EQ(local.nameLabel()->frame().x(), 110);
    EXPECT_EQ(local.nameLabel()->frame().width(), w - 110);
    int const y = h(local.nameLabel()) + 2;
    EXPECT_EQ(local.ownedLabel()->frame().y(), y);
    int const y1 = y + h(local.ownedLabel()) + 8;
    EXPECT_EQ(local.firstSeparator()->frame(), ui::Rect(110, float(y1), float(w - 110), 1));
    int const y2 = y1 + 9;
    EXPECT_EQ(local.levelIcon()->frame(), ui::Rect(110, float(y2 + 2), 30, 30));
    EXPECT_EQ(local.titleLabel()->frame().x(), 145);
    EXPECT_EQ(local.titleLabel()->frame().y(), y2);
    int const y3 = y2 + h(local.titleLabel()) + 2;
    EXPECT_EQ(local.levelLabel()->frame().y(), y3);
    EXPECT_EQ(local.levelLabel()->text(), "Level 0");
    // The next separator goes below whichever reaches lower, the two text lines or the icon. The
    // icon ends at y2 + 32 and gets 6 more. With a title 15 high the text side gives y2 + 34, so
    // y2 + 38 is taken; at 20 high it gives y2 + 44 and wins.
    int const y4 = std::max(y3 + h(local.titleLabel()) + 2, y2 + 38);
    EXPECT_EQ(local.secondSeparator()->frame().y(), y4);
    EXPECT_EQ(local.comboCaption()->frame().y(), y4 + 9);
    EXPECT_EQ(local.comboValue()->frame(),
              ui::Rect(float(w - 35), float(y4 + 9), 35, local.comboValue()->frame().height()));
    EXPECT_EQ(local.comboValue()->textAlignment(), 2);
    EXPECT_EQ(local.comboValue()->text(), "12");
    EXPECT_EQ(local.multiplierValue()->text(), "4");
    EXPECT_EQ(local.multiplierCaption()->frame().y(), y4 + 9 + h(local.comboCaption()) + 2);

    // Another player's card has no "Owned by You": everything moves up by its height plus 8.
    CharacterExtendedSummaryLiteView other(*summary, false, w);
    EXPECT_EQ(other.ownedLabel(), nullptr);
    // y1 was y plus the label's height plus 8, so taking both off leaves y: the separator then
    // follows the name directly, 2 points below it.
    EXPECT_EQ(other.firstSeparator()->frame().y(), float(y1 - h(local.ownedLabel()) - 8));
    EXPECT_EQ(other.numChildren(), 11u);
    EXPECT_EQ(local.numChildren(), 12u);
}

} // namespace
