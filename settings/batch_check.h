// The checks a batch must pass before it starts, by name. The checks themselves live with
// the batch (batch/batch_checks.h); the console's settings echo marks where each one stands
// among its lines, so that a failed check ends the echo in the right place.
#pragma once

namespace rastrel {

enum class BatchCheck {
  NoInputs,             // nothing to convert
  EmptyOutputFolder,    // no output folder given
  InvalidOutputFolder,  // the output folder does not exist
  ConversionType,       // not an output format of the product
  Depth,                // the type's depth setting is not one it allows
  Quality,              // the type's quality setting is outside its range
  Width,                // resize on and no width
  Height,               // resize on and no height
  Brightness,           // colour correction on and brightness outside its range
  Contrast,             // the same for contrast
  Gamma,                // gamma outside its range (NaN too)
  WatermarkFont,        // a text watermark whose font cannot be loaded
  EmptyWatermarkImage,  // an image watermark that names no file
  WatermarkImage,       // an image watermark whose file is missing or empty
};

}  // namespace rastrel
