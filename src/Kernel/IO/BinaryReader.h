#pragma once
// Reader of the legacy unkeyed form: the models' values one after another in the order they
// name them, little-endian, with no keys, scopes or header. Keys and scopes are ignored; every
// read takes the next bytes of the file. Nothing writes this form.
//
// A value only partly present at the end of the file leaves its variable unchanged. String and
// element counts are bounded by the bytes the file still holds.

#include "Host/Foundation/FileHandle.h"
#include "Kernel/IO/ISerializer.h"

#include <cstdint>
#include <cstdio>

class BinaryReader : public InputSerializer
{
public:
    ON_DECLARE_RTTI
    // Opens the file with "rb+"; a file that cannot be opened reads as nothing at all.
    explicit BinaryReader(char const* path);
    ~BinaryReader() override;

    bool supportsKeys() const override { return false; }
    void serializeNumElementsInScopeSeries(unsigned int& count) override;
    // The next 4 bytes as a class-name hash, looked up in the type repository.
    onRTTI const* beginDecodeType() override;
    void endDecodeType() override {}
    void beginEncodeType(onRTTI const*) override {}
    void endEncodeType() override {}

protected:
    void nviIo(ISerializerKey* key, bool& value) override;
    void nviIo(ISerializerKey* key, int& value) override;
    void nviIo(ISerializerKey* key, unsigned int& value) override;
    void nviIo(ISerializerKey* key, float& value) override;
    void nviIo(ISerializerKey* key, double& value) override;
    void nviIo(ISerializerKey* key, std::string& value) override;
    void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) override;

private:
    // Reads exactly `length` bytes; false (and nothing consumed) when the file holds fewer.
    bool readExactly(void* buffer, size_t length);
    // A 4-byte count, then that many bytes (as many as remain), up to the first zero byte.
    bool readCountedText(std::string& text);
    uint64_t remaining() const { return mSize > mPosition ? mSize - mPosition : 0; }

    ns::FilePtr mFile;
    uint64_t mSize = 0;
    uint64_t mPosition = 0;
};

// The type record of the writer of this form, which does not exist.
class BinaryWriter
{
public:
    static onRTTI s_RTTI;
};
