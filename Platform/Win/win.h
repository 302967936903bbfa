#pragma once

// Everything of the Windows-shaped layer in one include, for PC-side code that used the
// platform's umbrella header.

#include "Platform/Win/win_const.h"
#include "Platform/Win/win_error.h"
#include "Platform/Win/win_geometry.h"
#include "Platform/Win/win_text.h"
#include "Platform/Win/win_types.h"
