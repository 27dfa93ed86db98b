#include "operation.h"

namespace store {

void add_promotion_operations(OperationTable&) {}

}  // namespace store
