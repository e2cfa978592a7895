#pragma once
// STAND-IN: replaced by the class powers.
// A timed modifier of a block or a grid cell. Stand-in until the class powers are built: the kind,
// the settle flag and the saved form.

#include "Common/onSdbmHashedString.h"
#include "Common/onSmartObject.h"

class ISerializer;

class IBlockGameBuff : public onSmartObject
{
public:
    static inline onRTTI s_RTTI{"IBlockGameBuff", &onSmartObject::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    void setInstanceTypeHash(onSdbmHashedString const& hash) { mInstanceTypeHash = hash; }
    onSdbmHashedString const& getInstanceTypeHash() const { return mInstanceTypeHash; }
    void setRemoveOnceBlockSettles(bool remove) { mRemoveOnceBlockSettles = remove; }
    bool getRemoveOnceBlockSettles() const { return mRemoveOnceBlockSettles; }

    virtual void serialize(ISerializer*) {}

private:
    onSdbmHashedString mInstanceTypeHash;
    bool mRemoveOnceBlockSettles = false;
};
