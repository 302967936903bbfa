#include "j5_hw/dev_access_base.h"

j5_plus::j5_hw::CDevAccessBase::CDevAccessBase()
{
    for (common::thread_event::UniqueEvent& ev : m_aEvent)
        ev.reset(common::thread_event::CreateEventW(false, false));
}

j5_plus::j5_hw::CDevAccessBase::~CDevAccessBase() = default;
