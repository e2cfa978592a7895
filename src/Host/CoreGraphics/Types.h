/*
 * Constants that describe how pixels are laid out and how drawing operations behave, with no code
 * of their own. The alpha and byte order values occupy separate bit ranges, so one 32-bit word can
 * carry both and the two masks take them apart again.
 */
#pragma once
// Pixel layout vocabulary of bitmap contexts and images, numbered as the platform numbers it.

#include <cstdint>

namespace cg {

enum class ColorSpace {
    DeviceRGB,
    DeviceGray,
    None, // alpha only
};

// First and Last tell whether alpha comes before or after the colour components. The NoneSkip
// values keep the room for alpha but give it no meaning.
enum AlphaInfo : uint32_t {
    kImageAlphaNone = 0,
    kImageAlphaPremultipliedLast = 1,
    kImageAlphaPremultipliedFirst = 2,
    kImageAlphaLast = 3,
    kImageAlphaFirst = 4,
    kImageAlphaNoneSkipLast = 5,
    kImageAlphaNoneSkipFirst = 6,
    kImageAlphaOnly = 7,
};

// For example 0x2001 splits into alpha info 1 (premultiplied, last) and byte order 0x2000 (32-bit
// little).
constexpr uint32_t kBitmapAlphaInfoMask = 0x1f;
constexpr uint32_t kBitmapByteOrderMask = 0x7000;
constexpr uint32_t kBitmapByteOrderDefault = 0;
constexpr uint32_t kBitmapByteOrder16Little = 1u << 12;
constexpr uint32_t kBitmapByteOrder32Little = 2u << 12;
constexpr uint32_t kBitmapByteOrder16Big = 3u << 12;
constexpr uint32_t kBitmapByteOrder32Big = 4u << 12;

// Values follow from position: Normal is 0, Clear 16 and PlusLighter 27. Inserting or moving an
// entry renumbers those after it.
enum BlendMode {
    kBlendModeNormal = 0,
    kBlendModeMultiply,
    kBlendModeScreen,
    kBlendModeOverlay,
    kBlendModeDarken,
    kBlendModeLighten,
    kBlendModeColorDodge,
    kBlendModeColorBurn,
    kBlendModeSoftLight,
    kBlendModeHardLight,
    kBlendModeDifference,
    kBlendModeExclusion,
    kBlendModeHue,
    kBlendModeSaturation,
    kBlendModeColor,
    kBlendModeLuminosity,
    kBlendModeClear,
    kBlendModeCopy,
    kBlendModeSourceIn,
    kBlendModeSourceOut,
    kBlendModeSourceAtop,
    kBlendModeDestinationOver,
    kBlendModeDestinationIn,
    kBlendModeDestinationOut,
    kBlendModeDestinationAtop,
    kBlendModeXOR,
    kBlendModePlusDarker,
    kBlendModePlusLighter,
};

// Adding 4 to one of the first four modes gives its clipping counterpart: fill 0 becomes 4,
// invisible 3 becomes 7.
enum TextDrawingMode {
    kTextFill = 0,
    kTextStroke = 1,
    kTextFillStroke = 2,
    kTextInvisible = 3,
    kTextFillClip = 4,
    kTextStrokeClip = 5,
    kTextFillStrokeClip = 6,
    kTextClip = 7,
};

// EO stands for the even-odd fill rule; the other fills use the nonzero winding rule.
enum PathDrawingMode {
    kPathFill = 0,
    kPathEOFill = 1,
    kPathStroke = 2,
    kPathFillStroke = 3,
    kPathEOFillStroke = 4,
};

enum LineJoin { kLineJoinMiter = 0, kLineJoinRound = 1, kLineJoinBevel = 2 };
enum LineCap { kLineCapButt = 0, kLineCapRound = 1, kLineCapSquare = 2 };

enum ColorRenderingIntent {
    kRenderingIntentDefault = 0,
    kRenderingIntentAbsoluteColorimetric,
    kRenderingIntentRelativeColorimetric,
    kRenderingIntentPerceptual,
    kRenderingIntentSaturation,
};

// Separate bits, so both can be set together as 3.
enum GradientDrawingOptions : uint32_t {
    kGradientDrawsBeforeStartLocation = 1,
    kGradientDrawsAfterEndLocation = 2,
};

using Glyph = uint16_t;

} // namespace cg
