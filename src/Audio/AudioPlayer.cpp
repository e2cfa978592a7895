/*
 * Streams one music file through an audio queue, looping until it is stopped or a read fails.
 * Construction opens the file and creates the queue from its format; play() fills the buffers by
 * calling the playback callback directly, then starts the queue. From then on the queue hands back
 * each used buffer and refill() loads it with the next packets, with startingPacketNumber as the
 * read position. Once donePlayingFile is set nothing more is enqueued and the queue runs dry. A
 * restart tears all of this down and builds it again on another run loop.
 */
#include "Audio/AudioPlayer.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"

#include <algorithm>

namespace {

constexpr uint32_t cgMaxBufferSize = 0x10000; // 64 KB
constexpr uint32_t cgMinBufferSize = 0x4000;  // 16 KB
constexpr float cgBufferSeconds = 0.5f;

void isRunningListener(void*, audio::Queue*) {}

} // namespace

AudioPlayer::AudioPlayer(std::string const& url, ns::RunLoop& loop)
{
    audioFileURL = url;
    // A separate loop object over the same state, so the pointer given to the queue does not
    // depend on the caller's object. It must exist before _initialize() creates the queue.
    runLoop = std::make_unique<ns::RunLoop>(loop.state());
    _initialize();
}

AudioPlayer::~AudioPlayer() { AudioPlayer::forceCleanupNow(); }

void AudioPlayer::_initialize()
{
    packetDescriptions.clear();
    _initializeObject();
    // The file comes before the queue, which needs its data format.
    openPlaybackFile();
    setupPlaybackAudioQueueObject();
    donePlayingFile = false;
    audioPlayerShouldStopImmediately = false;
}

void AudioPlayer::openPlaybackFile()
{
    audio::Status status = audio::kNoError;
    audioFileID = audio::File::openForReading(audioFileURL, &status);
    // A failed open is not fatal: no queue is made, and play, pause, resume and stop then do
    // nothing.
    if (!audioFileID) {
        ns::logWarning("Could not open music file %s (error %d)", audioFileURL.c_str(), int(status));
        return;
    }
    audioFormat = audioFileID->dataFormat();
}

void AudioPlayer::setupPlaybackAudioQueueObject()
{
    if (!audioFileID)
        return;
    audio::Status status = audio::kNoError;
    // The queue keeps a bare pointer to this player, so it has to be disposed of before the player
    // goes.
    queueObject = audio::Queue::newOutput(audioFormat, &AudioPlayer::playbackCallback, this, runLoop.get(), &status);
    if (!queueObject) {
        ns::logWarning("Could not create the music queue (error %d)", int(status));
        return;
    }
    queueObject->setVolume(gain);
    enableLevelMetering();
    queueObject->addIsRunningListener(&isRunningListener, this);
    // The host's files decode to linear PCM, which carries no magic cookie to hand over.
}

// Sizes a buffer for the given seconds of sound, kept between 16 KB and 64 KB. For 44100 Hz with 1
// frame and 4 bytes per packet, half a second is 88200 bytes, cut to 65536, or 16384 packets. At
// 8000 Hz with 2-byte packets it is 8000 bytes, raised to 16384, or 8192 packets.
AudioPlayer::BufferSizes AudioPlayer::calculateSizes(audio::StreamBasicDescription const& format,
                                                     uint32_t maxPacketSize, float seconds)
{
    uint32_t size = 0;
    if (format.framesPerPacket > 0) {
        double const packetsPerSecond = format.sampleRate / format.framesPerPacket;
        size = static_cast<uint32_t>(packetsPerSecond * seconds * maxPacketSize);
    } else {
        // Without a fixed frame count the duration cannot be computed, so the largest size is
        // used, or one packet if that is larger.
        size = std::max(maxPacketSize, cgMaxBufferSize);
    }
    // The second condition spares a buffer that is no larger than one packet, since cutting it
    // would leave no room for that packet.
    if (size > cgMaxBufferSize && size > maxPacketSize)
        size = cgMaxBufferSize;
    else if (size < cgMinBufferSize)
        size = cgMinBufferSize;
    // A packet larger than any buffer cannot be read at all; no real file has one.
    uint32_t const packets = maxPacketSize ? size / maxPacketSize : 0;
    return BufferSizes{size, packets};
}

void AudioPlayer::calculateSizesFor(float seconds)
{
    uint32_t const maxPacketSize = audioFileID ? audioFileID->packetSizeUpperBound() : 0;
    BufferSizes const sizes = calculateSizes(audioFormat, maxPacketSize, seconds);
    bufferByteSize = sizes.bufferByteSize;
    numPacketsToRead = sizes.numPacketsToRead;
}

void AudioPlayer::setupAudioQueueBuffers()
{
    if (!isValid())
        return;
    calculateSizesFor(cgBufferSeconds);
    // A zero in either field means the packets vary, and the reader then needs one description per
    // packet. Otherwise the list stays empty and refill() passes null.
    bool const variablePackets = audioFormat.bytesPerPacket == 0 || audioFormat.framesPerPacket == 0;
    packetDescriptions.assign(variablePackets ? numPacketsToRead : 0, audio::StreamPacketDescription{});
    // The queue takes the host file's channels in order; there is no layout to copy.
    for (audio::QueueBuffer*& buffer : buffers) {
        buffer = nullptr;
        // If an allocation fails, the buffers filled so far are still enqueued and play.
        if (queueObject->allocateBuffer(bufferByteSize, &buffer) != audio::kNoError)
            break;
        // The queue calls back only for buffers it has been given, so the first round is filled by
        // hand.
        playbackCallback(this, queueObject.get(), buffer);
        if (donePlayingFile)
            break;
    }
}

void AudioPlayer::playbackCallback(void* player, audio::Queue* queue, audio::QueueBuffer* buffer)
{
    static_cast<AudioPlayer*>(player)->refill(queue, buffer);
}

void AudioPlayer::refill(audio::Queue* queue, audio::QueueBuffer* buffer)
{
    if (donePlayingFile)
        return;
    if (!queue || !buffer || !audioFileID) {
        donePlayingFile = true;
        return;
    }
    // At most two reads: the end of the file rewinds to packet 0 once. A file that yields no
    // packet even from its start would otherwise rewind for ever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        uint32_t numBytes = 0;
        // Goes in as the number of packets wanted and comes back as the number read.
        uint32_t numPackets = numPacketsToRead;
        audio::StreamPacketDescription* descriptions = packetDescriptions.empty() ? nullptr : packetDescriptions.data();
        audio::Status const status =
            audioFileID->readPackets(&numBytes, descriptions, startingPacketNumber, &numPackets, buffer->audioData);
        // End of file is not a failure: the read may still have delivered the last packets. With
        // 20000 packets and 16384 per buffer, the reads give 16384, then 3616, then 0, which
        // rewinds to packet 0.
        if (status != audio::kNoError && status != audio::kEndOfFileError) {
            donePlayingFile = true;
            return;
        }
        if (numPackets > 0) {
            buffer->audioDataByteSize = numBytes;
            // A description count of 0 goes with packets of constant size.
            queue->enqueueBuffer(buffer, descriptions ? numPackets : 0, descriptions);
            incrementStartingPacketNumberBy(numPackets);
            return;
        }
        // Nothing was read from the very start, so rewinding cannot help.
        if (startingPacketNumber == 0)
            break;
        startingPacketNumber = 0;
    }
    ns::logWarning("Music file %s holds no audio", audioFileURL.c_str());
    donePlayingFile = true;
}

void AudioPlayer::play()
{
    // Buffers must be enqueued before the start, or the queue would have nothing to play.
    setupAudioQueueBuffers();
    if (queueObject)
        queueObject->start();
}

void AudioPlayer::stop()
{
    if (queueObject)
        queueObject->stop(audioPlayerShouldStopImmediately);
}

void AudioPlayer::pause()
{
    if (queueObject)
        queueObject->pause();
}

void AudioPlayer::resume()
{
    // Starts the paused queue with the buffers it still holds; play() would allocate and fill a
    // new set.
    if (queueObject)
        queueObject->start();
}

void AudioPlayer::restartStream(ns::RunLoop& loop)
{
    runLoop = std::make_unique<ns::RunLoop>(loop.state());
    // A queue is tied to the loop it was created with, so moving to another loop takes a new
    // queue, file and buffers.
    forceCleanupNow();
    _initialize();
    play();
}

// Can be called repeatedly, as a restart and the destructor both do. The queue is disposed of
// before the file is released, because its callback reads from that file.
void AudioPlayer::forceCleanupNow()
{
    AudioQueueObject::forceCleanupNow();
    if (queueObject)
        queueObject->dispose(true);
    queueObject = nullptr;
    // The buffers belonged to the queue and went with it; only the stale pointers are left to
    // clear.
    for (audio::QueueBuffer*& buffer : buffers)
        buffer = nullptr;
    audioFileID = nullptr;
    packetDescriptions.clear();
}
