#include "operation.h"

namespace store {

void add_stamp_operations(OperationTable&) {}

}  // namespace store
