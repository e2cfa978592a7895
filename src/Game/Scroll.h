#pragma once
// One of the three story scrolls sold for crystals; built in code by the scroll catalogue.

#include "Game/IInventoryItem.h"

#include <string>

class Scroll : public IInventoryItem
{
public:
    ON_DECLARE_RTTI

    Scroll(unsigned int crystalsCost, onRetainedPtr<NSString> name, onRetainedPtr<NSString> longText,
           onRetainedPtr<NSString> description, unsigned int number);

    unsigned int getCrystalsCost() const { return mCrystalsCost; }
    onRetainedPtr<NSString> getLongText() const { return mLongText; }
    unsigned int getNumber() const { return mNumber; }

private:
    unsigned int mCrystalsCost;
    onRetainedPtr<NSString> mLongText;
    unsigned int mNumber;
};
