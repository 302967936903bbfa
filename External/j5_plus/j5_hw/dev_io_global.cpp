#include "j5_hw/dev_io_global.h"

#include "j5_hw/dev_io.h"
#include "j5_hw/j5_hw_module_info.h"
#include "j5_hw/j5_hw_rmt_info.h"

namespace {

// Members in the order of creation; destroyed in reverse.
struct DEV_GLOBAL {
    j5_plus::j5_hw::CDevIo devIo;
    j5_plus::j5_hw::CJ5HwModuleInfo moduleInfo;
    j5_plus::j5_hw::CJ5HwRmtInfo rmtInfo;
};

DEV_GLOBAL& Global()
{
    static DEV_GLOBAL s_global;
    return s_global;
}

}  // namespace

j5_plus::j5_hw::CDevIo& j5_plus::j5_hw::GetDevIo()
{
    return Global().devIo;
}

j5_plus::j5_hw::CJ5HwModuleInfo& j5_plus::j5_hw::GetHwModuleInfo()
{
    return Global().moduleInfo;
}

j5_plus::j5_hw::CJ5HwRmtInfo& j5_plus::j5_hw::GetHwRmtInfo()
{
    return Global().rmtInfo;
}
