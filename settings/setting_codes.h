// Names for the codes that enumerated settings hold. The record keeps each code in its
// stored width (a file or a profile may hold any number, and it is kept as it came); code
// that acts on a setting reads it through CodeAs<> and compares with these names. Every
// enumeration has the width of the field it reads, and its values are the codes of the
// setting's keyword list (settings/vocabulary.h).
#pragma once

#include <cstdint>
#include <type_traits>

namespace rastrel {

// The pages a multi-page input gives (the frame-loading settings).
enum class FrameLoading : std::int32_t { All = 0, First = 1, Middle = 2, Last = 3, Random = 4 };

// Two compressions the saving code tests by name; the other codes index the library's list.
enum class Compression : std::int32_t { None = 0, Rle = 1 };

enum class ColorMode : std::int32_t { Rgb = 0, Cmyk = 1, Lab = 2 };

enum class RotationType : std::int8_t { Simple = 0, Advanced = 1 };

enum class SizeUnit : std::int8_t { Pixels = 0, Percent = 1 };

enum class ResizeType : std::int8_t { AllImages = 0, LargeImages = 1 };

enum class FrameKind : std::int8_t { None = 0, Solid = 1 };

enum class WatermarkKind : std::int8_t { None = 0, Text = 1, Image = 2 };

enum class FontStyle : std::int8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

enum class FontEffect : std::int8_t { None = 0, Underline = 1, Strikethrough = 2 };

enum class TextAlignment : std::int8_t { Left = 0, Center = 1, Right = 2 };

// What a watermark is placed within: the whole page, or the inside of the frame.
enum class WatermarkBoundary : std::int8_t { Image = 0, Frame = 1 };

// Where a watermark sits, by rows from the top left.
enum class WatermarkAnchor : std::int8_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

// The modification time given to written files.
enum class FileTimestamp : std::int8_t { Current = 0, Original = 1, Custom = 2 };

// What a batch does when an output's name is already taken by a file it did not write.
enum class ExistingOutput : std::int8_t { Overwrite = 0, Skip = 1, Rename = 2 };

// A stored code read as its enumeration; codes without a name stay what they are.
template <typename Enum, typename Code>
requires std::is_enum_v<Enum> && std::is_same_v<Code, std::underlying_type_t<Enum>>
constexpr Enum CodeAs(Code code) { return static_cast<Enum>(code); }

// The code an enumeration value is stored as.
template <typename Enum>
requires std::is_enum_v<Enum>
constexpr std::underlying_type_t<Enum> CodeOf(Enum value) {
  return static_cast<std::underlying_type_t<Enum>>(value);
}

}  // namespace rastrel
