// Operator commands of the level increments, loop inhibit and sweep switches, and the remote
// contacts. This build answers them as not available (false); the contact outputs of the
// engine still reach the board at every contact tick.

#include "random_hw/j5_random_ope_ctrl.h"

using namespace j5_plus::random_hw;

bool CJ5RandomOpeCtrl::SetLevelInc(double)
{
    return false;
}

bool CJ5RandomOpeCtrl::SetLevelIncByUnit(double)
{
    return false;
}

bool CJ5RandomOpeCtrl::SetLoopInhib(bool)
{
    return false;
}

bool CJ5RandomOpeCtrl::SetSwEnable(bool)
{
    return false;
}

bool CJ5RandomOpeCtrl::SetSwPause(bool)
{
    return false;
}

bool CJ5RandomOpeCtrl::SetSwReverse()
{
    return false;
}

bool CJ5RandomOpeCtrl::SetSwCansel()
{
    return false;
}

bool CJ5RandomOpeCtrl::SetInitialElp()
{
    return false;
}

bool CJ5RandomOpeCtrl::LclOnRmtCtrl(bool, const j5_hw::CJ5HwRmtStateIn& rmtIn,
                                    j5_hw::CJ5HwRmtStateOut* pRmtOut)
{
    if (pRmtOut == nullptr)
        return false;
    m_rmtIn = rmtIn;
    std::lock_guard lockOut(m_mtxRmtOut);
    *pRmtOut = m_rmtOut;
    return true;
}
