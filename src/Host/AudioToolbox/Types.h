#pragma once
// Vocabulary of the audio services: status codes, stream formats, packet descriptions and
// level meters, laid out as the platform lays them out.

#include <cstdint>

namespace audio {

using Status = int32_t;

constexpr uint32_t fourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

constexpr Status kNoError = 0;
constexpr Status kParamError = -50;
constexpr Status kFileNotFoundError = -43;
constexpr Status kUnsupportedFileTypeError = Status(fourCC("typ?"));
constexpr Status kUnsupportedDataFormatError = Status(fourCC("fmt?"));
constexpr Status kInvalidFileError = Status(fourCC("dta?"));
constexpr Status kEndOfFileError = -39;
constexpr Status kInvalidBufferError = -66687;
constexpr Status kInvalidQueueError = -66671;
constexpr Status kSessionNotInitializedError = Status(fourCC("!ini"));
constexpr Status kSessionAlreadyInitializedError = Status(fourCC("init"));
constexpr Status kSystemSoundUnspecifiedError = -1500;

constexpr uint32_t kAudioFormatLinearPCM = fourCC("lpcm");
constexpr uint32_t kAudioFormatAppleLossless = fourCC("alac");

constexpr uint32_t kLinearPCMFormatFlagIsFloat = 1u << 0;
constexpr uint32_t kLinearPCMFormatFlagIsBigEndian = 1u << 1;
constexpr uint32_t kLinearPCMFormatFlagIsSignedInteger = 1u << 2;
constexpr uint32_t kLinearPCMFormatFlagIsPacked = 1u << 3;

// A stream's format (40 bytes). Bytes or frames per packet of 0 mean variable packets.
struct StreamBasicDescription
{
    double sampleRate = 0;
    uint32_t formatID = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t bytesPerFrame = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(StreamBasicDescription) == 40);

struct StreamPacketDescription
{
    int64_t startOffset = 0;
    uint32_t variableFramesInPacket = 0;
    uint32_t dataByteSize = 0;
};

// Level of one channel, linear: 0 silence, 1 full scale.
struct LevelMeterState
{
    float averagePower = 0;
    float peakPower = 0;
};

// Channel layout tags: (kind << 16) | channel count.
constexpr uint32_t kChannelLayoutTagMono = (100u << 16) | 1;
constexpr uint32_t kChannelLayoutTagStereo = (101u << 16) | 2;
constexpr uint32_t kChannelLayoutTagDiscreteInOrder = 147u << 16;

} // namespace audio
