/*
 * Renders a note list to stereo. One shared routine voices the notes, adds them to a dry mix and
 * to optional reverb and echo sends, then runs both effects on the finished sends and adds them at
 * their mix levels. Loop mode wraps sound past the end to the start, while phrase mode lengthens
 * the buffer instead.
 */
#include "synth/Sequence.h"

#include "synth/Oscillator.h"

#include <cmath>

namespace resgen {

namespace {

StereoBuffer render(const Sequence& sequence, const MixSettings& mix, int rate, uint64_t seed, bool looped,
                    double tailSeconds)
{
    double spb = sequence.secondsPerBeat();
    // Eight bars of four beats at 100 bpm last 32 * 0.6 = 19.2 s, which is 846720 frames at 44100
    // Hz.
    size_t loopFrames = static_cast<size_t>(std::llround(sequence.totalBeats() * spb * rate));
    size_t frames = looped ? loopFrames : loopFrames + static_cast<size_t>(tailSeconds * rate);
    StereoBuffer dry(rate, frames), reverbSend(rate, frames), echoSend(rate, frames);
    uint64_t noteSeed = seed;
    for (const Note& note : sequence.notes) {
        // Steps a linear congruential generator modulo 2^64, so a note's seed depends on its place
        // in the list: inserting a note reseeds those after it.
        noteSeed = noteSeed * 6364136223846793005ull + 1442695040888963407ull;
        Voice voice{note.instrument, midiToHz(note.midi), note.beats * spb, note.velocity};
        std::vector<float> samples = renderVoice(voice, rate, noteSeed);
        long offset = static_cast<long>(std::llround(note.beat * spb * rate));
        auto mix1 = looped ? mixMonoWrapped : mixMono;
        mix1(dry, samples, offset, 1.0f, note.pan);
        if (note.reverbSend > 0.0f)
            mix1(reverbSend, samples, offset, note.reverbSend, note.pan);
        if (note.echoSend > 0.0f)
            mix1(echoSend, samples, offset, note.echoSend, note.pan);
    }
    StereoBuffer wet = reverbOf(reverbSend, mix.reverb, looped);
    mixStereo(dry, wet, 0, mix.reverbLevel);
    StereoBuffer echo = echoOf(echoSend, mix.echoBeats * spb, mix.echoFeedback, true, looped);
    mixStereo(dry, echo, 0, mix.echoLevel);
    return dry;
}

} // namespace

StereoBuffer renderLoop(const Sequence& sequence, const MixSettings& mix, int sampleRate, uint64_t seed)
{
    return render(sequence, mix, sampleRate, seed, true, 0.0);
}

StereoBuffer renderPhrase(const Sequence& sequence, const MixSettings& mix, int sampleRate, uint64_t seed,
                          double tailSeconds)
{
    return render(sequence, mix, sampleRate, seed, false, tailSeconds);
}

} // namespace resgen
