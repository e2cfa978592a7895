#pragma once
// Channel from which the keyed-binary reader takes its bytes.

#include "Common/onSmartObject.h"

#include <cstddef>

class BinarySource : public onSmartObject
{
public:
    ON_DECLARE_RTTI
    // Copies up to `length` bytes into `buffer` and answers how many arrived; the rest of the
    // buffer keeps what it held.
    virtual unsigned int read(void* buffer, unsigned int length) = 0;
    virtual bool isEmpty() const = 0;
    // How many bytes are left, when the source knows; 0 when it does not.
    virtual size_t remainingSize() const { return 0; }
};
