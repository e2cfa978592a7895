/*
 * Loads one news item in two steps and lays it out as a table row. setNewsItem requests the item,
 * onNewsItemLoaded requests at most one thing the item refers to, and setUpView builds the labels
 * and icon once that has come. A failure at either step goes to onFailed. The base class is told
 * when loading starts, fails or finishes.
 */
#include "Game/MainMenuTabbed/NewsFeed/NewsItemView.h"

#include "Common/onOCDelegate.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/DateTexts.h"
#include "Game/Ticker/Ticker.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Host/UIKit/Image.h"
#include "Kernel/Resource/onOCResourcePtr.h"

// The frame starts empty because the height depends on text that is not loaded yet. Loading begins
// here, and mMaxWidth is set first because setUpView lays the row out by it.
NewsItemView::NewsItemView(float maxWidth, onResourcePtr<NewsItem> item, std::string const& loadFailedText)
    : UIResourceBoundLiteView(ui::Rect(), loadFailedText), mMaxWidth(maxWidth)
{
    setNewsItem(std::move(item));
}

void NewsItemView::setNewsItem(onResourcePtr<NewsItem> item)
{
    onLoadingResources();
    NewsItemRepository* repository = NewsItemRepository::Instance();
    if (!repository) {
        onFailed(nullptr);
        return;
    }
    // The delegates retain the row until the repository answers.
    repository->loadNewsItem(item, onOCDelegate(this, &NewsItemView::onNewsItemLoaded),
                             onOCDelegate(this, &NewsItemView::onFailed));
}

void NewsItemView::onNewsItemLoaded(ns::Object* box)
{
    mNewsItem = unboxed<NewsItem>(box);
    NewsItem* item = mNewsItem.getOrLoadFromInMemoryCache();
    if (!item) {
        onFailed(nullptr);
        return;
    }
    // Done before the second load, so the item counts as seen even if its ghost, duel result or
    // comment then fails.
    if (Ticker* ticker = Ticker::Instance())
        ticker->setHasSeenNewsItemWithTimeStamp(item->getTimestamp());
    onOCDelegate const failure(this, &NewsItemView::onFailed);
    // The first match wins: an item with both a ghost and a duel result loads just the ghost.
    if (item->hasGhost()) {
        ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance();
        if (!ghosts)
            return onFailed(nullptr);
        ghosts->loadGhostSummary(item->getGhost(), onOCDelegate(this, &NewsItemView::onGhostLoaded), failure);
    } else if (item->hasDuelResult()) {
        ArenaDuelResultRepository* duels = ArenaDuelResultRepository::Instance();
        if (!duels)
            return onFailed(nullptr);
        duels->loadDuelResult(item->getDuelResult(), onOCDelegate(this, &NewsItemView::onDuelResultLoaded), failure);
    } else if (item->hasComment()) {
        WallCommentRepository* comments = WallCommentRepository::Instance();
        if (!comments)
            return onFailed(nullptr);
        comments->loadWallComment(item->getComment(), onOCDelegate(this, &NewsItemView::onCommentLoaded), failure);
    } else {
        // The item refers to nothing more, so the row can be built at once.
        setUpView();
    }
}

void NewsItemView::onGhostLoaded(ns::Object* box)
{
    mGhost = unboxed<ArenaGhost>(box);
    setUpView();
}

void NewsItemView::onDuelResultLoaded(ns::Object* box)
{
    mDuelResult = unboxed<ArenaDuelResult>(box);
    setUpView();
}

void NewsItemView::onCommentLoaded(ns::Object* box)
{
    mComment = unboxed<WallComment>(box);
    setUpView();
}

void NewsItemView::onFailed(ns::Object*)
{
    // These are plain pointers, cleared so that the accessors answer null for a failed row.
    mDateLabel = nullptr;
    mIcon = nullptr;
    mBodyLabel = nullptr;
    onFailedToLoadResource();
}

std::string NewsItemView::dateText(double timestamp)
{
    // Whole seconds as the service sends them.
    DateTexts::DateAndTime const text = DateTexts::localDateAndTime(timestamp, DateTexts::Clock::TwelveHourWithSeconds);
    return text.date + " " + text.time;
}

// For a comment to everyone with author "Rook" and body "Hi" the result is "Rook wrote to
// everyone: Hi". With an empty author, or for another type, it is the body alone.
std::string NewsItemView::bodyText(NewsItem const& item)
{
    std::string const body = item.getBodyText().str();
    std::string const author = item.getHeaderText().str();
    // The service words every other row with its author; a comment to everyone is the poster's
    // own text, with the poster in the header only.
    if (item.isOfType(NewsItem::smGlobalCommentType) && !author.empty())
        return author + " wrote to everyone: " + body;
    return body;
}

void NewsItemView::setUpView()
{
    // Holds the row until the function returns, so that a reference dropped during the calls below
    // cannot destroy it midway.
    ns::Ref<NewsItemView> keep(this);
    NewsItem* item = mNewsItem.getOrLoadFromInMemoryCache();
    if (!item) {
        onFailed(nullptr);
        return;
    }
    int const width = static_cast<int>(mMaxWidth);
    ns::Ref<UILiteView> container = ns::make<UILiteView>(ui::Rect());
    // With a width of 290 and a date 13 high, y is 14: the icon sits at (0, 14), 20 by 20, and the
    // body at (30, 17), 260 wide. The 30 is the icon's 20 plus a gap of 10. Fractions are cut off,
    // so a date 12.5 high gives y 13.
    ns::Ref<UILiteLabel> date = ItemViewParts::wrappedLabel(width, {0, 0}, dateText(item->getTimestamp()), 10);
    int const y = static_cast<int>(date->frame().height() + 1);
    // The duel result is tested before the ghost, so an item with both shows the duel icon. An
    // item with neither gets the comment icon.
    mIconName = item->hasDuelResult() ? kDuelIcon : item->hasGhost() ? kGhostIcon : kCommentIcon;
    ns::Ref<UILiteImageView> icon = ItemViewParts::icon(ui::Rect(0, float(y), 20, 20), mIconName);
    ns::Ref<UILiteLabel> body = ItemViewParts::wrappedLabel(width - 30, {30, float(y + 3)}, bodyText(*item), 12);
    container->addChild(icon.get());
    container->addChild(date.get());
    container->addChild(body.get());
    addChild(container.get());
    // The row's view tree keeps these views alive after the local Refs end, so plain pointers are
    // enough.
    mDateLabel = date.get();
    mIcon = icon.get();
    mBodyLabel = body.get();
    // Comes last, when the views and the members pointing to them are all in place.
    onAllResourcesLoaded();
}
