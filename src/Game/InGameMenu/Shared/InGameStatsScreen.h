#pragma once
// The pattern of the game modes' paused pages and game-over screens: a snapshot of the game
// taken over (sole owner) when the screen is made and deleted with it, and one lite table in
// the active skin, table style 1, built once in loadView from the snapshot, as wide and high as
// the main screen. A mode's screen says how many sections it has and what rows, header and
// footer each section gets. Made on the game thread (the constructor only stores the snapshot
// and reads the screen bounds); everything else runs on the main thread.

#include "Game/InGameMenu/Shared/InGameMenuParts.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Screen.h"

#include <memory>
#include <utility>

template <typename Base, typename Snapshot> class InGameStatsScreen : public Base
{
public:
    // Takes the snapshot over from the creator's holder, which is left empty.
    template <typename... BaseArguments>
    explicit InGameStatsScreen(std::unique_ptr<Snapshot>& menuState, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
    {
        if (mMenuState.get() != menuState.get())
            mMenuState = std::move(menuState);
        mTableRect = ui::Screen::mainScreen().bounds();
    }

    void loadView() override
    {
        ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
        ns::Ref<ui::View> root = ui::View::create(mTableRect);
        this->setView(root.get());
        UILiteTableViewController::Sections sections;
        for (int section = 0; section < sectionCount(); ++section)
            sections.push_back(createTableSection(section, skin.get()));
        mStatsTableViewController = ns::make<UILiteTableViewController>(mTableRect, std::move(sections), 1);
        mStatsTableViewController->loadView();
        root->addSubview(mStatsTableViewController->view());
        this->setTableDrivingBackground(mStatsTableViewController.get());
        if (clipsContentToBounds())
            root->setClipsToBounds(true);
    }

    // Portrait only.
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin)
    {
        int const widthLimit = InGameMenuParts::rowWidthLimit(*skin, mTableRect);
        UILiteTableViewSection::Rows rows = createRowsForSection(section, *skin, widthLimit);
        ns::Ref<ui::View> header = createHeaderForSection(section, *skin);
        ns::Ref<ui::View> footer = createFooterForSection(section, *skin);
        return ns::make<UILiteTableViewSection>(rows, header.get(), footer.get(), skin);
    }

    Snapshot const* menuState() const { return mMenuState.get(); }
    ui::Rect const& tableRect() const { return mTableRect; }
    UILiteTableViewController* statsTableViewController() const { return mStatsTableViewController.get(); }

protected:
    virtual int sectionCount() const = 0;
    // The rows of a section; a section the screen does not know gets none.
    virtual UILiteTableViewSection::Rows createRowsForSection(int section, UISkin const& skin, int widthLimit) = 0;
    virtual ns::Ref<ui::View> createHeaderForSection(int section, UISkin const& skin) = 0;
    virtual ns::Ref<ui::View> createFooterForSection(int, UISkin const&) { return InGameMenuParts::emptyView(); }
    // Whether the screen's view clips its table (every screen but the Mine's paused page).
    virtual bool clipsContentToBounds() const { return true; }

    std::unique_ptr<Snapshot> mMenuState;
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mStatsTableViewController;
};
