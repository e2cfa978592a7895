#pragma once
// A source over an existing file, opened for reading only (a save that cannot be written must
// still load). It reports its end only after a read has run into the end of the file (the
// stream's end-of-file indicator).

#include "Host/Foundation/FileHandle.h"
#include "Kernel/IO/BinarySource.h"

#include <cstdio>

class BinaryFileSource final : public BinarySource
{
public:
    ON_DECLARE_RTTI
    explicit BinaryFileSource(char const* path);
    ~BinaryFileSource() override;

    unsigned int read(void* buffer, unsigned int length) override;
    // A file that could not be opened is empty from the start.
    bool isEmpty() const override;
    bool isOpen() const { return mFile != nullptr; }

private:
    ns::FilePtr mFile;
};
