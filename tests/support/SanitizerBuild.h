#pragma once
// Whether this test program is built with AddressSanitizer or ThreadSanitizer. Those trees look
// for memory and threading faults: a case that repeats a play only to compare the two results
// (the same screenshots byte for byte, many kills of the same save) runs it fewer times there,
// and the optimised tree keeps every repetition.

namespace quelm::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif

} // namespace quelm::test
