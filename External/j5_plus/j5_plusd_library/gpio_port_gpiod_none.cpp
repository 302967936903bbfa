#include "j5_plusd_library/gpio_port.h"

// This build has no libgpiod: there is no real GPIO to drive.

bool j5_plus::j5_plusd_library::IsGpiodAvailable()
{
    return false;
}

std::unique_ptr<j5_plus::j5_plusd_library::CGpioPort>
j5_plus::j5_plusd_library::CreateGpioPortGpiod(const GpioLineConfig& /*config*/)
{
    return nullptr;
}
