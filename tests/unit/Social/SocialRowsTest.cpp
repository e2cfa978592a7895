// The wall comment row and the news item row: their layouts in worked numbers, which parts a
// row shows, what a tap on each part reports, the icon of each kind of news item, and the
// ticker told that an item has been seen; the character table's selection and merging.

#include "unit/Social/SocialTestSupport.h"

#include "Game/MainMenuTabbed/Friends/CharacterSummaryViewController.h"
#include "Game/MainMenuTabbed/Friends/FriendsSearchView.h"
#include "Game/MainMenuTabbed/NewsFeed/NewsItemView.h"
#include "Game/MainMenuTabbed/Wall/WallCommentView.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/DateTexts.h"
#include "Host/UIKit/Font.h"

#include <gtest/gtest.h>

namespace {

using socialtest::SocialWorld;

int rowTextHeight(std::string const& text, ui::Font const& font, int width)
{
    return static_cast<int>(UILiteLabel::measure(text, font, float(width), 0).height);
}

class Taps final : public ns::Object
{
public:
    std::vector<int> parts;
    std::vector<unsigned> comments;
    void clicked(onOCResourcePtr* box, int part)
    {
        parts.push_back(part);
        comments.push_back(box ? unsigned(box->get().getCurrentId().getRemoteId()) : 0);
    }
};

class SocialRowsTest : public ::testing::Test
{
protected:
    SocialWorld world;

    // A comment by character 50 ("Ann") on character 51's wall, optionally with a challenge
    // ghost and a duel result.
    static onResourcePtr<WallComment> comment(int id, std::string const& body, bool ghost, bool duel)
    {
        SocialWorld::cachedSummary(50, "Ann", 3);
        return SocialWorld::cached<WallComment>(
            "<comment><id>" + std::to_string(id) + "</id><body>" + body +
                "</body><character_to><id>51</id></character_to><character_from><id>50</id></character_from>" +
                (ghost ? "<ghost><id>60</id></ghost>" : "") + (duel ? "<duel_result><id>70</id></duel_result>" : "") +
                "</comment>",
            "comment");
    }
    ns::Ref<WallCommentView> row(onResourcePtr<WallComment> handle)
    {
        return ns::make<WallCommentView>(280.0f, handle, "Comment Not Loaded",
                                         WallCommentView::ClickAction(taps.get(), &Taps::clicked));
    }
    ns::Ref<Taps> taps = ns::make<Taps>();
};

TEST_F(SocialRowsTest, ACommentRowLaysOutTheNameTheTextAndTheArrow)
{
    ns::Ref<WallCommentView> view = row(comment(80, "Nice tower!", false, false));
    ASSERT_NE(view->commentSection(), nullptr);
    EXPECT_EQ(view->duelSection(), nullptr);
    EXPECT_EQ(view->challengeSection(), nullptr);
    // W = 280: the name 280 wide in bold 16, y1 = name + 1, the text at (35, y1 + 3) 232 wide.
    int const y1 = rowTextHeight("Ann", ui::Font::boldSystemFontOfSize(16), 280) + 1;
    EXPECT_EQ(view->posterNameLabel()->frame().width(), 280);
    EXPECT_EQ(view->bodyLabel()->frame().origin, ui::Point(35, float(y1 + 3)));
    EXPECT_EQ(view->bodyLabel()->frame().width(), 232);
    float const textH = view->bodyLabel()->frame().height();
    EXPECT_EQ(view->commentArrow()->frame(), ui::Rect(272, y1 + textH * 0.5f - 4, 8, 8));
    EXPECT_EQ(view->commentSection()->frame().origin, ui::Point(0, 0));
    EXPECT_EQ(view->commentSection()->frame().width(), 280);
    EXPECT_EQ(view->loadingLabel(), nullptr);

    // An empty text: a label of height 0 and the arrow at y1 - 4.
    ns::Ref<WallCommentView> empty = row(comment(81, "", false, false));
    EXPECT_EQ(empty->bodyLabel()->frame().height(), 0);
    EXPECT_EQ(empty->commentArrow()->frame().y(), float(y1 - 4));
}

TEST_F(SocialRowsTest, AChallengeStandsFivePointsBelowTheCommentAndEachPartReportsItself)
{
    ns::Ref<WallCommentView> view = row(comment(82, "Beat this", true, false));
    ASSERT_NE(view->challengeSection(), nullptr);
    EXPECT_EQ(view->duelSection(), nullptr);
    float const commentHeight = view->commentSection()->frame().height();
    EXPECT_EQ(view->challengeSection()->frame().y(), float(int(commentHeight + 5)));
    EXPECT_EQ(view->challengeLabel()->text(), "Challenge Ann's ghost!");
    EXPECT_EQ(view->challengeLabel()->frame().width(), 227);

    view->theCommentSectionWasPressed(nullptr);
    view->theChallengeSectionWasPressed(nullptr);
    view->theDuelSectionWasPressed(nullptr);
    EXPECT_EQ(taps->parts, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(taps->comments, (std::vector<unsigned>{82, 82, 82}));
}

TEST_F(SocialRowsTest, ACommentWhosePosterCannotBeHadSaysCommentNotLoaded)
{
    // The poster has no server id and is in no cache.
    onResourcePtr<WallComment> orphan = SocialWorld::cached<WallComment>(
        "<comment><id>83</id><body>?</body><character_to><id>51</id></character_to></comment>", "comment");
    ns::Ref<WallCommentView> view = row(orphan);
    EXPECT_EQ(view->commentSection(), nullptr);
    ASSERT_NE(view->loadFailedLabel(), nullptr);
    EXPECT_EQ(view->loadFailedLabel()->text(), "Comment Not Loaded");
    EXPECT_EQ(view->numChildren(), 1u);
}

TEST_F(SocialRowsTest, ANewsItemRowShowsTheIconOfWhatItNamesAndMarksItsTimeSeen)
{
    SocialWorld::cached<ArenaGhost>("<ghost><id>60</id><character><id>50</id></character></ghost>", "ghost");
    SocialWorld::cachedSummary(52, "Bo", 1);
    struct Case
    {
        char const* references;
        char const* icon;
    };
    // A duel result wins over a ghost; an item naming only a character gets the comment icon.
    // (The ghost is cached; an item naming both waits for the ghost only.)
    double timestamp = 1797000017.0; // not a float: each row keeps its time to the second
    for (Case const& c : {Case{"<ghost><id>60</id></ghost>", "icon_accessories.png"},
                          Case{"<ghost><id>60</id></ghost><duel_result><id>70</id></duel_result>", "icon_weapons.png"},
                          Case{"<character><id>52</id></character>", "icon_comment.png"}}) {
        SCOPED_TRACE(c.references);
        timestamp += 1000;
        static int id = 90;
        onResourcePtr<NewsItem> item = SocialWorld::cached<NewsItem>(
            "<tracked_activity><id>" + std::to_string(++id) + "</id><timestamp>" + std::to_string(timestamp) +
                "</timestamp><body>Something happened</body>" + c.references + "</tracked_activity>",
            "tracked_activity");
        auto view = ns::make<NewsItemView>(290.0f, item, "News Item Not Loaded");
        ASSERT_NE(view->icon(), nullptr) << "not built during its creation";
        EXPECT_EQ(view->iconName(), c.icon);
        // y = date + 1; icon {0, y, 20, 20}; body at (30, y + 3), 260 wide.
        int const y = int(view->dateLabel()->frame().height() + 1);
        EXPECT_EQ(view->icon()->frame(), ui::Rect(0, float(y), 20, 20));
        EXPECT_EQ(view->bodyLabel()->frame().origin, ui::Point(30, float(y + 3)));
        EXPECT_EQ(view->bodyLabel()->frame().width(), 260);
        EXPECT_EQ(view->dateLabel()->text(), NewsItemView::dateText(timestamp));
        EXPECT_EQ(Ticker::Instance()->getLastSeenNewsItemTimeStamp(), timestamp);
    }
}

TEST_F(SocialRowsTest, ANewsItemRowOfACommentToEveryoneNamesItsAuthor)
{
    struct Case
    {
        char const* type;
        char const* header;
        char const* body;
        char const* shown;
    } const cases[] = {
        {"global_comment_posted", "Ann", "Hello all", "Ann wrote to everyone: Hello all"},
        {"global_comment_posted", "", "Hello all", "Hello all"}, // no author to name
        {"comment_posted", "Ann", "Ann wrote on Bo's wall: Hi", "Ann wrote on Bo's wall: Hi"},
        {"friendship_accepted", "Bo", "Bo accepted your friend request", "Bo accepted your friend request"},
    };
    int id = 120;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.shown);
        onResourcePtr<NewsItem> item = SocialWorld::cached<NewsItem>(
            "<tracked_activity><id>" + std::to_string(++id) + "</id><timestamp>1797000017</timestamp><header>" +
                c.header + "</header><body>" + c.body + "</body><tracked_activity_type>" + c.type +
                "</tracked_activity_type></tracked_activity>",
            "tracked_activity");
        auto view = ns::make<NewsItemView>(290.0f, item, "News Item Not Loaded");
        ASSERT_NE(view->bodyLabel(), nullptr);
        EXPECT_EQ(view->bodyLabel()->text(), c.shown);
    }
}

TEST(NewsItemDate, MediumDateAndMediumTime)
{
    char const* previous = std::getenv("TZ");
    std::string const kept = previous ? previous : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(NewsItemView::dateText(1700000000.0), "Nov 14, 2023 10:13:20 PM");
    EXPECT_EQ(NewsItemView::dateText(0.0), "Jan 1, 1970 12:00:00 AM");
    // To the second at today's times (a float would say 2:41:04 PM).
    EXPECT_EQ(NewsItemView::dateText(1797000017.0), "Dec 11, 2026 2:40:17 PM");
    // Nonsense from the wire stays a date.
    EXPECT_EQ(NewsItemView::dateText(1e300), "Dec 31, 9999 11:59:59 PM");
    // The day and a 24-hour clock apart, as the choice between two account copies shows them.
    using DateTexts::Clock;
    DateTexts::DateAndTime const lastPlayed = DateTexts::localDateAndTime(1797000017.0, Clock::TwentyFourHour);
    EXPECT_EQ(lastPlayed.date, "Dec 11, 2026");
    EXPECT_EQ(lastPlayed.time, "14:40");
    EXPECT_EQ(DateTexts::localDateAndTime(1700031900.0, Clock::TwentyFourHour).time, "07:05");
    if (previous)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

class Chooser final : public ns::Object
{
public:
    std::vector<unsigned> chosen;
    void choose(onOCResourcePtr* box) { chosen.push_back(unsigned(box->get().getCurrentId().getRemoteId())); }
};

TEST_F(SocialRowsTest, TheCharacterTableHandsOverTheChosenCharacterAndMergesPagesWithoutRepeats)
{
    auto remote = [](unsigned n) {
        return onResourcePtr<CharacterSummary>(ResourceId<CharacterSummary>(n, IResourceId::kRemote));
    };
    auto table = ns::make<CharacterSummaryViewController>(
        ui::Rect(0, 0, 320, 480), CharacterSummaryViewController::Series{remote(1), remote(2), remote(3)}, nullptr,
        nullptr, nullptr);
    auto chooser = ns::make<Chooser>();
    table->itemSelectedInSection(0, 1); // no target yet: nothing
    table->setOnSelectionCallback(chooser.get(), &Chooser::choose);
    table->setupPagination(std::string("Newer"), std::nullopt, chooser.get(),
                           static_cast<void (Chooser::*)(int)>(nullptr), static_cast<void (Chooser::*)(int)>(nullptr));
    EXPECT_NE(table->section()->topMoreCell(), nullptr);
    EXPECT_EQ(table->section()->bottomMoreCell(), nullptr);
    // The third content row, under the top "more" row, is the third character.
    table->section()->rowSelected(table->section()->contentIndexToRowIndex(2));
    EXPECT_EQ(chooser->chosen, (std::vector<unsigned>{3}));

    // Two adjacent repeats go; the rest keep the page's order.
    table->appendCharacterSummaries({remote(2), remote(3), remote(5), remote(4)}, true);
    std::vector<unsigned> ids;
    for (auto const& c : table->characterSummaries())
        ids.push_back(unsigned(c.getCurrentId().getRemoteId()));
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 3, 5, 4}));
    EXPECT_EQ(table->section()->contentCount(), 5);
    table->appendCharacterSummaries({remote(1), remote(5)}, true);
    EXPECT_EQ(table->section()->contentCount(), 5);
    // After clearing, characters shown before come back.
    table->clearContent();
    table->appendCharacterSummaries({remote(1)}, true);
    EXPECT_EQ(table->characterSummaries().size(), 1u);
    EXPECT_EQ(table->section()->contentCount(), 1);
}

TEST(FriendsSearchQuery, OnlyFiveCharactersBecomeSpacesAndNothingIsTrimmed)
{
    struct Case
    {
        char const* typed;
        char const* searched;
    };
    for (Case const& c : {Case{"", ""}, Case{"Ann", "Ann"}, Case{" <b>Bo</b> ", "  b Bo /b  "},
                          Case{"a[]&&z", "a    z"}, Case{"O'Neil \"x\"; %", "O'Neil \"x\"; %"}})
        EXPECT_EQ(FriendsSearchView::cleanedQuery(c.typed), c.searched) << c.typed;
}

} // namespace
