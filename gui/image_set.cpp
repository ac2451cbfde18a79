#include "gui/image_set.h"

#include <png.h>

#include <memory>

namespace rastrel {

namespace {

// Releases what png_image_begin_read_* allocated, on every path out.
struct PngImageOwner {
  png_image image{};
  PngImageOwner() { image.version = PNG_IMAGE_VERSION; }
  ~PngImageOwner() { png_image_free(&image); }
  PngImageOwner(const PngImageOwner&) = delete;
  PngImageOwner& operator=(const PngImageOwner&) = delete;
};

// Icons are small; anything larger is not a picture the window could show.
constexpr png_uint_32 kMaxSide = 4096;

}  // namespace

std::optional<RgbaImage> DecodePng(std::string_view bytes) {
  PngImageOwner owner;
  if (bytes.empty() || png_image_begin_read_from_memory(&owner.image, bytes.data(), bytes.size()) == 0) {
    return std::nullopt;
  }
  if (owner.image.width == 0 || owner.image.height == 0 || owner.image.width > kMaxSide ||
      owner.image.height > kMaxSide) {
    return std::nullopt;
  }
  owner.image.format = PNG_FORMAT_RGBA;
  RgbaImage result;
  result.width = static_cast<int>(owner.image.width);
  result.height = static_cast<int>(owner.image.height);
  result.pixels.resize(PNG_IMAGE_SIZE(owner.image));
  if (png_image_finish_read(&owner.image, nullptr, result.pixels.data(), 0, nullptr) == 0)
    return std::nullopt;
  return result;
}

}  // namespace rastrel
