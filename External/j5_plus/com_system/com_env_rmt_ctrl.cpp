#include "com_system/com_env_rmt_ctrl.h"

#include "com_system/com_system_private.h"
#include "common/serial_data.h"

using j5_plus::com_system::CComEnvRmtCtrl;
using j5_plus::com_system::CComEnvRmtSignal;
using j5_plus::common::CSerialData;
namespace priv = j5_plus::com_system::com_system_private;

bool CComEnvRmtSignal::operator==(const CComEnvRmtSignal& other) const
{
    return m_bRmtIn == other.m_bRmtIn && m_i32RmtInfo == other.m_i32RmtInfo &&
           m_bPolarity == other.m_bPolarity;
}

void CComEnvRmtSignal::Clear()
{
    *this = CComEnvRmtSignal();
}

bool CComEnvRmtSignal::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        return pSerial->Write(priv::kFormVersion) && pSerial->Write(m_bRmtIn) &&
               pSerial->Write(m_i32RmtInfo) && pSerial->Write(m_bPolarity);
    }
    Clear();
    uint32_t ui32Version = 0;
    if (pSerial->Read(&ui32Version) && pSerial->Read(&m_bRmtIn) && pSerial->Read(&m_i32RmtInfo) &&
        pSerial->Read(&m_bPolarity))
        return true;
    Clear();
    return false;
}

CComEnvRmtCtrl::CComEnvRmtCtrl()
{
    Clear();
}

bool CComEnvRmtCtrl::operator==(const CComEnvRmtCtrl& other) const
{
    return m_aRmtIn == other.m_aRmtIn && m_aRmtOut == other.m_aRmtOut;
}

void CComEnvRmtCtrl::Clear()
{
    for (CComEnvRmtSignal& sig : m_aRmtIn) {
        sig.Clear();
        sig.SetRmtIn(true);
    }
    for (CComEnvRmtSignal& sig : m_aRmtOut)
        sig.Clear();
}

const CComEnvRmtSignal& CComEnvRmtCtrl::GetRmtInByIndex(size_t uipIndex) const
{
    return m_aRmtIn.at(uipIndex);
}

const CComEnvRmtSignal& CComEnvRmtCtrl::GetRmtOutByIndex(size_t uipIndex) const
{
    return m_aRmtOut.at(uipIndex);
}

void CComEnvRmtCtrl::SetRmtInByIndex(size_t uipIndex, const CComEnvRmtSignal& sig)
{
    if (uipIndex < sm_uipRmtInNum)
        m_aRmtIn[uipIndex] = sig;
}

void CComEnvRmtCtrl::SetRmtOutByIndex(size_t uipIndex, const CComEnvRmtSignal& sig)
{
    if (uipIndex < sm_uipRmtOutNum)
        m_aRmtOut[uipIndex] = sig;
}

bool CComEnvRmtCtrl::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(priv::kFormVersion))
            return false;
        for (CComEnvRmtSignal& sig : m_aRmtIn)
            if (!sig.Serialize(pSerial))
                return false;
        for (CComEnvRmtSignal& sig : m_aRmtOut)
            if (!sig.Serialize(pSerial))
                return false;
        return true;
    }
    Clear();
    const auto fail = [this] {
        Clear();
        return false;
    };
    uint32_t ui32Version = 0;
    if (!pSerial->Read(&ui32Version))
        return fail();
    // Each place takes the contact as read, its `RmtIn` flag included.
    for (CComEnvRmtSignal& sig : m_aRmtIn) {
        CComEnvRmtSignal read;
        if (!read.Serialize(pSerial))
            return fail();
        sig = read;
    }
    for (CComEnvRmtSignal& sig : m_aRmtOut) {
        CComEnvRmtSignal read;
        if (!read.Serialize(pSerial))
            return fail();
        sig = read;
    }
    return true;
}
