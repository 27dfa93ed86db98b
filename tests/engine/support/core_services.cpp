#include "core_services.h"

namespace eng::test {

CoreServices::CoreServices() {
    runtime.loop = &loop;
    runtime.stage = &stage;
    runtime.transitions = &transitions;
    runtime.scenes = &scenes;
    runtime.native = &native;
}

}  // namespace eng::test
