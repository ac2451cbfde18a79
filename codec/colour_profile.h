// Colour profiles of TIFF pages, through LittleCMS. Inks have no colour of their own: a CMYK
// page is turned into sRGB through the profile it carries, or through a standard press
// profile when it carries none. RGB and grey pages keep their profile: it travels into the
// JPEG file for colour-managed viewers to apply.
#pragma once

#include <lcms2.h>
#include <tiffio.h>

#include <array>
#include <memory>
#include <string>

namespace rastrel {

// Single owners of a LittleCMS profile and transform.
struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ColourProfile = std::unique_ptr<void, ProfileCloser>;
struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using ColourTransform = std::unique_ptr<void, TransformDeleter>;

// The profile embedded in the current directory of `tif`, as stored; empty without one.
std::string EmbeddedProfile(TIFF* tif);

// The colour space a profile describes, from its header: "RGB ", "GRAY", "CMYK"...; empty
// for bytes that are no profile.
std::string ProfileColourSpace(const std::string& profile);

// Where the standard CMYK profile is looked for (Debian's libgs-common installs it).
inline constexpr const char* kStandardCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// Converts 16-bit inks (C, M, Y, K; 0 no ink, 65535 full) to 16-bit sRGB.
class InkConverter {
 public:
  // Through `embedded` when it is a CMYK profile, else through the standard one. `described`
  // says which; the converter is unusable (and the caller keeps its fixed formula) when
  // neither can be had.
  InkConverter(const std::string& embedded, std::string& described);

  bool usable() const { return static_cast<bool>(transform_); }
  std::array<std::uint16_t, 3> ToSrgb(const std::array<std::uint16_t, 4>& inks) const;

 private:
  ColourTransform transform_;
};

}  // namespace rastrel
