/*
 * Turns a watermark's settings into a position on the page. Text and image watermarks each copy
 * their own five settings into one WatermarkPlacement, which every later step reads. AvailableArea
 * picks the rectangle the watermark lives in: the whole page, or the inside of the frame.
 * FitWatermark crops against that area's size, and PlaceWatermark then anchors the cropped size in
 * it, so fitting must run before placing. ApplyWatermark calls RotateWatermark, then FitWatermark,
 * then PlaceWatermark.
 */
#include "overlay/watermark_layout.h"

#include "overlay/frame.h"
#include "settings/setting_codes.h"

namespace rastrel {

// The field order matches WatermarkPlacement: rotation, x offset, y offset, boundary, anchor.
WatermarkPlacement TextPlacement(const WatermarkSettings& w) {
  return {w.textRotation, w.textXOffset, w.textYOffset, w.textBoundary, w.textPosition};
}

WatermarkPlacement ImagePlacement(const WatermarkSettings& w) {
  return {w.imageRotation, w.imageXOffset, w.imageYOffset, w.imageBoundary, w.imagePosition};
}

// Example: on a 300 x 200 page with 30-pixel bands on each side, this gives {30, 30, 240, 140}.
PlacementArea AvailableArea(int pageWidth, int pageHeight, const Settings& settings,
                            const WatermarkPlacement& placement) {
  // With no frame kind, a Frame boundary still means the whole page.
  if (CodeAs<FrameKind>(settings.frame.doFrame) == FrameKind::None ||
      placement.boundary != CodeOf(WatermarkBoundary::Frame)) {
    return {0, 0, pageWidth, pageHeight};
  }
  const FrameBands b = ClampFrameBands(settings.frame, pageWidth, pageHeight);
  return {b.left, b.top, pageWidth - b.left - b.right, pageHeight - b.top - b.bottom};
}

// If FreeImage returns no bitmap, the empty Bitmap passes through FitWatermark and ApplyWatermark
// draws nothing.
Bitmap RotateWatermark(Bitmap watermark, int angle) {
  if (!watermark || angle <= 0 || angle >= 360) return watermark;
  return Bitmap(FreeImage_Rotate(watermark.get(), angle, nullptr));
}

Bitmap FitWatermark(Bitmap watermark, int pageWidth, int pageHeight, const Settings& settings,
                    const WatermarkPlacement& placement) {
  if (!watermark) return watermark;
  const PlacementArea area = AvailableArea(pageWidth, pageHeight, settings, placement);
  const int width = static_cast<int>(watermark.width());
  const int height = static_cast<int>(watermark.height());
  // Only the area's size counts here, because the area's corner is added later in PlaceWatermark.
  // Example: a 150-pixel-wide logo with offset 10 in a 100-pixel area becomes 100 - 10 = 90 wide.
  const int newWidth = width + placement.xOffset > area.width ? area.width - placement.xOffset : width;
  const int newHeight = height + placement.yOffset > area.height ? area.height - placement.yOffset : height;
  // When nothing needs cropping, the same bitmap is returned untouched.
  if (newWidth == width && newHeight == height) return watermark;
  // Offsets that leave no room: nothing of the watermark can show.
  if (newWidth <= 0 || newHeight <= 0) return Bitmap();
  // The copy keeps the top-left newWidth x newHeight part, which drops the right and bottom edges.
  return Bitmap(FreeImage_Copy(watermark.get(), 0, 0, newWidth, newHeight));
}

WatermarkPosition PlaceWatermark(int pageWidth, int pageHeight, int width, int height,
                                 const Settings& settings, const WatermarkPlacement& placement) {
  const PlacementArea area = AvailableArea(pageWidth, pageHeight, settings, placement);
  const int ox = placement.xOffset;
  const int oy = placement.yOffset;
  const int left = ox;
  const int centre = (area.width - width) / 2;
  // With this, the far edge ends ox pixels before the area's edge. Example: width 90 and ox 10 in
  // a 300-pixel area give x = 200, so the last column is 289.
  const int right = area.width - width - ox;
  const int top = oy;
  const int middle = (area.height - height) / 2;
  const int bottom = area.height - height - oy;
  WatermarkPosition position;
  // An anchor code outside the nine known ones lands at the area's corner with no offset applied.
  switch (placement.position) {
    case CodeOf(WatermarkAnchor::TopLeft):
      position = {left, top};
      break;
    case CodeOf(WatermarkAnchor::TopCenter):
      position = {centre, top};
      break;
    case CodeOf(WatermarkAnchor::TopRight):
      position = {right, top};
      break;
    case CodeOf(WatermarkAnchor::MiddleLeft):
      position = {left, middle};
      break;
    case CodeOf(WatermarkAnchor::MiddleCenter):
      position = {centre, middle};
      break;
    case CodeOf(WatermarkAnchor::MiddleRight):
      position = {right, middle};
      break;
    case CodeOf(WatermarkAnchor::BottomLeft):
      position = {left, bottom};
      break;
    case CodeOf(WatermarkAnchor::BottomCenter):
      position = {centre, bottom};
      break;
    case CodeOf(WatermarkAnchor::BottomRight):
      position = {right, bottom};
      break;
    default:
      position = {0, 0};
      break;
  }
  // Inside the frame, positions count from the frame's inner corner (also for the
  // unknown anchor, which is that corner).
  position.x += area.left;
  position.y += area.top;
  return position;
}

}  // namespace rastrel
