#include "operation.h"

namespace store {

void add_coupon_operations(OperationTable&) {}

}  // namespace store
