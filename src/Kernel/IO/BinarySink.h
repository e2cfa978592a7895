#pragma once
// Channel into which the keyed-binary writer puts its bytes.

#include "Common/onSmartObject.h"

class BinarySink : public onSmartObject
{
public:
    ON_DECLARE_RTTI
    virtual void write(void const* data, unsigned int length) = 0;
    // True once a write could not be carried out; a failed sink drops every later write, so
    // what it holds is always a clean prefix of what was written.
    virtual bool hasFailed() const { return false; }
};
