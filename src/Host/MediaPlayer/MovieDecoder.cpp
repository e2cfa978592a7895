/*
 * Opens a movie file through FFmpeg and delivers its pictures as four-byte pixels and its sound as
 * interleaved stereo floats. open() loads the libraries, picks the streams and sets up the
 * decoders; it has to succeed before next() is used. next() reads packets until a converted
 * picture waits in the `ready` queue and appends the sound met on the way to the caller's vector.
 * At the end of the file the decoders are flushed, so the pictures they still hold come out before
 * Step::End.
 */
#include "Host/MediaPlayer/MovieDecoder.h"

#include "Host/MediaPlayer/FFmpegLibrary.h"

#include <cerrno>
#include <deque>

namespace media {

namespace {

// The loaded libraries; only called once open() has loaded them.
const FFmpegLibrary& ff()
{
    // Looked up once and kept. The reason can be dropped because open() has already called
    // shared() and passed any problem on.
    static const FFmpegLibrary* const library = [] {
        std::string unused;
        return FFmpegLibrary::shared(unused);
    }();
    return *library;
}

std::string describe(int error)
{
    // Zero-filled, so the text is terminated whatever av_strerror() writes.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff().av_strerror(error, text, sizeof text);
    return text;
}

// FFmpeg's closing functions often take the address of a pointer and set it to null. Here that
// clears only the deleter's own copy, which is enough because the unique_ptr is giving the object
// up.
struct FormatCloser
{
    void operator()(AVFormatContext* c) const { ff().avformat_close_input(&c); }
};
struct CodecFreer
{
    void operator()(AVCodecContext* c) const { ff().avcodec_free_context(&c); }
};
struct PacketFreer
{
    void operator()(AVPacket* p) const { ff().av_packet_free(&p); }
};
struct FrameFreer
{
    void operator()(AVFrame* f) const { ff().av_frame_free(&f); }
};
struct ScalerFreer
{
    void operator()(SwsContext* s) const { ff().sws_freeContext(s); }
};
struct ResamplerFreer
{
    void operator()(SwrContext* s) const { ff().swr_free(&s); }
};

// A decoder for stream `index` of `format`; null when its codec is unknown or will not open.
std::unique_ptr<AVCodecContext, CodecFreer> openDecoder(AVFormatContext* format, int index)
{
    const AVCodecParameters* parameters = format->streams[index]->codecpar;
    const AVCodec* codec = ff().avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return nullptr;
    // Owned from the start, so the failing returns below free it.
    std::unique_ptr<AVCodecContext, CodecFreer> context(ff().avcodec_alloc_context3(codec));
    // The parameters found in the file must be in the context before avcodec_open2(), since many
    // codecs need them to start.
    if (!context || ff().avcodec_parameters_to_context(context.get(), parameters) < 0)
        return nullptr;
    // Decoding runs on the player's own thread already; one more thread is enough.
    context->thread_count = 1;
    if (ff().avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

} // namespace

struct MovieDecoder::Impl
{
    std::unique_ptr<AVFormatContext, FormatCloser> format;
    std::unique_ptr<AVCodecContext, CodecFreer> video;
    std::unique_ptr<AVCodecContext, CodecFreer> audio;
    // The packet and the `decoded` frame are single objects used again for each read, so their
    // contents are released after each use.
    std::unique_ptr<AVPacket, PacketFreer> packet;
    std::unique_ptr<AVFrame, FrameFreer> decoded;
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    // After a successful open() this is set exactly when `audio` is, so convertAudio() can rely on
    // it.
    std::unique_ptr<SwrContext, ResamplerFreer> resampler;
    int videoIndex = -1;
    int audioIndex = -1;
    double videoStart = 0; // the first frame's time in the stream, shown at 0
    // Set once the file is read to its end and the decoders have been told; `videoEnded` follows
    // when no picture is left in the decoder. The loop in next() is steered by both.
    bool inputEnded = false;
    bool videoEnded = false;
    // Converted pictures not yet handed out. One packet may yield several, while next() returns
    // one per call.
    std::deque<VideoFrame> ready;

    bool convertVideo(const AVFrame& in, std::string& problem);
    void convertAudio(const AVFrame& in, std::vector<float>& out);
    // Takes every frame the decoder has ready; false when it reports a fault.
    bool drainVideo(std::string& problem);
    void drainAudio(std::vector<float>& out);
};

MovieDecoder::MovieDecoder() : m_impl(std::make_unique<Impl>()) {}
MovieDecoder::~MovieDecoder() = default;

int MovieDecoder::width() const { return m_impl->video ? m_impl->video->width : 0; }
int MovieDecoder::height() const { return m_impl->video ? m_impl->video->height : 0; }
int MovieDecoder::audioRate() const { return m_impl->audio ? m_impl->audio->sample_rate : 0; }

bool MovieDecoder::open(const std::string& path, std::string& problem)
{
    Impl& d = *m_impl;
    if (!FFmpegLibrary::shared(problem))
        return false;
    // Allocated here and not in the constructor, because ff() must not be used before the
    // libraries are loaded.
    d.packet.reset(ff().av_packet_alloc());
    d.decoded.reset(ff().av_frame_alloc());
    if (!d.packet || !d.decoded) {
        problem = "out of memory";
        return false;
    }
    AVFormatContext* format = nullptr;
    // On failure FFmpeg frees the context itself, so ownership passes to d.format only after
    // success.
    if (int error = ff().avformat_open_input(&format, path.c_str(), nullptr, nullptr); error < 0) {
        problem = describe(error);
        return false;
    }
    d.format.reset(format);
    // Some formats have no full header, so FFmpeg reads a little ahead to learn the stream details
    // used below.
    if (int error = ff().avformat_find_stream_info(format, nullptr); error < 0) {
        problem = describe(error);
        return false;
    }
    d.videoIndex = ff().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.videoIndex < 0) {
        problem = "no video stream";
        return false;
    }
    d.video = openDecoder(format, d.videoIndex);
    if (!d.video) {
        problem = "the video cannot be decoded";
        return false;
    }
    // Checked before any picture is converted, as convertVideo() sizes its buffer from these
    // numbers.
    if (d.video->width <= 0 || d.video->height <= 0 || d.video->width > kMaxSide || d.video->height > kMaxSide) {
        problem = "unusable picture size " + std::to_string(d.video->width) + " x " + std::to_string(d.video->height);
        return false;
    }
    const AVStream* videoStream = format->streams[d.videoIndex];
    // Stream times count in units of time_base: a start_time of 9000 at 1/90000 gives 0.1 seconds.
    if (videoStream->start_time != AV_NOPTS_VALUE)
        d.videoStart = static_cast<double>(videoStream->start_time) * av_q2d(videoStream->time_base);

    // A movie keeps playing without its sound when that cannot be decoded.
    d.audioIndex = ff().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, d.videoIndex, nullptr, 0);
    if (d.audioIndex >= 0)
        d.audio = openDecoder(format, d.audioIndex);
    if (d.audio && d.audio->sample_rate > 0) {
        // The output keeps the movie's own sample rate; only the channel layout and the sample
        // format are converted, to packed stereo floats.
        AVChannelLayout stereo;
        ff().av_channel_layout_default(&stereo, kAudioChannels);
        SwrContext* resampler = nullptr;
        // The resampler is handed to its owner only when it was both created and initialised;
        // otherwise it is freed here, and swr_free() accepts a null one.
        if (ff().swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, d.audio->sample_rate, &d.audio->ch_layout,
                                     d.audio->sample_fmt, d.audio->sample_rate, 0, nullptr) >= 0 &&
            ff().swr_init(resampler) >= 0)
            d.resampler.reset(resampler);
        else
            ff().swr_free(&resampler);
    }
    // Sound that cannot be converted is given up as a whole: audioRate() becomes 0 and next()
    // passes over the sound packets.
    if (!d.resampler)
        d.audio.reset();
    return true;
}

bool MovieDecoder::Impl::convertVideo(const AVFrame& in, std::string& problem)
{
    if (in.width != video->width || in.height != video->height) {
        problem = "the picture size changes within the movie";
        return false;
    }
    // The cached call either returns the same scaler or frees it and makes a new one. The
    // unique_ptr must therefore let go first, or it would free the old one a second time. Input
    // and output sizes are equal, so only the pixel format changes and the simplest filter will
    // do.
    scaler.reset(ff().sws_getCachedContext(scaler.release(), in.width, in.height, static_cast<AVPixelFormat>(in.format),
                                           in.width, in.height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler) {
        problem = "the picture format cannot be converted";
        return false;
    }
    VideoFrame frame;
    frame.width = in.width;
    frame.height = in.height;
    frame.pixels.resize(static_cast<size_t>(in.width) * static_cast<size_t>(in.height));
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(frame.pixels.data()), nullptr, nullptr, nullptr};
    // This pixel format is packed in a single plane with four bytes per pixel: a picture 640 wide
    // has rows of 2560 bytes.
    int strides[4] = {in.width * 4, 0, 0, 0};
    ff().sws_scale(scaler.get(), in.data, in.linesize, 0, in.height, planes, strides);
    const AVStream* stream = format->streams[videoIndex];
    // Timestamps become seconds counted from the first frame: 12600 at 1/90000 is 0.14, and less a
    // videoStart of 0.1 it is shown at 0.04.
    int64_t pts = in.best_effort_timestamp;
    frame.time = pts == AV_NOPTS_VALUE ? (ready.empty() ? 0 : ready.back().time)
                                       : static_cast<double>(pts) * av_q2d(stream->time_base) - videoStart;
    ready.push_back(std::move(frame));
    return true;
}

void MovieDecoder::Impl::convertAudio(const AVFrame& in, std::vector<float>& out)
{
    // An upper bound per channel, which includes samples the resampler still holds from before.
    int room = ff().swr_get_out_samples(resampler.get(), in.nb_samples);
    if (room <= 0)
        return;
    size_t at = out.size();
    // Grows for the largest possible result behind the sound already there: a room of 1100 adds
    // 2200 floats.
    out.resize(at + static_cast<size_t>(room) * kAudioChannels);
    uint8_t* target[1] = {reinterpret_cast<uint8_t*>(out.data() + at)};
    int made =
        ff().swr_convert(resampler.get(), target, room, const_cast<const uint8_t**>(in.extended_data), in.nb_samples);
    // Cuts back to what was really made: 1024 samples keep 2048 of those floats. A failed
    // conversion is negative and restores the old length, so no silence is added.
    out.resize(at + static_cast<size_t>(made > 0 ? made : 0) * kAudioChannels);
}

bool MovieDecoder::Impl::drainVideo(std::string& problem)
{
    for (;;) {
        int result = ff().avcodec_receive_frame(video.get(), decoded.get());
        // Not a fault: the decoder wants another packet before it can give more pictures.
        if (result == AVERROR(EAGAIN))
            return true;
        if (result == AVERROR_EOF) {
            videoEnded = true;
            return true;
        }
        if (result < 0) {
            problem = describe(result);
            return false;
        }
        bool converted = convertVideo(*decoded, problem);
        // Released before the result is tested, so a failed conversion does not keep the picture's
        // buffers.
        ff().av_frame_unref(decoded.get());
        if (!converted)
            return false;
    }
}

// Any negative result ends the loop, be it a wish for input, the end or a fault, so bad sound
// never stops the movie.
void MovieDecoder::Impl::drainAudio(std::vector<float>& out)
{
    while (ff().avcodec_receive_frame(audio.get(), decoded.get()) >= 0) {
        convertAudio(*decoded, out);
        ff().av_frame_unref(decoded.get());
    }
}

MovieDecoder::Step MovieDecoder::next(VideoFrame& frame, std::vector<float>& audio, std::string& problem)
{
    Impl& d = *m_impl;
    // Without a video decoder, as before open(), the movie simply counts as ended.
    if (!d.video)
        return Step::End;
    while (d.ready.empty() && !d.videoEnded) {
        if (d.inputEnded) {
            // Everything was read: what the decoder still holds comes out now.
            if (!d.drainVideo(problem))
                return Step::Failed;
            // The decoder can get no further input, so if it gives nothing now it never will;
            // without this the loop could spin forever.
            if (d.ready.empty() && !d.videoEnded)
                d.videoEnded = true;
            continue;
        }
        int result = ff().av_read_frame(d.format.get(), d.packet.get());
        if (result == AVERROR_EOF) {
            d.inputEnded = true;
            // A null packet tells the decoder that no input follows, so it lets go of the frames
            // it was holding back. The pictures are collected on the next pass, the sound right
            // here.
            ff().avcodec_send_packet(d.video.get(), nullptr);
            if (d.audio) {
                ff().avcodec_send_packet(d.audio.get(), nullptr);
                d.drainAudio(audio);
            }
            continue;
        }
        if (result < 0) {
            problem = describe(result);
            return Step::Failed;
        }
        if (d.packet->stream_index == d.videoIndex) {
            // A damaged packet is skipped, as players do; the frames around it still show.
            if (ff().avcodec_send_packet(d.video.get(), d.packet.get()) >= 0 && !d.drainVideo(problem)) {
                // This return skips the common release below, so the packet is released here.
                ff().av_packet_unref(d.packet.get());
                return Step::Failed;
            }
        } else if (d.audio && d.packet->stream_index == d.audioIndex) {
            // A sound packet the decoder refuses is passed over, and reading goes on.
            if (ff().avcodec_send_packet(d.audio.get(), d.packet.get()) >= 0)
                d.drainAudio(audio);
        }
        // Reached for packets of other streams too; each successful read leaves data in the packet
        // that must be dropped before the next one.
        ff().av_packet_unref(d.packet.get());
    }
    // Sound may have been added to `audio` even when no picture is left, so callers should take it
    // before acting on Step::End, as DecodeAhead::run() does.
    if (d.ready.empty())
        return Step::End;
    frame = std::move(d.ready.front());
    d.ready.pop_front();
    return Step::Frame;
}

} // namespace media
