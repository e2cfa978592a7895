#pragma once
// Writer of the keyed-binary form: one pass of records into a byte sink. The root scope "root"
// is opened by initialize and closed by the destructor, so a stream is complete only once its
// writer is gone. Keys are written as text here; BinarySdbmKeyedWriter writes their hashes.
// Platform strings are stored as UTF-8.

#include "Common/onPointer.h"
#include "Kernel/IO/BinarySink.h"
#include "Kernel/IO/ISerializer.h"

class BinaryKeyedWriter : public OutputSerializer
{
public:
    ON_DECLARE_RTTI
    explicit BinaryKeyedWriter(bool serializeResourcesExternally);
    ~BinaryKeyedWriter() override;

    // Keeps the sink and opens the root scope (outside the protocol's own scope list).
    void initialize(onPointer<BinarySink> sink);
    onPointer<BinarySink> getDataSink() const { return mSink; }

    // A value record: "&", the key, the 32-bit length, the bytes.
    void writeData(ISerializerKey* key, unsigned int length, void const* bytes);
    virtual void writeKey(ISerializerKey* key);

    bool supportsKeys() const override { return true; }
    void onScopePushed(ISerializerKey* key) override;
    void onScopePopped(ISerializerKey* key) override;
    onRTTI const* beginDecodeType() override { return nullptr; }
    void endDecodeType() override {}
    void beginEncodeType(onRTTI const* type) override;
    void endEncodeType() override {}

protected:
    void nviIo(ISerializerKey* key, bool& value) override;
    void nviIo(ISerializerKey* key, int& value) override;
    void nviIo(ISerializerKey* key, unsigned int& value) override;
    void nviIo(ISerializerKey* key, float& value) override;
    void nviIo(ISerializerKey* key, double& value) override;
    void nviIo(ISerializerKey* key, std::string& value) override;
    void nviIo(ISerializerKey* key, onRetainedPtr<NSString>& value) override;

    void writeBytes(void const* bytes, unsigned int length);

private:
    onPointer<BinarySink> mSink;
};
