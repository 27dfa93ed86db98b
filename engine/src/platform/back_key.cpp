/*
 * Closes an open keyboard first, and passes back on to the system only if none was dismissed.
 */
#include "engine/back_key.h"

#include "engine/native.h"
#include "engine/runtime.h"
#include "engine/system.h"

namespace eng {

bool pressBackKey(Runtime& runtime) {
    if (runtime.native && runtime.native->dismissKeyboard()) return true;
    return runtime.system && runtime.system->pressBack();
}

}  // namespace eng
