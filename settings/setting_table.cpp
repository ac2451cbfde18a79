/*
 * Builds the single table of settings rows for the converter family. Each row binds one field of
 * Settings to its file key, and through the builder calls to a format family, a keyword list, a
 * range, a command-line option with its help line and stage, and the echo line that prints it.
 * RowsAreConsistent checks at compile time the rules that lists derived from the rows depend on.
 * The functions at the end hand out the table, the group names by index and a lookup of a row by
 * the field it names.
 */
#include "settings/setting_table.h"

#include <array>

#include "settings/vocabulary.h"

namespace rastrel {
namespace {

using S = Settings;
using E = EchoSection;

// The stages that options switch on.
constexpr OptionStage kRotation{FieldOf<&S::transform, &TransformSettings::doImageRotation>()};
// Shared by --WIDTH and --HEIGHT: giving either one names this stage.
constexpr OptionStage kResize{FieldOf<&S::transform, &TransformSettings::doImageResize>()};
// Shared by --BRIGHTNESS, --CONTRAST, --GAMMA and --INVERT. --GREYSCALE is a separate switch and
// is not part of this stage.
constexpr OptionStage kColorCorrection{
    FieldOf<&S::adjustment, &AdjustmentSettings::doImageColorCorrection>()};
// Named by --THRESHOLD only, which has no separate switch for its stage flag.
constexpr OptionStage kThreshold{FieldOf<&S::adjustment, &AdjustmentSettings::doImageThreshold>()};
constexpr OptionStage kDither{FieldOf<&S::adjustment, &AdjustmentSettings::doImageDither>()};
// Named by the four --FR-SOLID- width options; the colour and opacity options carry no stage.
constexpr OptionStage kSolidFrame{FieldOf<&S::frame, &FrameSettings::doFrame>()};
// Both watermark stages name the same doWatermark field and differ only in the code they carry.
// Code 1 is WatermarkKind::Text and code 2 is WatermarkKind::Image, so --WM-TEXT and --WM-IMAGE
// each select their own kind through the one field.
constexpr OptionStage kTextWatermark{FieldOf<&S::watermark, &WatermarkSettings::doWatermark>(), 1};
constexpr OptionStage kImageWatermark{FieldOf<&S::watermark, &WatermarkSettings::doWatermark>(), 2};

// Names a row's group and member once. decltype(S::group) supplies the group's struct type. For
// example, RASTREL_SETTING(output, jpgQuality, "JPG Quality") becomes Setting<&S::output,
// &decltype(S::output)::jpgQuality>("JPG Quality"). Two rows may share a key, as both "Format"
// rows do, because they differ in field and group. The macro is undefined after the table.
#define RASTREL_SETTING(group, member, key) Setting<&S::group, &decltype(S::group)::member>(key)

// clang-format off
constexpr SettingRow kRows[] = {
    RASTREL_SETTING(general, cfg, "CFG").FileVersion(0),
    RASTREL_SETTING(general, language, "Language"),
    RASTREL_SETTING(general, updateRange, "Update Range"),
    RASTREL_SETTING(general, updateDate, "Update Date"),
    RASTREL_SETTING(general, saveWindowPosition, "Save Window Position"),

    RASTREL_SETTING(window, isMaximized, "IsMaximized"),
    RASTREL_SETTING(window, width, "Width"),
    RASTREL_SETTING(window, height, "Height"),
    RASTREL_SETTING(window, x, "X"),
    RASTREL_SETTING(window, y, "Y"),

    RASTREL_SETTING(interface, uiTheme, "UI Theme"),
    RASTREL_SETTING(interface, uiSize, "UI Size"),

    RASTREL_SETTING(input, format, "Format"),
    RASTREL_SETTING(input, ddsLoadAs, "DDS Load As").For("dds").Keywords(kDdsLoadAsList).Option("--DDS-LOAD-AS").Doc("How DDS input is loaded (not read by this product)").Echo(E::InputFamily, "DDS Load As: "),
    RASTREL_SETTING(input, gifFrameLoading, "GIF Frame Loading").For("gif").Keywords(kFrameLoadingList).Option("--GIF-FRAME-LOADING").Doc("Which frames of a GIF input are converted (not read by this product)").Echo(E::InputFamily, "GIF Frame Loading: "),
    RASTREL_SETTING(input, icoFrameLoading, "ICO Frame Loading").For("ico").Keywords(kFrameLoadingList).Option("--ICO-FRAME-LOADING").Doc("Which images of an ICO input are converted (not read by this product)").Echo(E::InputFamily, "ICO Frame Loading: "),
    RASTREL_SETTING(input, psdColorMode, "PSD Color Mode").For("psd").Keywords(kColorModeList).Option("--PSD-COLOR-MODE").Doc("Colour mode PSD input is loaded in (not read by this product)").Echo(E::InputFamily, "PSD Color Mode: "),
    RASTREL_SETTING(input, rawLoadAs, "RAW Load As").For("raw").Keywords(kRawLoadAsList).Option("--RAW-LOAD-AS").Doc("How camera RAW input is loaded (not read by this product)").Echo(E::InputFamily, "RAW Load As: "),
    RASTREL_SETTING(input, rawHeaderSize, "RAW Header Size").For("raw").Option("--RAW-HEADER-SIZE").Doc("Bytes to skip before headerless RAW pixels (not read by this product)").Echo(E::InputFamily, "RAW Header Size: "),
    RASTREL_SETTING(input, rawImageWidth, "RAW Image Width").For("raw").Option("--RAW-WIDTH").Doc("Width of headerless RAW input (not read by this product)").Echo(E::InputFamily, "RAW Image Width: "),
    RASTREL_SETTING(input, rawImageHeight, "RAW Image Height").For("raw").Option("--RAW-HEIGHT").Doc("Height of headerless RAW input (not read by this product)").Echo(E::InputFamily, "RAW Image Height: "),
    RASTREL_SETTING(input, rawToneMapping, "RAW Tone Mapping").For("raw").Keywords(kToneMappingList).Option("--RAW-TONE-MAPPING").Doc("Tone mapping of high-range RAW input (not read by this product)").Echo(E::InputFamily, "RAW Tone Mapping: "),
    RASTREL_SETTING(input, tiffFrameLoading, "TIFF Frame Loading").For("tiff").Keywords(kFrameLoadingList).Option("--TIFF-FRAME-LOADING").Doc("Which pages of a multi-page TIFF are converted; each page becomes its own file").Echo(E::InputFamily, "TIFF Frame Loading: "),

    RASTREL_SETTING(output, format, "Format"),
    RASTREL_SETTING(output, bmpBpp, "BMP BPP").For("bmp").Option("--BMP-BPP").Doc("Output bits per pixel of bmp, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "BMP BPP: "),
    RASTREL_SETTING(output, bmpCompression, "BMP Compression").For("bmp").Keywords(kCompressionList).Option("--BMP-COMPRESSION").Doc("BMP compression (not written by this product)").Echo(E::OutputFormat, "BMP Compression: "),
    RASTREL_SETTING(output, bmpColorTable, "BMP Color Table").For("bmp").Keywords(kColorTableList).Option("--BMP-COLOR-TABLE").Doc("BMP colour table (not written by this product)").Echo(E::OutputFormat, "BMP Color Table: "),
    RASTREL_SETTING(output, ddsBpp, "DDS BPP").For("dds").Option("--DDS-BPP").Doc("Output bits per pixel of dds, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "DDS BPP: "),
    RASTREL_SETTING(output, exrBpp, "EXR BPP").For("exr").Option("--EXR-BPP").Doc("Output bits per pixel of exr, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "EXR BPP: "),
    RASTREL_SETTING(output, exrCompression, "EXR Compression").For("exr").Keywords(kCompressionList).Option("--EXR-COMPRESSION").Doc("EXR compression (not written by this product)").Echo(E::OutputFormat, "EXR Compression: "),
    RASTREL_SETTING(output, gifBpp, "GIF BPP").For("gif").Option("--GIF-BPP").Doc("Output bits per pixel of gif, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "GIF BPP: "),
    RASTREL_SETTING(output, hdrBpp, "HDR BPP").For("hdr").Option("--HDR-BPP").Doc("Output bits per pixel of hdr, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "HDR BPP: "),
    RASTREL_SETTING(output, icoBpp, "ICO BPP").For("ico").Option("--ICO-BPP").Doc("Output bits per pixel of ico, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "ICO BPP: "),
    RASTREL_SETTING(output, j2kBpp, "J2K BPP").For("j2k").Option("--J2K-BPP").Doc("Output bits per pixel of j2k, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "J2K BPP: "),
    RASTREL_SETTING(output, jngBpp, "JNG BPP").For("jng").Option("--JNG-BPP").Doc("Output bits per pixel of jng, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "JNG BPP: "),
    RASTREL_SETTING(output, jp2Bpp, "JP2 BPP").For("jp2").Option("--JP2-BPP").Doc("Output bits per pixel of jp2, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "JP2 BPP: "),
    RASTREL_SETTING(output, jpgBpp, "JPG BPP").For("jpg").Option("--JPG-BPP").Doc("Output bits per pixel of jpg, 0 = automatic").Echo(E::OutputFormat, "JPG BPP: "),
    RASTREL_SETTING(output, jpgQuality, "JPG Quality").For("jpg").Range(1, 100).Option("--JPG-QUALITY").Doc("JPEG quality, NUM = 1..100").Echo(E::OutputFormat, "JPG Quality: "),
    RASTREL_SETTING(output, jpgChroma, "JPG Chroma").For("jpg").Keywords(kChromaList).Option("--JPG-CHROMA").Doc("JPEG chroma subsampling: none keeps full colour resolution (4:4:4)").Echo(E::OutputFormat, "JPG Chroma Subsampling: "),
    RASTREL_SETTING(output, jpgSaveAs, "JPG Save As").For("jpg").Keywords(kSaveAsList).Option("--JPG-SAVE-AS").Doc("JPEG encoding: standard, simple, with optimized coding tables, or progressive").Echo(E::OutputFormat, "JPG Save As: "),
    RASTREL_SETTING(output, alphaBackground, "Alpha Background").For("jpg").Option("--ALPHA-BACKGROUND").Doc("Colour that transparent areas are painted on, RRGGBB (JPEG has no transparency)").Echo(E::OutputFormat, "Alpha Background: "),
    RASTREL_SETTING(output, jxrBpp, "JXR BPP").For("jxr").Option("--JXR-BPP").Doc("Output bits per pixel of jxr, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "JXR BPP: "),
    RASTREL_SETTING(output, pbmBpp, "PBM BPP").For("pbm").Option("--PBM-BPP").Doc("Output bits per pixel of pbm, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "PBM BPP: "),
    RASTREL_SETTING(output, pcxBpp, "PCX BPP").For("pcx").Option("--PCX-BPP").Doc("Output bits per pixel of pcx, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "PCX BPP: "),
    RASTREL_SETTING(output, pfmBpp, "PFM BPP").For("pfm").Option("--PFM-BPP").Doc("Output bits per pixel of pfm, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "PFM BPP: "),
    RASTREL_SETTING(output, pgmBpp, "PGM BPP").For("pgm").Option("--PGM-BPP").Doc("Output bits per pixel of pgm, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "PGM BPP: "),
    RASTREL_SETTING(output, pngBpp, "PNG BPP").For("png").Option("--PNG-BPP").Doc("Output bits per pixel of png, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "PNG BPP: "),
    RASTREL_SETTING(output, pngCompression, "PNG Compression").For("png").Keywords(kCompressionList).Option("--PNG-COMPRESSION").Doc("PNG compression (not written by this product)").Echo(E::OutputFormat, "PNG Compression: "),
    RASTREL_SETTING(output, pngInterlaced, "PNG Interlaced").For("png").Switch("--PNG-INTERLACED", 1).Doc("Interlaced PNG (not written by this product)").Echo(E::OutputFormat, "PNG Interlaced: "),
    RASTREL_SETTING(output, ppmBpp, "PPM BPP").For("ppm").Option("--PPM-BPP").Doc("Output bits per pixel of ppm, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "PPM BPP: "),
    RASTREL_SETTING(output, psdBpp, "PSD BPP").For("psd").Option("--PSD-BPP").Doc("Output bits per pixel of psd, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "PSD BPP: "),
    RASTREL_SETTING(output, tgaBpp, "TGA BPP").For("tga").Option("--TGA-BPP").Doc("Output bits per pixel of tga, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "TGA BPP: "),
    RASTREL_SETTING(output, tgaCompression, "TGA Compression").For("tga").Keywords(kCompressionList).Option("--TGA-COMPRESSION").Doc("TGA compression (not written by this product)").Echo(E::OutputFormat, "TGA Compression: "),
    RASTREL_SETTING(output, tiffBpp, "TIFF BPP").For("tiff").Option("--TIFF-BPP").Doc("Output bits per pixel of tiff, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "TIFF BPP: "),
    RASTREL_SETTING(output, tiffCompression, "TIFF Compression").For("tiff").Keywords(kCompressionList).Option("--TIFF-COMPRESSION").Doc("TIFF compression (not written by this product)").Echo(E::OutputFormat, "TIFF Compression: "),
    RASTREL_SETTING(output, tiffColorMode, "TIFF Color Mode").For("tiff").Keywords(kColorModeList).Option("--TIFF-COLOR-MODE").Doc("TIFF colour mode (not written by this product)").Echo(E::OutputFormat, "TIFF Color Mode: "),
    RASTREL_SETTING(output, wbmpBpp, "WBMP BPP").For("wbmp").Option("--WBMP-BPP").Doc("Output bits per pixel of wbmp, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "WBMP BPP: "),
    RASTREL_SETTING(output, webpBpp, "WEBP BPP").For("webp").Option("--WEBP-BPP").Doc("Output bits per pixel of webp, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "WEBP BPP: "),
    RASTREL_SETTING(output, webpQuality, "WEBP Quality").For("webp").Range(1, 100).Option("--WEBP-QUALITY").Doc("WebP quality, NUM = 1..100 (not written by this product)").Echo(E::OutputFormat, "WEBP Quality: "),
    RASTREL_SETTING(output, xpmBpp, "XPM BPP").For("xpm").Option("--XPM-BPP").Doc("Output bits per pixel of xpm, 0 = automatic (not written by this product)").Echo(E::OutputFormat, "XPM BPP: "),

    RASTREL_SETTING(transform, doImageRotation, "Do Image Rotation"),
    RASTREL_SETTING(transform, imageRotationType, "Image Rotation Type").Keywords(kRotationTypeList).Option("--ROTATION-TYPE").Doc("Rotation method: simple enlarges the page to hold the turned picture, advanced turns it about its centre within the page's own size").Echo(E::Rotation, "Image Rotation Type: "),
    RASTREL_SETTING(transform, imageRotation, "Image Rotation").Range(0, 359).Option("--ROTATION", kRotation).Doc("Rotate counter-clockwise by NUM degrees, NUM = 0..359").Echo(E::Rotation, "Image Rotation: "),
    RASTREL_SETTING(transform, imageRotationBackColor, "Image Rotation Back Color").Option("--ROTATION-BACK-COLOR").Doc("Colour RRGGBB of the corners a simple rotation adds").Echo(E::Rotation, "Image Rotation Back Color: "),
    RASTREL_SETTING(transform, doImageResize, "Do Image Resize"),
    RASTREL_SETTING(transform, imageWidth, "Image Width").Option("--WIDTH", kResize).Doc("Output width; needs --height too").Echo(E::Alone, "Width: "),
    RASTREL_SETTING(transform, imageWidthUnit, "Image Width Unit").Keywords(kSizeUnitList).Option("--WIDTH-UNIT").Doc("Unit of --width").EchoAfter(" "),
    RASTREL_SETTING(transform, imageHeight, "Image Height").Option("--HEIGHT", kResize).Doc("Output height; needs --width too").Echo(E::Alone, "Height: "),
    RASTREL_SETTING(transform, imageHeightUnit, "Image Height Unit").Keywords(kSizeUnitList).Option("--HEIGHT-UNIT").Doc("Unit of --height").EchoAfter(" "),
    RASTREL_SETTING(transform, keepAspectRatio, "Keep Aspect Ratio").WindowDefault(1).Switch("--KEEP-ASPECT-RATIO", 1).Doc("Keep proportions when resizing: fit within width x height").Echo(E::Resize, "Keep Aspect Ratio: "),
    RASTREL_SETTING(transform, imageResizeType, "Image Resize Type").Keywords(kResizeTypeList).Option("--RESIZE-TYPE").Doc("Resize every page, or only pages larger than the size given").Echo(E::Resize, "Image Resize Type: "),
    RASTREL_SETTING(transform, imageResizeAlgorithm, "Image Resize Algorithm").Keywords(kResizeAlgorithmList).Option("--RESIZE-ALGORITHM").Doc("Resampling filter of a resize").Echo(E::Resize, "Image Resize Algorithm: "),
    RASTREL_SETTING(transform, doImageFlipHorizontal, "Do Image Flip Horizontal").Switch("--FLIP-HORIZONTAL", 1).Doc("Mirror left to right").Echo(E::Flip, "Flip Horizontal: "),
    RASTREL_SETTING(transform, doImageFlipVertical, "Do Image Flip Vertical").Switch("--FLIP-VERTICAL", 1).Doc("Mirror top to bottom").Echo(E::Flip, "Flip Vertical: "),

    RASTREL_SETTING(adjustment, doImageColorCorrection, "Do Image Color Correction"),
    RASTREL_SETTING(adjustment, imageBrightness, "Image Brightness").Range(-100, 100).Option("--BRIGHTNESS", kColorCorrection).Doc("Brightness, NUM = -100..100").Echo(E::Alone, "Brightness: "),
    RASTREL_SETTING(adjustment, imageContrast, "Image Contrast").Range(-100, 100).Option("--CONTRAST", kColorCorrection).Doc("Contrast, NUM = -100..100").Echo(E::Alone, "Contrast: "),
    RASTREL_SETTING(adjustment, imageGamma, "Image Gamma").Range(0.01, 9.99).Option("--GAMMA", kColorCorrection).Doc("Gamma, NUM = 0.01..9.99").Echo(E::Alone, "Gamma: "),
    RASTREL_SETTING(adjustment, imageInvert, "Image Invert").Switch("--INVERT", 1, kColorCorrection).Doc("Invert the colours").Echo(E::Alone, "Invert: "),
    RASTREL_SETTING(adjustment, doImageGreyscale, "Do Image Greyscale").Switch("--GREYSCALE", 1).Doc("Convert to greyscale").Echo(E::Alone, "Greyscale: "),
    RASTREL_SETTING(adjustment, doImageThreshold, "Do Image Threshold"),
    RASTREL_SETTING(adjustment, imageThreshold, "Image Threshold").Range(0, 255).Option("--THRESHOLD", kThreshold).Doc("Reduce to black and white at NUM = 0..255").Echo(E::Alone, "Image Threshold: "),
    RASTREL_SETTING(adjustment, doImageDither, "Do Image Dither"),
    RASTREL_SETTING(adjustment, imageDitherAlgorithm, "Image Dither Algorithm").Keywords(kDitherList).Option("--DITHER", kDither).Doc("Reduce to black and white by dithering with the given method").Echo(E::Alone, "Image Dithering Algorithm: "),

    RASTREL_SETTING(frame, doFrame, "Do Frame").Keywords(kFrameKindList).Echo(E::Alone, "Frame: "),
    RASTREL_SETTING(frame, solidLeft, "Solid Left").Option("--FR-SOLID-LEFT", kSolidFrame).Doc("Width of the frame painted over the left border, in pixels").Echo(E::SolidFrame, "Frame left: "),
    RASTREL_SETTING(frame, solidRight, "Solid Right").Option("--FR-SOLID-RIGHT", kSolidFrame).Doc("Width of the frame painted over the right border, in pixels").Echo(E::SolidFrame, "Frame right: "),
    RASTREL_SETTING(frame, solidTop, "Solid Top").Option("--FR-SOLID-TOP", kSolidFrame).Doc("Height of the frame painted over the top border, in pixels").Echo(E::SolidFrame, "Frame top: "),
    RASTREL_SETTING(frame, solidBottom, "Solid Bottom").Option("--FR-SOLID-BOTTOM", kSolidFrame).Doc("Height of the frame painted over the bottom border, in pixels").Echo(E::SolidFrame, "Frame bottom: "),
    RASTREL_SETTING(frame, solidLeftColor, "Solid Left Color").Option("--FR-SOLID-LEFT-COLOR").Doc("Colour RRGGBB of the left frame").Echo(E::SolidFrame, "Frame left color: "),
    RASTREL_SETTING(frame, solidRightColor, "Solid Right Color").Option("--FR-SOLID-RIGHT-COLOR").Doc("Colour RRGGBB of the right frame").Echo(E::SolidFrame, "Frame right color: "),
    RASTREL_SETTING(frame, solidTopColor, "Solid Top Color").Option("--FR-SOLID-TOP-COLOR").Doc("Colour RRGGBB of the top frame").Echo(E::SolidFrame, "Frame top color: "),
    RASTREL_SETTING(frame, solidBottomColor, "Solid Bottom Color").Option("--FR-SOLID-BOTTOM-COLOR").Doc("Colour RRGGBB of the bottom frame").Echo(E::SolidFrame, "Frame bottom color: "),
    RASTREL_SETTING(frame, solidOpacity, "Solid Opacity").Range(0, 255).Option("--FR-SOLID-OPACITY").Doc("Frame opacity, NUM = 0..255 (in a profile: --wm-solid-opacity)").ProfileName("--WM-SOLID-OPACITY").Echo(E::SolidFrame, "Frame opacity: "),

    RASTREL_SETTING(watermark, doWatermark, "Do Watermark").Keywords(kWatermarkKindList).Echo(E::Alone, "Watermark: "),
    RASTREL_SETTING(watermark, text, "Text").Option("--WM-TEXT", kTextWatermark).Doc("Draw a text watermark; placeholders as in --filename-mask").Echo(E::TextWatermark, "Watermark text: "),
    RASTREL_SETTING(watermark, fonts, "Fonts"),
    RASTREL_SETTING(watermark, font, "Font").Option("--WM-FONT").Doc("Font family of the text watermark").Echo(E::TextWatermark, "Watermark font: "),
    RASTREL_SETTING(watermark, fontSize, "Font Size").Option("--WM-FONT-SIZE").Doc("Font size of the text watermark, in points").Echo(E::TextWatermark, "Watermark font size: "),
    RASTREL_SETTING(watermark, fontLeading, "Font Leading").Option("--WM-FONT-LEADING").Doc("Extra space between watermark lines, in pixels").Echo(E::TextWatermark, "Watermark font leading: "),
    RASTREL_SETTING(watermark, fontColors, "Font Colors"),
    RASTREL_SETTING(watermark, fontColor, "Font Color").Option("--WM-FONT-COLOR").Doc("Colour RRGGBB of the watermark text").Echo(E::TextWatermark, "Watermark font color: "),
    RASTREL_SETTING(watermark, fontStyle, "Font Style").Keywords(kFontStyleList).Option("--WM-FONT-STYLE").Doc("Style of the watermark font").Echo(E::TextWatermark, "Watermark font style: "),
    RASTREL_SETTING(watermark, fontEffect, "Font Effect").Keywords(kFontEffectList).Option("--WM-FONT-EFFECT").Doc("Effect of the watermark font").Echo(E::TextWatermark, "Watermark font effect: "),
    RASTREL_SETTING(watermark, textAntialiasing, "Text Antialiasing").Switch("--WM-TEXT-ANTIALIASING", 1).Doc("Smooth the edges of the watermark text").Echo(E::TextWatermark, "Watermark text antialiasing: "),
    RASTREL_SETTING(watermark, textAlignment, "Text Alignment").Keywords(kAlignmentList).Option("--WM-TEXT-ALIGNMENT").Doc("Alignment of the watermark lines").Echo(E::TextWatermark, "Watermark text alignment: "),
    RASTREL_SETTING(watermark, textPadding, "Text Padding").Option("--WM-TEXT-PADDING").Doc("Space between the watermark text and its background edge, in pixels").Echo(E::TextWatermark, "Watermark text padding: "),
    RASTREL_SETTING(watermark, textOpacity, "Text Opacity").Range(0, 255).Option("--WM-TEXT-OPACITY").Doc("Opacity of the watermark text, NUM = 0..255").Echo(E::TextWatermark, "Watermark text opacity: "),
    RASTREL_SETTING(watermark, backColors, "Back Colors"),
    RASTREL_SETTING(watermark, backColor, "Back Color").Option("--WM-BACK-COLOR").Doc("Colour RRGGBB of the watermark background").Echo(E::TextWatermark, "Watermark background color: "),
    RASTREL_SETTING(watermark, backOpacity, "Back Opacity").Range(0, 255).Option("--WM-BACK-OPACITY").Doc("Opacity of the watermark background, NUM = 0..255").Echo(E::TextWatermark, "Watermark background opacity: "),
    RASTREL_SETTING(watermark, textBoundary, "Text Boundary").Keywords(kBoundaryList).Option("--WM-TEXT-BOUNDARY").Doc("Place the text watermark within the whole page or inside the frame").Echo(E::TextWatermark, "Watermark boundary: "),
    RASTREL_SETTING(watermark, textPosition, "Text Position").Keywords(kPositionList).Option("--WM-TEXT-POSITION").Doc("Where the text watermark sits").Echo(E::TextWatermark, "Watermark position: "),
    RASTREL_SETTING(watermark, textXOffset, "Text X Offset").Option("--WM-TEXT-X-OFFSET").Doc("Horizontal distance of the text watermark from its position, in pixels").Echo(E::TextWatermark, "Watermark offset (x/y): "),
    RASTREL_SETTING(watermark, textYOffset, "Text Y Offset").Option("--WM-TEXT-Y-OFFSET").Doc("Vertical distance of the text watermark from its position, in pixels").EchoAfter("/"),
    RASTREL_SETTING(watermark, textRotation, "Text Rotation").Range(0, 359).Option("--WM-TEXT-ROTATION").Doc("Rotate the text watermark counter-clockwise, NUM = 0..359").Echo(E::TextWatermark, "Watermark rotation: "),
    RASTREL_SETTING(watermark, textSize, "Text Size").Keywords(kSizeModeList).Option("--WM-TEXT-SIZE").Doc("Size mode of the text watermark").Echo(E::TextWatermark, "Watermark size/mode: "),
    RASTREL_SETTING(watermark, textScale, "Text Scale"),
    RASTREL_SETTING(watermark, image, "Image").Option("--WM-IMAGE", kImageWatermark).Doc("Draw a picture file as the watermark").Echo(E::ImageWatermark, "Watermark image: "),
    RASTREL_SETTING(watermark, imageGreyscale, "Image Greyscale").Switch("--WM-IMAGE-GREYSCALE", 1).Doc("Draw the watermark picture in greyscale").Echo(E::ImageWatermark, "Watermark greyscale: "),
    RASTREL_SETTING(watermark, imageOpacity, "Image Opacity").Range(0, 255).Option("--WM-IMAGE-OPACITY").Doc("Opacity of the watermark picture, NUM = 0..255").Echo(E::ImageWatermark, "Watermark opacity: "),
    RASTREL_SETTING(watermark, imageBoundary, "Image Boundary").Keywords(kBoundaryList).Option("--WM-IMAGE-BOUNDARY").Doc("Place the picture within the whole page or inside the frame").Echo(E::ImageWatermark, "Watermark boundary: "),
    RASTREL_SETTING(watermark, imagePosition, "Image Position").Keywords(kPositionList).Option("--WM-IMAGE-POSITION").Doc("Where the watermark picture sits").Echo(E::ImageWatermark, "Watermark position: "),
    RASTREL_SETTING(watermark, imageXOffset, "Image X Offset").Option("--WM-IMAGE-X-OFFSET").Doc("Horizontal distance of the picture from its position, in pixels").Echo(E::ImageWatermark, "Watermark offset (x/y): "),
    RASTREL_SETTING(watermark, imageYOffset, "Image Y Offset").Option("--WM-IMAGE-Y-OFFSET").Doc("Vertical distance of the picture from its position, in pixels").EchoAfter("/"),
    RASTREL_SETTING(watermark, imageRotation, "Image Rotation").Range(0, 359).Option("--WM-IMAGE-ROTATION").Doc("Rotate the watermark picture counter-clockwise, NUM = 0..359").Echo(E::ImageWatermark, "Watermark rotation: "),
    RASTREL_SETTING(watermark, imageSize, "Image Size").Keywords(kSizeModeList).Option("--WM-IMAGE-SIZE").Doc("Size mode of the watermark picture").Echo(E::ImageWatermark, "Watermark size/mode: "),
    RASTREL_SETTING(watermark, imageScale, "Image Scale"),

    RASTREL_SETTING(advanced, filenameMask, "Filename Mask").Mask("--FILENAME-MASK").Doc("Output file name with placeholders, default %filename%.%ext%").Echo(E::Alone, "Filename Mask: "),
    RASTREL_SETTING(advanced, fileTimestamp, "File Timestamp").Keywords(kTimestampList).Option("--FILE-TIMESTAMP").Doc("Modification time of written files: now, the input's, or --file-timestamp-custom").Echo(E::Alone, "File Timestamp: "),
    RASTREL_SETTING(advanced, customTimestamp, "Custom Timestamp").DateOption("--FILE-TIMESTAMP-CUSTOM").Doc("Fixed modification time: YYYY-MM-DD[THH:MM[:SS]] local time, or seconds since 1970").Echo(E::Alone, "Custom Timestamp: "),
    RASTREL_SETTING(advanced, outFoldersHistory, "Out Folders History"),
    RASTREL_SETTING(advanced, outFoldersNumber, "Out Folders Number"),
    RASTREL_SETTING(advanced, keepSubfolders, "Keep Subfolders").Switch("--NO-SUBFOLDERS", 0).Doc("Write every output directly into the output folder").Echo(E::Alone, "Keep Subfolders: "),
    RASTREL_SETTING(advanced, workerThreads, "").NotInFile(),
    RASTREL_SETTING(advanced, maxPageMegabytes, "").NotInFile().Option("--MAX-PAGE-MEGABYTES").Doc("Largest decoded page accepted, in MiB (default 1024); a larger page that a resize in pixels makes smaller is read reduced instead").BatchOption(),
    RASTREL_SETTING(advanced, existingOutputs, "").NotInFile().Keywords(kExistingList).Option("--EXISTING").Doc("What to do when an output file already exists (default overwrite)").BatchOption(),

    RASTREL_SETTING(file, recentOutFolders, "Recent Out Folders"),
    RASTREL_SETTING(file, recentFiles, "Recent Files"),

    RASTREL_SETTING(privacy, cleanRecentFiles, "Clean Recent Files"),
};
// clang-format on

#undef RASTREL_SETTING

// What the derived lists rely on, checked where the rows are written.
constexpr bool RowsAreConsistent() {
  // Group indices must never fall along the rows. Starting at 0 lets the first row be of any
  // group.
  int previousGroup = 0;
  for (const SettingRow& row : kRows) {
    // Rows of a group are together and the groups in the record's order.
    const int group = static_cast<int>(row.group);
    // A row placed after a row of a later group fails. For example, a window row written after an
    // output row.
    if (group < previousGroup) return false;
    previousGroup = group;
    // A row printed on the line of the row before has no line of its own.
    if (!row.echoJoin.empty() && row.echo != EchoSection::None) return false;
    // A row stored under a file key needs a key. The rows with "" as key, such as workerThreads,
    // pass only because NotInFile() takes them out of key storage.
    if (row.storage == FileStorage::Key && row.key.empty()) return false;
    // An upper bound on the keyword list index. Rows without Keywords() hold a negative index,
    // which the check at the end of the loop relies on.
    if (row.keywordList >= kKeywordListCount) return false;
    // Rows without a command-line option, such as Do Image Rotation or Fonts, have no further
    // rules to meet.
    if (row.option.empty()) continue;
    // Every option has its line in the manual and the option reference.
    if (row.doc.empty()) return false;
    // Every option kind writes one type of field: numbers, keywords and switches an
    // integer, the decimal a float, text a string.
    const bool integer = std::holds_alternative<FieldAccess<std::int32_t>>(row.field) ||
                         std::holds_alternative<FieldAccess<std::int8_t>>(row.field);
    // Each option kind is matched against the variant alternative of the row's FieldAccess. A kind
    // missing from this switch would leave its rows unchecked.
    switch (row.optionKind) {
      // The date kind, used by --FILE-TIMESTAMP-CUSTOM, needs a 32-bit field; an int8 field fails
      // here even though it would pass as an integer.
      case OptionValueKind::LocalDate:
        if (!std::holds_alternative<FieldAccess<std::int32_t>>(row.field)) return false;
        break;
      case OptionValueKind::Number:
      case OptionValueKind::Keyword:
        if (!integer) return false;
        break;
      // Switches need the int8 alternative. This includes --INVERT, which also carries the
      // colour-correction stage, and --NO-SUBFOLDERS, which passes 0 rather than 1.
      case OptionValueKind::Switch:
        if (!std::holds_alternative<FieldAccess<std::int8_t>>(row.field)) return false;
        break;
      // Only the float alternative is accepted. Gamma's 0.01..9.99 range is the one decimal row of
      // the table.
      case OptionValueKind::Decimal:
        if (!std::holds_alternative<FieldAccess<float>>(row.field)) return false;
        break;
      // Free text, such as --WM-TEXT or --WM-FONT, and the file-name mask both write a string
      // field.
      case OptionValueKind::Text:
      case OptionValueKind::Mask:
        if (!std::holds_alternative<FieldAccess<std::string>>(row.field)) return false;
        break;
    }
    // The Keyword kind and a keyword list must come together. An option with a list that is not of
    // Keyword kind fails, and so does a Keyword option without a list. Rows with Keywords() but no
    // option, such as Do Frame and Do Watermark, already left at the continue above.
    if ((row.optionKind == OptionValueKind::Keyword) != (row.keywordList >= 0)) return false;
  }
  // The last row, Clean Recent Files, must be in group kSettingGroupCount - 1, so rows cannot stop
  // in an earlier group. This does not prove that every group in between has a row.
  return previousGroup == kSettingGroupCount - 1;
}
// Evaluated at compile time, so any row that breaks a rule above stops the build.
static_assert(RowsAreConsistent());

// Section names by group index, in the same order as the rows' groups. SettingGroupName reads this
// array directly by the group's number.
constexpr std::array<std::string_view, kSettingGroupCount> kGroupNames = {
    "General",    "Window", "Interface", "Input",    "Output", "Transform",
    "Adjustment", "Frame",  "Watermark", "Advanced", "File",   "Privacy"};
// Member names of Settings in the same group order, written as the rows write them in
// RASTREL_SETTING, such as "output" for S::output.
constexpr std::array<std::string_view, kSettingGroupCount> kGroupMembers = {
    "general",    "window", "interface", "input",    "output", "transform",
    "adjustment", "frame",  "watermark", "advanced", "file",   "privacy"};

}  // namespace

// The group must be below kSettingGroupCount; no check is made before the array index.
std::string_view SettingGroupName(SettingGroup group) { return kGroupNames[static_cast<std::size_t>(group)]; }

// The same index rule as SettingGroupName, over the member names.
std::string_view SettingGroupMember(SettingGroup group) {
  return kGroupMembers[static_cast<std::size_t>(group)];
}

// Every caller gets the same kRows, in table order. This is the order that RowsAreConsistent
// checked.
SettingTable ProductSettingTable() { return kRows; }

// A linear scan that returns the first row naming the same storage, or nullptr when no row does.
// For example, the field from FieldOf<&Settings::output, &OutputSettings::jpgQuality>() finds the
// "JPG Quality" row. The input and output "Format" rows stay apart because their fields differ.
const SettingRow* FindSettingRow(SettingTable table, const SettingField& field) {
  for (const SettingRow& row : table) {
    // SameField compares the variant alternative first, then the address each accessor gives in
    // one shared record. So an int8 and an int32 handle never match, even at equal addresses.
    if (SameField(row.field, field)) return &row;
  }
  return nullptr;
}

}  // namespace rastrel
