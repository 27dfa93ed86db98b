// The engine's widgets in one include: buttons (button.h), table views (table_view.h) and
// the progress bar (progress_bar.h), each a group laid out around its anchor like any box
// (default: centre).
#pragma once

#include "engine/box_group.h"
#include "engine/button.h"
#include "engine/progress_bar.h"
#include "engine/table_view.h"
