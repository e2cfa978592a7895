#pragma once
// The entries of the help tree: categories that list other entries, and help screens with a
// picture, a text and the game mode they belong to. The tree exists only through the parent
// links; the help repository keeps every entry, so a parent is held without counting it.

#include "Host/Foundation/Object.h"

#include <string>

class HelpCategory;

class HelpItem : public ns::Object
{
public:
    HelpItem(std::string name, std::string iconFileName = {}, HelpCategory* parent = nullptr)
        : mName(std::move(name)), mIconFileName(std::move(iconFileName)), mParentCategory(parent)
    {}

    // Shown in lists and as a page title.
    std::string const& name() const { return mName; }
    void setName(std::string name) { mName = std::move(name); }
    // A list icon's image file name; empty for none.
    std::string const& iconFileName() const { return mIconFileName; }
    void setIconFileName(std::string name) { mIconFileName = std::move(name); }
    // The category that lists this entry; null for a top-level category.
    HelpCategory* parentCategory() const { return mParentCategory; }
    void setParentCategory(HelpCategory* parent) { mParentCategory = parent; }

private:
    std::string mName;
    std::string mIconFileName;
    HelpCategory* mParentCategory = nullptr;
};

class HelpCategory final : public HelpItem
{
public:
    using HelpItem::HelpItem;
};

class HelpScreen final : public HelpItem
{
public:
    // Game mode 0 is every mode; otherwise the application's game mode (3 the Mine, 4 the
    // Smith, 5 the Tower, 6 summoning a ghost, 7 duelling a ghost).
    HelpScreen(std::string name, std::string iconFileName, HelpCategory* parent, std::string text,
               std::string imageFileName, int gameMode = 0)
        : HelpItem(std::move(name), std::move(iconFileName), parent), mText(std::move(text)),
          mImageFileName(std::move(imageFileName)), mGameMode(gameMode)
    {}

    std::string const& text() const { return mText; }
    void setText(std::string text) { mText = std::move(text); }
    std::string const& imageFileName() const { return mImageFileName; }
    void setImageFileName(std::string name) { mImageFileName = std::move(name); }
    int gameMode() const { return mGameMode; }
    void setGameMode(int mode) { mGameMode = mode; }

private:
    std::string mText;
    std::string mImageFileName;
    int mGameMode = 0;
};
