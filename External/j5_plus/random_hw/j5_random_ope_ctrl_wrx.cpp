// The energy-manager link of the random engine. This build has no link: starting it is not
// available (false) and ending it does nothing.

#include "random_hw/j5_random_ope_ctrl.h"

using namespace j5_plus::random_hw;

bool CJ5RandomOpeCtrl::StartWrxCommunication(const wrx_ctrl::CWrxCtrlParam&, bool, const std::string&,
                                             common::language::LANGUAGE_MODE, wrx_ctrl::CWrxCtrlStat*)
{
    return false;
}

void CJ5RandomOpeCtrl::EndWrxCommunication() {}
