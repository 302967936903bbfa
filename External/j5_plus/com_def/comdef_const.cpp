#include "com_def/comdef_const.h"

bool j5_plus::com_def::comdefconst::IsStart(OPE_STAT eStat)
{
    switch (static_cast<int32_t>(eStat)) {
    case 2:
    case 3:
    case 7:
    case 8:
    case 12:
    case 13:
    case 14:
    case 101:
    case 201:
    case 301:
    case 401:
    case 402:
    case 403:
    case 404:
    case 405:
    case 406:
        return true;
    default:
        return false;
    }
}
