/*
 * Opens five FFmpeg libraries at run time and collects their functions in a table of pointers.
 * load() gives back either a complete table or the problem of the first library that is not
 * usable, never a half-filled table. shared() runs load() once for the whole process and gives
 * every caller that same outcome, so a failure is remembered and not tried again.
 */
#include "Host/MediaPlayer/FFmpegLibrary.h"

#include "Host/Foundation/DynamicLibrary.h"

#include <optional>

namespace media {

namespace {

// The file names of the libraries these headers belong to.
std::string soname(const char* base, int major) { return std::string(base) + ".so." + std::to_string(major); }

// Either `library` is set and `problem` is empty, or `library` is empty and `problem` comes from
// the library that failed.
struct Loaded
{
    std::optional<FFmpegLibrary> library;
    std::string problem;
};

Loaded load()
{
    Loaded loaded;
    FFmpegLibrary l{};
    // The major versions come from the headers compiled against, because the struct layouts and
    // signatures used here hold only for that major. A major of 60 would give "libavcodec.so.60".
    // The indexes below depend on this order.
    const std::string names[] = {
        soname("libavutil", LIBAVUTIL_VERSION_MAJOR), soname("libavcodec", LIBAVCODEC_VERSION_MAJOR),
        soname("libavformat", LIBAVFORMAT_VERSION_MAJOR), soname("libswscale", LIBSWSCALE_VERSION_MAJOR),
        soname("libswresample", LIBSWRESAMPLE_VERSION_MAJOR)};
    // The pointers taken from it outlive this local object, so the library has to stay loaded
    // after the object is destroyed. The same goes for the four below.
    ns::DynamicLibrary util(names[0].c_str());
    util.take(l.av_frame_alloc, "av_frame_alloc");
    util.take(l.av_frame_free, "av_frame_free");
    util.take(l.av_frame_unref, "av_frame_unref");
    util.take(l.av_strerror, "av_strerror");
    util.take(l.av_channel_layout_default, "av_channel_layout_default");
    ns::DynamicLibrary codec(names[1].c_str());
    codec.take(l.avcodec_find_decoder, "avcodec_find_decoder");
    codec.take(l.avcodec_alloc_context3, "avcodec_alloc_context3");
    codec.take(l.avcodec_parameters_to_context, "avcodec_parameters_to_context");
    codec.take(l.avcodec_open2, "avcodec_open2");
    codec.take(l.avcodec_free_context, "avcodec_free_context");
    codec.take(l.avcodec_send_packet, "avcodec_send_packet");
    codec.take(l.avcodec_receive_frame, "avcodec_receive_frame");
    codec.take(l.av_packet_alloc, "av_packet_alloc");
    codec.take(l.av_packet_free, "av_packet_free");
    codec.take(l.av_packet_unref, "av_packet_unref");
    ns::DynamicLibrary format(names[2].c_str());
    format.take(l.avformat_open_input, "avformat_open_input");
    format.take(l.avformat_find_stream_info, "avformat_find_stream_info");
    format.take(l.av_find_best_stream, "av_find_best_stream");
    format.take(l.av_read_frame, "av_read_frame");
    format.take(l.avformat_close_input, "avformat_close_input");
    ns::DynamicLibrary scale(names[3].c_str());
    scale.take(l.sws_getCachedContext, "sws_getCachedContext");
    scale.take(l.sws_scale, "sws_scale");
    scale.take(l.sws_freeContext, "sws_freeContext");
    ns::DynamicLibrary resample(names[4].c_str());
    resample.take(l.swr_alloc_set_opts2, "swr_alloc_set_opts2");
    resample.take(l.swr_init, "swr_init");
    resample.take(l.swr_free, "swr_free");
    resample.take(l.swr_get_out_samples, "swr_get_out_samples");
    resample.take(l.swr_convert, "swr_convert");
    // The results of the take() calls are not looked at one by one; usable() is the single check,
    // made before the table is given out.
    for (const ns::DynamicLibrary* library : {&util, &codec, &format, &scale, &resample})
        if (!library->usable()) {
            loaded.problem = library->problem();
            return loaded;
        }
    loaded.library = l;
    return loaded;
}

} // namespace

const FFmpegLibrary* FFmpegLibrary::shared(std::string& problem)
{
    // Initialising a local static runs load() once, even when several threads arrive together; the
    // others wait for it.
    static const Loaded loaded = load();
    // Written on each call, so success clears an old message in the caller's string. The returned
    // pointer refers to the static and stays valid until program exit.
    problem = loaded.problem;
    return loaded.library ? &*loaded.library : nullptr;
}

} // namespace media
