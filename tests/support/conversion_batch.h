// A batch that writes JPEG files with the default settings into <temp>/out/, for tests that
// convert single files through the whole pipeline in this process.
#pragma once

#include <FreeImage.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/encoding.h"
#include "engine/convert.h"
#include "platform/filesystem.h"
#include "tests/support/temp_folder.h"

namespace rastrel::fixtures {

struct ConversionBatch {
  TempFolder temp;
  Settings settings;
  ConversionTarget target{"jpg", FIF_JPEG, 0, true, 0};
  InputMap inputs;
  BatchContext batch{settings, target, temp.MakeFolder("out")};

  ConversionBatch() {
    target.saveFlags = ComputeSaveFlags(settings, "jpg");
    batch.inputs = &inputs;
  }
  // A path under <temp>/in/, listed as an input of the batch.
  std::string Input(const std::string& name) {
    const std::string path = temp.path() + "in/" + name;
    temp.MakeFolder("in");
    inputs.Add(path, "");
    return path;
  }
  // Converts the file as an input of the batch.
  FileResult Convert(const std::string& path) {
    inputs.Add(path, "");
    return ConvertInputFile(batch, InputEntry{path, ""}, FileCounters{});
  }
  std::string Out(const std::string& name) const { return batch.outputFolder + name; }
  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : ListFolder(batch.outputFolder)) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::size_t OutputCount() const { return ListFolder(batch.outputFolder).size(); }
};

}  // namespace rastrel::fixtures
