// A colour-managed reference for ink pages: what LittleCMS makes of inks through a CMYK
// profile (perceptual intent, black point compensation, in double precision), the
// conversion every colour-managed tool performs. Without the standard profile on the
// machine, the fixed formula the decoder falls back to.
#pragma once

#include <array>
#include <string>

namespace rastrel::testing {

// Inks from 0 (none) to 1 (full), C, M, Y, K; sRGB from 0 to 255, rounded.
std::array<int, 3> InksToSrgbReference(const std::array<double, 4>& inks, const std::string& profile = {});

// The bytes of the standard CMYK profile; empty when the machine has none.
std::string StandardCmykProfile();

}  // namespace rastrel::testing
