/*
 * Reads the CMYK profile at a fixed system path, and converts one set of inks to rounded sRGB
 * through LittleCMS with it. A profile passed by the caller is used instead of the file. When no
 * usable profile exists, a fixed subtractive formula gives the answer.
 */
#include "tests/support/colour_reference.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rastrel::testing {

std::string StandardCmykProfile() {
  std::string bytes;
  // A missing or unreadable file leaves the string empty.
  if (FILE* file = std::fopen("/usr/share/color/icc/ghostscript/default_cmyk.icc", "rb")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
  }
  return bytes;
}

std::array<int, 3> InksToSrgbReference(const std::array<double, 4>& inks, const std::string& profile) {
  const std::string bytes = profile.empty() ? StandardCmykProfile() : profile;
  cmsHPROFILE cmyk = bytes.empty()
                         ? nullptr
                         : cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  if (cmyk == nullptr) {
    std::array<int, 3> rgb{};
    // Example: inks (0, 0.5, 1, 0.2) give 255 × 1 × 0.8 = 204, 255 × 0.5 × 0.8 = 102 and 0.
    for (std::size_t c = 0; c < 3; ++c)
      rgb[c] = static_cast<int>(std::lround(255.0 * (1.0 - inks[c]) * (1.0 - inks[3])));
    return rgb;
  }
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(cmyk, TYPE_CMYK_DBL, srgb, TYPE_RGB_DBL, INTENT_PERCEPTUAL,
                                               cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
  const double in[4] = {inks[0] * 100, inks[1] * 100, inks[2] * 100, inks[3] * 100};  // percent
  double out[3] = {0, 0, 0};
  cmsDoTransform(transform, in, out, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(srgb);
  cmsCloseProfile(cmyk);
  std::array<int, 3> rgb{};
  for (std::size_t c = 0; c < 3; ++c)
    rgb[c] = static_cast<int>(std::lround(std::clamp(out[c], 0.0, 1.0) * 255));
  return rgb;
}

}  // namespace rastrel::testing
