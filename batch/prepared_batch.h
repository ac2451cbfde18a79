// The batch as its conversions see it: the inputs looked up by identity once (no save may
// replace one, whatever the spelling of its path), and a seed for RANDOM page selection when
// the starter gave none.
#pragma once

#include <optional>

#include "engine/context.h"
#include "engine/input_guard.h"

namespace rastrel {

class PreparedBatch {
 public:
  explicit PreparedBatch(const BatchContext& batch);
  // The context points into this object.
  PreparedBatch(const PreparedBatch&) = delete;
  PreparedBatch& operator=(const PreparedBatch&) = delete;

  BatchContext& context() { return context_; }

 private:
  std::optional<InputGuard> guard_;
  BatchContext context_;
};

}  // namespace rastrel
