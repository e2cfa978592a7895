#pragma once
// The row of one news item: the activity's date and time, then an icon for the kind of
// activity beside the item's body text. It loads the item, then the one ghost, duel result or
// comment the item names, and builds only when that has arrived; loading the item marks its
// time as seen in the ticker.

#include "Game/Menus/CustomUI/UIResourceBoundLiteView.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <string>

class ArenaDuelResult;
class ArenaGhost;
class NewsItem;
class UILiteImageView;
class WallComment;

class NewsItemView final : public UIResourceBoundLiteView
{
public:
    static constexpr char const* kDuelIcon = "icon_weapons.png";
    static constexpr char const* kGhostIcon = "icon_accessories.png";
    static constexpr char const* kCommentIcon = "icon_comment.png";

    NewsItemView(float maxWidth, onResourcePtr<NewsItem> item, std::string const& loadFailedText);

    void setNewsItem(onResourcePtr<NewsItem> item);
    void onNewsItemLoaded(ns::Object* box);
    void onGhostLoaded(ns::Object* box);
    void onDuelResultLoaded(ns::Object* box);
    void onCommentLoaded(ns::Object* box);
    void onFailed(ns::Object*);
    void setUpView();

    // The date line's text: medium date and medium time, local time ("Dec 14, 2026 8:30:00 AM").
    static std::string dateText(double timestamp);
    // The row's text: the body, with its author before a comment to everyone.
    static std::string bodyText(NewsItem const& item);

    onResourcePtr<NewsItem> const& newsItem() const { return mNewsItem; }
    UILiteLabel* dateLabel() const { return mDateLabel; }
    UILiteImageView* icon() const { return mIcon; }
    UILiteLabel* bodyLabel() const { return mBodyLabel; }
    std::string const& iconName() const { return mIconName; }

private:
    onResourcePtr<NewsItem> mNewsItem;
    onResourcePtr<ArenaGhost> mGhost;
    onResourcePtr<ArenaDuelResult> mDuelResult;
    onResourcePtr<WallComment> mComment;
    float mMaxWidth;

    UILiteLabel* mDateLabel = nullptr;
    UILiteImageView* mIcon = nullptr;
    UILiteLabel* mBodyLabel = nullptr;
    std::string mIconName;
};
