#pragma once
// A sink over a file it creates. The file must not exist yet: anything at the path (a file, a
// symbolic link planted there, a folder) makes the sink fail rather than write through it.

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
    // The file could not be created, or a write came up short.
    bool hasFailed() const override { return mFailed; }
    // Flushes the file to the disk and closes it; false when any write, the flush or the close
    // failed (a caller that commits the file must not commit it then).
    [[nodiscard]] bool close();
    // The system's error code of the first failure (0 when none or unknown).
    int errorCode() const { return mErrorCode; }

private:
    void failWith(int code);

    ns::FilePtr mFile;
    bool mFailed = false;
    int mErrorCode = 0;
};
