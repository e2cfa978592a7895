/*
 * Encodes pictures from a callback and a finished stereo buffer into one MP4 file. Two encoders
 * share a single container context: both streams are opened first, then the header is written,
 * then frames are fed in time order, both encoders are flushed, and the trailer closes the file.
 * RGB pictures are converted to planar YUV on the way in. Errors travel back as text, an empty
 * string meaning success, and the smart pointers release whatever was set up before an early
 * return.
 */
#include "trailer/Mp4Writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace resgen {

namespace {

struct CodecDeleter
{
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct OutputDeleter
{
    void operator()(AVFormatContext* f) const
    {
        // The output file must be closed while the context still exists. The pointer is null when
        // setup failed before the file was opened.
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

std::string averror(const char* what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

// BT.601 studio-range conversion with 2x2 chroma averaging; done here rather than by
// a scaler so the result is fixed integer arithmetic.
void rgbToYuv420(const std::vector<uint8_t>& rgb, int w, int h, AVFrame* f)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
            // White gives (220 * 255 + 128) / 256 + 16 = 235 and black gives 16, the two ends of
            // the studio range.
            int luma = (66 * p[0] + 129 * p[1] + 25 * p[2] + 128) / 256 + 16;
            f->data[0][y * f->linesize[0] + x] = static_cast<uint8_t>(std::clamp(luma, 16, 235));
        }
    // Covers whole 2x2 blocks, so an odd last row or column adds nothing to the chroma planes.
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* p = &rgb[static_cast<size_t>(((2 * y + dy) * w + 2 * x + dx) * 3)];
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
            // The sums hold four pixels, so the divisor is 4 * 256 and 512 is half of it for
            // rounding. Pure blue has b = 1020, which gives 114752 / 1024 + 128 = 240.
            int u = (-38 * r - 74 * g + 112 * b + 512) / 1024 + 128;
            int v = (112 * r - 94 * g - 18 * b + 512) / 1024 + 128;
            f->data[1][y * f->linesize[1] + x] = static_cast<uint8_t>(std::clamp(u, 16, 240));
            f->data[2][y * f->linesize[2] + x] = static_cast<uint8_t>(std::clamp(v, 16, 240));
        }
}

// Pairs a codec it owns with a container and stream it borrows. The container frees the stream, so
// it has to outlive any call to send.
class Encoder
{
public:
    AVFormatContext* out = nullptr;
    AVStream* stream = nullptr;
    CodecPtr codec;

    // Submits one frame and then collects packets until the codec wants more input or has ended,
    // both of which count as success. A null frame starts the flush, after which the loop runs on
    // to end of stream.
    std::string send(AVFrame* frame)
    {
        int rc = avcodec_send_frame(codec.get(), frame);
        if (rc < 0)
            return averror("encode", rc);
        PacketPtr packet(av_packet_alloc());
        while (true) {
            rc = avcodec_receive_packet(codec.get(), packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return {};
            if (rc < 0)
                return averror("encode", rc);
            // Writing the header may change the stream's time base, so packet times are converted
            // here from the codec's own units.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, which lets the
            // loop reuse it.
            rc = av_interleaved_write_frame(out, packet.get());
            if (rc < 0)
                return averror("write", rc);
        }
    }
};

std::string openVideo(Encoder& e, const VideoSettings& s)
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return "no H.264 encoder in this FFmpeg";
    e.stream = avformat_new_stream(e.out, nullptr);
    e.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = e.codec.get();
    c->width = s.width;
    c->height = s.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, s.framesPerSecond};
    c->framerate = AVRational{s.framesPerSecond, 1};
    c->gop_size = s.framesPerSecond * 2;
    // Without B-frames, pictures leave the encoder in display order and need no reordering.
    c->max_b_frames = 0;
    c->thread_count = 1;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    // MP4 keeps codec headers in the container rather than in the stream, so the global header
    // flag has to be set before the codec is opened.
    c->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    // These results are not checked, so an encoder that lacks one of the options carries on
    // without it.
    av_opt_set(c->priv_data, "preset", "medium", 0);
    av_opt_set(c->priv_data, "profile", "baseline", 0);
    av_opt_set(c->priv_data, "crf", "20", 0);
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0)
        return averror("open video encoder", rc);
    e.stream->time_base = c->time_base;
    e.stream->avg_frame_rate = c->framerate;
    // Copied after opening, because the codec headers the muxer needs are produced by then.
    avcodec_parameters_from_context(e.stream->codecpar, c);
    return {};
}

std::string openAudio(Encoder& e, const VideoSettings& s, int rate)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return "no AAC encoder in this FFmpeg";
    e.stream = avformat_new_stream(e.out, nullptr);
    e.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = e.codec.get();
    c->sample_rate = rate;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&c->ch_layout, 2);
    c->bit_rate = s.audioBitRate;
    // One tick is one sample, so the timestamps set in writeMp4 are plain sample positions.
    c->time_base = AVRational{1, rate};
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0)
        return averror("open audio encoder", rc);
    e.stream->time_base = c->time_base;
    avcodec_parameters_from_context(e.stream->codecpar, c);
    return {};
}

} // namespace

std::string writeMp4(const std::string& path, const VideoSettings& s,
                     const std::function<void(int, std::vector<uint8_t>&)>& frame, const StereoBuffer& audio)
{
    // Encoder statistics are noise in a build log; real errors come back as strings.
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, "mp4", path.c_str());
    if (rc < 0 || !raw)
        return averror("create container", rc);
    // Declared before the encoders so that it is destroyed after them on every return path.
    std::unique_ptr<AVFormatContext, OutputDeleter> out(raw);
    out->flags |= AVFMT_FLAG_BITEXACT;
    Encoder video, sound;
    video.out = sound.out = out.get();
    if (std::string err = openVideo(video, s); !err.empty())
        return err;
    if (std::string err = openAudio(sound, s, audio.sampleRate); !err.empty())
        return err;
    rc = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0)
        return averror("open output", rc);
    rc = avformat_write_header(out.get(), nullptr);
    if (rc < 0)
        return averror("write header", rc);

    // Audio and video are fed in time order so the muxer interleaves them evenly.
    FramePtr picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = s.width;
    picture->height = s.height;
    av_frame_get_buffer(picture.get(), 0);
    FramePtr chunk(av_frame_alloc());
    // An encoder without a fixed frame size reports 0, and 1024 samples are used then.
    int chunkSize = sound.codec->frame_size > 0 ? sound.codec->frame_size : 1024;
    chunk->format = AV_SAMPLE_FMT_FLTP;
    chunk->sample_rate = audio.sampleRate;
    chunk->nb_samples = chunkSize;
    av_channel_layout_default(&chunk->ch_layout, 2);
    av_frame_get_buffer(chunk.get(), 0);

    std::vector<uint8_t> rgb;
    int64_t audioAt = 0;
    const int64_t audioTotal = static_cast<int64_t>(audio.frames());
    for (int i = 0; i < s.frameCount; ++i) {
        // This is the end time of picture i; audio chunks starting before it go first. At 30 fps
        // and 44100 Hz, picture 0 ends at sample 1470, so chunks of 1024 starting at 0 and 1024
        // are sent, and picture 1 needs just the one at 2048. Audio starting after the last
        // picture's end is not written.
        double videoTime = static_cast<double>(i + 1) / s.framesPerSecond;
        while (audioAt < audioTotal && static_cast<double>(audioAt) / audio.sampleRate < videoTime) {
            // The encoder may still hold a reference to the previous buffer, so the frame gets its
            // own copy before being overwritten.
            av_frame_make_writable(chunk.get());
            int n = static_cast<int>(std::min<int64_t>(chunkSize, audioTotal - audioAt));
            auto* l = reinterpret_cast<float*>(chunk->data[0]);
            auto* r = reinterpret_cast<float*>(chunk->data[1]);
            for (int k = 0; k < chunkSize; ++k) {
                // The last chunk is padded with silence to keep its full size.
                bool inside = k < n;
                l[k] = inside ? audio.left[static_cast<size_t>(audioAt + k)] : 0.0f;
                r[k] = inside ? audio.right[static_cast<size_t>(audioAt + k)] : 0.0f;
            }
            chunk->pts = audioAt;
            if (std::string err = sound.send(chunk.get()); !err.empty())
                return err;
            audioAt += chunkSize;
        }
        // The callback must leave at least width * height * 3 bytes in rgb, since the conversion
        // indexes it without checking.
        frame(i, rgb);
        av_frame_make_writable(picture.get());
        rgbToYuv420(rgb, s.width, s.height, picture.get());
        picture->pts = i;
        if (std::string err = video.send(picture.get()); !err.empty())
            return err;
    }
    // Flushing both encoders has to come before the trailer, which writes the index of the packets
    // stored so far.
    if (std::string err = video.send(nullptr); !err.empty())
        return err;
    if (std::string err = sound.send(nullptr); !err.empty())
        return err;
    rc = av_write_trailer(out.get());
    if (rc < 0)
        return averror("write trailer", rc);
    return {};
}

} // namespace resgen
