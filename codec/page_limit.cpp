/*
 * Turns a page's declared width, height and bits per pixel into its decoded byte cost and checks
 * that against the limit from the settings. It words the refusal in whole MiB. It also finds the
 * decode-time reduction that lets an oversized page through when a resize in pixels would shrink
 * it anyway.
 */
#include "codec/page_limit.h"

#include <algorithm>
#include <limits>

namespace rastrel {
namespace {

std::string Megabytes(std::uint64_t bytes) {
  // Rounds up to whole MiB: 1 MiB plus one byte prints 2.
  return std::to_string(bytes / (std::uint64_t{1} << 20) + (bytes % (std::uint64_t{1} << 20) != 0 ? 1 : 0));
}

}  // namespace

std::uint64_t MaxDecodedPageBytes(const Settings& settings) {
  const std::int32_t megabytes = settings.advanced.maxPageMegabytes;
  // Megabytes shifted left by 20 give bytes; 0 or less takes the default.
  return megabytes > 0 ? std::uint64_t(megabytes) << 20 : kDefaultMaxDecodedPageBytes;
}

std::uint64_t DecodedPageBytes(const DeclaredPage& page) {
  // Bytes per pixel, at least 4: 48 bits gives 6, and 1 bit still counts 4.
  const std::uint64_t bytesPerPixel = std::max<std::uint64_t>(4, (std::uint64_t{page.bitsPerPixel} + 7) / 8);
  const std::uint64_t pixels = std::uint64_t{page.width} * page.height;  // both below 2^32: no wrap
  // On overflow it returns the maximum, so such a page exceeds any smaller limit.
  if (pixels != 0 && bytesPerPixel > std::numeric_limits<std::uint64_t>::max() / pixels) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return pixels * bytesPerPixel;
}

std::string PageSizeRefusal(const DeclaredPage& page, std::uint64_t limit) {
  const std::uint64_t bytes = DecodedPageBytes(page);
  if (bytes <= limit) return {};
  return "page of " + std::to_string(page.width) + " x " + std::to_string(page.height) + " pixels at " +
         std::to_string(page.bitsPerPixel) + " bits would take " + Megabytes(bytes) +
         " MiB decoded, more than the " + Megabytes(limit) + " MiB a page may take; not decoded";
}

int ReductionFactor(const DeclaredPage& page, std::uint64_t limit, const ResizeTarget& target) {
  // A size in percent is taken of the page the resize receives, which a reduction shrinks.
  if (!target.on || target.widthPercent || target.heightPercent || target.width <= 0 || target.height <= 0)
    return 1;
  // A page with an empty side, or one that already fits, needs no reduction.
  if (page.width == 0 || page.height == 0 || DecodedPageBytes(page) <= limit) return 1;
  // The shorter side must keep the longer of the two targets, since the page may be turned.
  const auto wanted = static_cast<std::uint64_t>(std::max(target.width, target.height));
  // The largest factor that leaves the shorter side at least the larger target. A 20000 x 10000
  // page with a 2000 x 1000 target allows factors up to 5.
  const std::uint64_t largest = std::min(page.width, page.height) / wanted;
  for (std::uint64_t factor = 2; factor <= largest; ++factor) {
    // Sides round up, so factor 3 turns 10000 into 3334 and never below the target.
    const DeclaredPage reduced{static_cast<std::uint32_t>((page.width + factor - 1) / factor),
                               static_cast<std::uint32_t>((page.height + factor - 1) / factor),
                               page.bitsPerPixel};
    // Factors are tried in increasing order, so the first that fits is the smallest one.
    if (DecodedPageBytes(reduced) <= limit) return static_cast<int>(factor);
  }
  return 1;
}

DeclaredPage DeclaredPageOf(const TiffPageFacts& facts) {
  // Negative tag values count as 0 bits.
  const auto bits = static_cast<std::uint32_t>(std::max(facts.bitsPerSample, 0)) *
                    static_cast<std::uint32_t>(std::max(facts.samplesPerPixel, 0));
  return DeclaredPage{facts.width, facts.height, bits};
}

}  // namespace rastrel
