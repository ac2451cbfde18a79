/*
 * Reads an embedded ICC profile from a TIFF, finds its data colour space from the profile header,
 * and builds a lcms2 transform from CMYK inks to sRGB. InkConverter uses the embedded profile only
 * when its header says CMYK. Otherwise it falls back to the standard CMYK profile file. Through
 * `described` it reports which source it used, or that it fell back to a fixed formula, in which
 * case `transform_` is left empty.
 */
#include "codec/colour_profile.h"

#include <optional>

#include "platform/filesystem.h"

namespace rastrel {

std::string EmbeddedProfile(TIFF* tif) {
  std::uint32_t size = 0;
  void* data = nullptr;
  // A profile shorter than 132 bytes cannot hold the header and the signature that
  // ProfileColourSpace checks, so it is treated as absent.
  if (!TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &data) || data == nullptr || size < 132) return {};
  return std::string(static_cast<const char*>(data), size);
}

std::string ProfileColourSpace(const std::string& profile) {
  // The header is 128 bytes; the data colour space is at 16, "acsp" at 36.
  if (profile.size() < 132 || profile.compare(36, 4, "acsp") != 0) return {};
  return profile.substr(16, 4);
}

InkConverter::InkConverter(const std::string& embedded, std::string& described) {
  std::string bytes = embedded;
  described = "its embedded CMYK profile";
  if (ProfileColourSpace(bytes) != "CMYK") {
    // An empty or non-CMYK embedded profile leads here, and so does one whose signature is
    // missing.
    const std::optional<std::string> standard = ReadWholeFile(kStandardCmykProfile);
    if (!standard || ProfileColourSpace(*standard) != "CMYK") {
      described = "a fixed formula (no CMYK profile at hand)";
      return;
    }
    bytes = *standard;
    described = std::string("the standard CMYK profile ") + kStandardCmykProfile;
  }
  const ColourProfile inks(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
  const ColourProfile srgb(cmsCreate_sRGBProfile());
  if (!inks || !srgb) {
    described = "a fixed formula (the CMYK profile cannot be read)";
    return;
  }
  // 16-bit samples in and out, with perceptual intent and black point compensation.
  transform_.reset(cmsCreateTransform(inks.get(), TYPE_CMYK_16, srgb.get(), TYPE_RGB_16, INTENT_PERCEPTUAL,
                                      cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_HIGHRESPRECALC));
  if (!transform_) described = "a fixed formula (the CMYK profile cannot be used)";
}

// Converts one pixel of four 16-bit ink values into three 16-bit sRGB values.
std::array<std::uint16_t, 3> InkConverter::ToSrgb(const std::array<std::uint16_t, 4>& inks) const {
  std::array<std::uint16_t, 3> rgb{};
  cmsDoTransform(transform_.get(), inks.data(), rgb.data(), 1);
  return rgb;
}

}  // namespace rastrel
