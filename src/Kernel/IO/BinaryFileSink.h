#pragma once
// A sink over a file opened with "wb+" (created or emptied).

#include "Host/Foundation/FileHandle.h"
#include "Kernel/IO/BinarySink.h"

#include <cstdio>

class BinaryFileSink final : public BinarySink
{
public:
    ON_DECLARE_RTTI
    explicit BinaryFileSink(char const* path);
    ~BinaryFileSink() override;

    void write(void const* data, unsigned int length) override;
    // The file could not be opened, or a write came up short.
    bool hasFailed() const override { return mFailed; }
    // Flushes the file to the disk and closes it; false when any write, the flush or the close
    // failed (a caller that commits the file must not commit it then).
    [[nodiscard]] bool close();

private:
    ns::FilePtr mFile;
    bool mFailed = false;
};
