#pragma once
// Internal: a mixer source's converter, from the source's format to the output's (float,
// stereo, the output's rate). Sources put their bytes in; the mixer takes converted audio out.

namespace audio {

class MixerStream
{
public:
    virtual ~MixerStream() = default;
    // Copies `bytes` of the source's audio in (whole frames).
    virtual void put(const void* data, int bytes) = 0;
    // Bytes of converted audio ready to take.
    virtual int available() = 0;
    // Takes up to `bytes` of converted audio; returns how many were taken.
    virtual int get(void* out, int bytes) = 0;
    // The mixer takes up to `bytes` at a time from now on: a converter that converts only a
    // little ahead keeps at least that much ready.
    virtual void setTakeSize(int bytes) {}
    // Nothing more will be put: what the converter still holds becomes available.
    virtual void flush() = 0;
};

} // namespace audio
