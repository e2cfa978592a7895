#pragma once
// The libsndfile entry points the file reader uses, taken from the library when the first file
// that needs it is opened (see PcmCaf.h for the files read without it). The process does not
// link libsndfile: it and the codec libraries it pulls in (FLAC, Vorbis, Opus, MPEG) cost about a
// megabyte of resident memory in runs that only play plain PCM sound effects.

#include <sndfile.h>

namespace audio {

struct SndfileLibrary
{
    decltype(&::sf_open) open;
    decltype(&::sf_open_virtual) open_virtual;
    decltype(&::sf_close) close;
    decltype(&::sf_seek) seek;
    decltype(&::sf_readf_short) readf_short;

    // The library, opened on the first call (thread-safe); null, with the reason logged once,
    // when it cannot be opened.
    static const SndfileLibrary* shared();
};

} // namespace audio
