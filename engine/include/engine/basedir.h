// The four directories an app file can live in.
#pragma once

namespace eng {

enum class BaseDir { Resource, Documents, Caches, Temporary };

}  // namespace eng
