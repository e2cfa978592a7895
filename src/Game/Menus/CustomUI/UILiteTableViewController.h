#pragma once
// The table of every list screen: sections of lite view rows shown in skinned cells, with
// the sections' framing decoration laid over the table, and scroll listeners (parallax
// backgrounds) told about its scrolling. Main thread only.

#include "Game/Menus/CustomUI/ILiteTableViewScrollListener.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Host/UIKit/TableView.h"
#include "Host/UIKit/ViewController.h"

#include <vector>

class UILiteTableViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate
{
public:
    using Sections = std::vector<ns::Ref<UILiteTableViewSection>>;

    UILiteTableViewController(ui::Rect const& frame, Sections sections, int style);
    ~UILiteTableViewController() override;

    void loadView() override;
    ui::TableView* tableView() const { return mTableView.get(); }

    void redecorate();
    // Scrolls the section's footer into sight at once: where a list's action button lies.
    void revealFooterOfSection(int section);
    float getDecoratedHeight() const { return mDecoratedHeight; }
    void onCellRequestedReload();
    void reloadTableContents();
    UILiteTableViewSection* getSection(int index) const;
    Sections const& sections() const { return mSections; }
    void replaceSections(Sections sections);
    void replaceSection(int index, UILiteTableViewSection* section);

    // Listeners are not owned; they deregister before they go.
    void registerLiteTableViewScrollListener(ILiteTableViewScrollListener* listener);
    void deregisterLiteTableViewScrollListener(ILiteTableViewScrollListener* listener);

    // ui::TableViewDataSource and ui::TableViewDelegate.
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    ns::Ref<ui::TableViewCell> tableViewCellForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    float tableViewHeightForRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    float tableViewHeightForHeader(ui::TableView& tableView, int section) override;
    float tableViewHeightForFooter(ui::TableView& tableView, int section) override;
    ns::Ref<ui::View> tableViewViewForHeader(ui::TableView& tableView, int section) override;
    ns::Ref<ui::View> tableViewViewForFooter(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    bool shouldAutorotateToInterfaceOrientation(int) override { return false; }

private:
    void adoptSections();

    ui::Rect mFrame;
    Sections mSections;
    std::vector<ILiteTableViewScrollListener*> mLiteTableViewScrollListeners;
    float mDecoratedHeight = 0;
    ns::Ref<ui::TableView> mTableView;
};
