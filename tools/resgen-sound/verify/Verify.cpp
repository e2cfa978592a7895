/*
 * Checks a folder of generated sound and video files and prints one tab-separated line for each
 * file it can measure. The generator's own file list drives the work: an optional manifest is
 * first compared with that list and the folder, then the files are decoded as audio or video and
 * tested against limits. Faults are collected in a shared report rather than stopping the run, so
 * a single pass shows every file's problems. The number of faults is the result, zero meaning
 * success.
 */
#include "verify/Verify.h"

#include "Generator.h"
#include "verify/Measure.h"

#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace resgen {

namespace {

// Holds a reference to the caller's stream, so it must not outlive that stream. The fault count is
// what verifyOutput returns.
struct Report
{
    std::ostream& out;
    int faults = 0;

    void fault(const std::string& name, const std::string& why)
    {
        out << "FAIL " << name << ": " << why << "\n";
        ++faults;
    }
};

std::string fixed(double v, int decimals = 2)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Reads the whole file, splits it into channels, prints the measurements and then applies the
// limits. The line is printed before the limits are tested, so the figures appear for a failing
// file too.
void verifyCaf(Report& report, const std::string& path, const OutputFile& file)
{
    SF_INFO info{};
    SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &info);
    if (!sf) {
        report.fault(file.fileName, std::string("libsndfile cannot open: ") + sf_strerror(nullptr));
        return;
    }
    std::vector<float> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t got = sf_readf_float(sf, interleaved.data(), info.frames);
    sf_close(sf);
    // libsndfile recognises a file by its content, so another format under a .caf name opens
    // without error and has to be caught here.
    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_CAF) {
        report.fault(file.fileName, "not a CAF container");
        return;
    }
    // A count below the header's promise means truncated or damaged data, which would falsify the
    // figures.
    if (info.frames <= 0 || got != info.frames) {
        report.fault(file.fileName, "no audio frames or short read");
        return;
    }
    std::vector<std::vector<float>> channels(static_cast<size_t>(info.channels));
    for (size_t c = 0; c < channels.size(); ++c) {
        channels[c].resize(static_cast<size_t>(info.frames));
        for (size_t i = 0; i < channels[c].size(); ++i)
            channels[c][i] = interleaved[i * channels.size() + c];
    }
    AudioMeasure m = measure(channels, info.samplerate);
    int sub = info.format & SF_FORMAT_SUBMASK;
    bool music = file.kind == OutputFile::Kind::Music;
    // Compares the jump from last to first sample with the steps found inside the music. A jump of
    // 0.02 against 0.05 gives 0.4 and passes, while 0.06 gives 1.2 and fails. A typical step of
    // zero yields 0, avoiding the division.
    double seamRatio = m.typicalStep > 0.0 ? m.seamJump / m.typicalStep : 0.0;
    report.out << "caf\t" << file.fileName << "\tkind=" << (music ? "music" : "effect") << "\trate=" << info.samplerate
               << "\tchannels=" << info.channels << "\tcodec="
               << (sub == SF_FORMAT_ALAC_16  ? "alac16"
                   : sub == SF_FORMAT_PCM_16 ? "pcm16"
                                             : "other")
               << (sub == SF_FORMAT_PCM_16 ? ((info.format & SF_FORMAT_ENDMASK) == SF_ENDIAN_BIG ? "be" : "le") : "")
               << "\tseconds=" << fixed(static_cast<double>(info.frames) / info.samplerate, 3)
               << "\tpeak_db=" << fixed(toDb(m.peak)) << "\trms_db=" << fixed(toDb(m.rms))
               << "\tloud_db=" << fixed(toDb(m.loudest)) << "\tseam=" << fixed(seamRatio, 3)
               << "\tedge_db=" << fixed(m.edgeBalanceDb) << "\tquietest_db=" << fixed(toDb(m.quietest)) << "\n";
    // 32767 / 32768 is the largest positive 16-bit sample, so touching full scale on either side
    // counts as clipped.
    if (m.peak >= 32767.0 / 32768.0)
        report.fault(file.fileName, "clipped (peak at full scale)");
    if (m.rms <= 0.0)
        report.fault(file.fileName, "silent");
    // A loop whose last sample does not lead into its first clicks at every turn.
    if (music && seamRatio > 1.0)
        report.fault(file.fileName, "loop seam jump " + fixed(m.seamJump, 4) + " exceeds the music's own steps");
}

// Opens the container, finds its streams, decodes the pictures completely and then checks formats,
// size and brightness. Audio is judged by its stream parameters alone and is not decoded.
void verifyVideo(Report& report, const std::string& path, const OutputFile& file)
{
    // Faults are reported in our own words; the library's guesses would only add noise.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        report.fault(file.fileName, "libavformat cannot open");
        return;
    }
    // Takes ownership only after a successful open, because avformat_open_input frees the context
    // itself on failure.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> in(
        raw, [](AVFormatContext* f) { avformat_close_input(&f); });
    if (avformat_find_stream_info(in.get(), nullptr) < 0) {
        report.fault(file.fileName, "no stream info");
        return;
    }
    int videoIndex = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int audioIndex = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0 || audioIndex < 0) {
        report.fault(file.fileName, "needs one video and one audio stream");
        return;
    }
    AVCodecParameters* vp = in->streams[videoIndex]->codecpar;
    AVCodecParameters* ap = in->streams[audioIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(vp->codec_id);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> dec(avcodec_alloc_context3(decoder),
                                                                   [](AVCodecContext* c) { avcodec_free_context(&c); });
    // The decoder may be null at the allocation above, so it is tested here first, before the
    // context is used.
    if (!decoder || avcodec_parameters_to_context(dec.get(), vp) < 0 ||
        avcodec_open2(dec.get(), decoder, nullptr) < 0) {
        report.fault(file.fileName, "no decoder for the video");
        return;
    }
    // Decode every picture: count them and note the brightest mean luma (the title
    // sequence must show something between its fades).
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    double brightest = 0.0;
    // A packet may yield no picture or several, so this takes whatever is ready and stops when the
    // decoder has nothing more to give.
    auto drain = [&] {
        while (avcodec_receive_frame(dec.get(), frame) == 0) {
            ++frames;
            double sum = 0.0;
            for (int y = 0; y < frame->height; ++y)
                for (int x = 0; x < frame->width; ++x)
                    sum += frame->data[0][y * frame->linesize[0] + x];
            brightest = std::max(brightest, sum / (frame->width * frame->height));
        }
    };
    while (av_read_frame(in.get(), packet) >= 0) {
        if (packet->stream_index == videoIndex && avcodec_send_packet(dec.get(), packet) == 0)
            drain();
        // av_read_frame hands over a new reference on each call, so it is dropped for audio
        // packets as well.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that input has ended, and it then releases pictures it was
    // holding back. Without this the count could come out short.
    avcodec_send_packet(dec.get(), nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    // The container's duration is in AV_TIME_BASE units, microseconds; an unknown one is printed
    // as 0.
    double seconds = in->duration > 0 ? static_cast<double>(in->duration) / AV_TIME_BASE : 0.0;
    report.out << "m4v\t" << file.fileName << "\tvideo=" << avcodec_get_name(vp->codec_id) << "\tsize=" << vp->width
               << "x" << vp->height << "\tframes=" << frames << "\tbrightest_luma=" << fixed(brightest, 1)
               << "\taudio=" << avcodec_get_name(ap->codec_id) << "\taudio_rate=" << ap->sample_rate
               << "\tseconds=" << fixed(seconds, 2) << "\n";
    if (vp->codec_id != AV_CODEC_ID_H264)
        report.fault(file.fileName, "video is not H.264");
    if (ap->codec_id != AV_CODEC_ID_AAC)
        report.fault(file.fileName, "audio is not AAC");
    if (vp->width != 320 || vp->height != 480)
        report.fault(file.fileName, "video is not 320x480");
    // Studio-range black has a luma of 16, so a brightest mean below 40 means that no picture
    // rises far above black.
    if (frames == 0)
        report.fault(file.fileName, "no picture decodes");
    else if (brightest < 40.0)
        report.fault(file.fileName, "every picture is dark");
}

// Bundle file names listed in a manifest: backticked names, or whole lines, that end
// in ".caf" or ".m4v".
std::vector<std::string> manifestNames(const std::string& path)
{
    // A file that cannot be opened yields an empty list, which verifyOutput reports as a fault.
    std::vector<std::string> names;
    std::ifstream in(path);
    std::string line;
    // The length test rejects a bare extension such as ".caf".
    auto wanted = [](const std::string& s) { return s.size() > 4 && (s.ends_with(".caf") || s.ends_with(".m4v")); };
    while (std::getline(in, line)) {
        // On a line with a backtick only the quoted parts count. "`a.caf` and `b.m4v`" gives both
        // names, and an unpaired backtick ends the search.
        if (line.find('`') != std::string::npos) {
            size_t at = 0;
            while ((at = line.find('`', at)) != std::string::npos) {
                size_t end = line.find('`', at + 1);
                if (end == std::string::npos)
                    break;
                std::string token = line.substr(at + 1, end - at - 1);
                if (wanted(token))
                    names.push_back(token);
                // Moves past the closing backtick, which would otherwise be taken as the opening
                // of the next name.
                at = end + 1;
            }
            continue;
        }
        // Trimming "\r" lets manifests with Windows line ends match.
        size_t b = line.find_first_not_of(" \t\r");
        size_t e = line.find_last_not_of(" \t\r");
        if (b == std::string::npos || line[b] == '#')
            continue;
        std::string token = line.substr(b, e - b + 1);
        if (wanted(token))
            names.push_back(token);
    }
    return names;
}

} // namespace

int verifyOutput(const std::string& dir, const std::string& manifest, std::ostream& out)
{
    Report report{out};
    std::vector<OutputFile> files = outputFiles();
    // A set of the generator's names for the manifest lookups below.
    std::set<std::string> known;
    for (const OutputFile& f : files)
        known.insert(f.fileName);
    // An empty manifest path skips the comparison, and the generator's list is still checked in
    // full.
    if (!manifest.empty()) {
        std::vector<std::string> listed = manifestNames(manifest);
        if (listed.empty())
            report.fault(manifest, "manifest lists no .caf or .m4v file");
        // One name can add several faults: if it is both unknown and absent it counts twice here,
        // and a known but absent file is reported again in the loop below. The total is therefore
        // not a number of bad files.
        for (const std::string& name : listed) {
            if (!known.count(name))
                report.fault(name, "listed in the manifest but not written by this generator");
            if (!std::filesystem::exists(dir + "/" + name))
                report.fault(name, "listed in the manifest but missing");
        }
    }
    for (const OutputFile& f : files) {
        std::string path = dir + "/" + f.fileName;
        // Skips decoding, so an absent file gives one plain fault here instead of a library error.
        if (!std::filesystem::exists(path)) {
            report.fault(f.fileName, "missing");
            continue;
        }
        if (f.kind == OutputFile::Kind::Trailer)
            verifyVideo(report, path, f);
        else
            verifyCaf(report, path, f);
    }
    out << (report.faults == 0 ? "ok" : "faults") << "\t" << files.size() << " files\t" << report.faults << " faults\n";
    return report.faults;
}

} // namespace resgen
