#pragma once

// Every class of the framework layer in one include.

#include "Platform/Mfc/mfc_archive.h"
#include "Platform/Mfc/mfc_coll.h"
#include "Platform/Mfc/mfc_coll_types.h"
#include "Platform/Mfc/mfc_datetime.h"
#include "Platform/Mfc/mfc_exception.h"
#include "Platform/Mfc/mfc_file.h"
#include "Platform/Mfc/mfc_object.h"
#include "Platform/Mfc/mfc_string.h"
#include "Platform/Mfc/mfc_winapp.h"
