#include "Generator.h"

#include "music/Tracks.h"
#include "output/CafWriter.h"
#include "output/Mastering.h"
#include "sfx/SoundEffects.h"
#include "trailer/Trailer.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace resgen {

namespace {

const char* kTrailerFile = "opening_trailer.m4v";

struct Job
{
    std::string fileName;
    std::function<std::string(const std::string& path)> run;
};

std::vector<Job> allJobs(const std::string& fontPath)
{
    std::vector<Job> jobs;
    // Music first: the longest jobs start early when several run at once.
    for (const MusicRecipe& r : allMusic())
        jobs.push_back({r.name + ".caf", [r](const std::string& path) {
                            StereoBuffer music = r.make();
                            masterMusic(music);
                            return writeCafStereo(path, music, CafCodec::Alac16);
                        }});
    jobs.push_back({kTrailerFile, [fontPath](const std::string& path) { return writeTrailer(path, fontPath); }});
    for (const EffectRecipe& r : allSoundEffects())
        jobs.push_back({r.name + ".caf", [r](const std::string& path) {
                            fx::Mono sound = r.make();
                            masterEffect(sound, fx::kRate, r.loudness);
                            return writeCafMono(path, sound, fx::kRate, CafCodec::Pcm16);
                        }});
    return jobs;
}

} // namespace

std::vector<OutputFile> outputFiles()
{
    std::vector<OutputFile> files;
    for (const EffectRecipe& r : allSoundEffects())
        files.push_back({r.name + ".caf", OutputFile::Kind::SoundEffect});
    for (const MusicRecipe& r : allMusic())
        files.push_back({r.name + ".caf", OutputFile::Kind::Music});
    files.push_back({kTrailerFile, OutputFile::Kind::Trailer});
    return files;
}

std::vector<std::string> generate(const GenerateOptions& options)
{
    std::vector<Job> jobs = allJobs(options.fontPath);
    std::vector<std::string> errors;
    for (const std::string& name : options.only)
        if (std::none_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.fileName == name; }))
            errors.push_back(name + ": not a file this generator writes");
    if (!errors.empty())
        return errors;
    if (!options.only.empty())
        std::erase_if(jobs, [&](const Job& j) {
            return std::find(options.only.begin(), options.only.end(), j.fileName) == options.only.end();
        });

    // Each file depends only on its own recipe and seed, so the order the workers
    // take them in cannot change any byte.
    std::atomic<size_t> next{0};
    std::mutex errorLock;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            std::string error = jobs[i].run(options.outputDir + "/" + jobs[i].fileName);
            if (!error.empty()) {
                std::lock_guard<std::mutex> hold(errorLock);
                errors.push_back(jobs[i].fileName + ": " + error);
            }
        }
    };
    int threads = std::max(1, std::min<int>(options.jobs, static_cast<int>(jobs.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    std::sort(errors.begin(), errors.end());
    return errors;
}

} // namespace resgen
