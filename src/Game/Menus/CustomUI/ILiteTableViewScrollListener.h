#pragma once
// Told by a lite table about its scrolling (vertical content offset and content height) and
// when the table goes away.

class ILiteTableViewScrollListener
{
public:
    virtual ~ILiteTableViewScrollListener() = default;
    virtual void tableViewScrolled(float offset, float totalSize) = 0;
    virtual void tableViewDeallocated() = 0;
};
