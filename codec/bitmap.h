// Single owner of a FreeImage bitmap. Stages take a Bitmap by value and return the one
// the page continues with, so an image is released exactly once whatever path a stage takes.
#pragma once

#include <FreeImage.h>

#include "platform/unique_handle.h"

namespace rastrel {

class Bitmap : public UniqueHandle<FIBITMAP, FreeImage_Unload> {
 public:
  using UniqueHandle::UniqueHandle;

  unsigned width() const noexcept { return get() ? FreeImage_GetWidth(get()) : 0; }
  unsigned height() const noexcept { return get() ? FreeImage_GetHeight(get()) : 0; }
  unsigned bpp() const noexcept { return get() ? FreeImage_GetBPP(get()) : 0; }
};

}  // namespace rastrel
