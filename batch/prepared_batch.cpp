/*
 * Copies the batch context, giving it an input guard owned here when inputs exist without one, and
 * a drawn seed when zero.
 */
#include "batch/prepared_batch.h"

#include "engine/convert.h"

namespace rastrel {

PreparedBatch::PreparedBatch(const BatchContext& batch) : context_(batch) {
  if (context_.inputGuard == nullptr && context_.inputs != nullptr) {
    guard_.emplace(*context_.inputs);
    context_.inputGuard = &*guard_;
  }
  if (context_.randomSeed == 0) context_.randomSeed = DrawBatchSeed();
}

}  // namespace rastrel
