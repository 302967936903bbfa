#pragma once

// Everything of the Windows-shaped layer in one include, for PC-side code that used the
// platform's umbrella header.

#include "Platform/Win/win_atomic_file.h"
#include "Platform/Win/win_const.h"
#include "Platform/Win/win_error.h"
#include "Platform/Win/win_file.h"
#include "Platform/Win/win_geometry.h"
#include "Platform/Win/win_mapping.h"
#include "Platform/Win/win_memory.h"
#include "Platform/Win/win_message_box.h"
#include "Platform/Win/win_module.h"
#include "Platform/Win/win_path.h"
#include "Platform/Win/win_process.h"
#include "Platform/Win/win_profile.h"
#include "Platform/Win/win_registry.h"
#include "Platform/Win/win_sync.h"
#include "Platform/Win/win_system.h"
#include "Platform/Win/win_text.h"
#include "Platform/Win/win_thread.h"
#include "Platform/Win/win_time.h"
#include "Platform/Win/win_types.h"
