#include "j5_hw/j5_hw_rmt_state.h"

#include "common/serial_data.h"

using j5_plus::common::CSerialData;
using j5_plus::j5_hw::CJ5HwRmtStateIn;
using j5_plus::j5_hw::CJ5HwRmtStateOut;

namespace {

constexpr uint32_t kFormVersion = 1;

// The signal codes of the defaults: 1 to `i32Last`, then the sixteen auxiliary codes.
template <typename Fn>
void ForEachDefaultCode(int32_t i32Last, Fn&& fn)
{
    for (int32_t i = 1; i <= i32Last; ++i)
        fn(i);
    for (int32_t i = 101; i <= 116; ++i)
        fn(i);
}

// Default state of an input code: the permission and readiness signals are on until a
// contact says otherwise.
CJ5HwRmtStateIn::STATE DefaultInState(int32_t i32Code)
{
    return i32Code == 1 || i32Code == 2 ? CJ5HwRmtStateIn::STATE_ACTIVE : CJ5HwRmtStateIn::STATE_INACTIVE;
}

// The map's image: version, count, then per entry the code and `fnWriteValue(value)`.
template <typename Map, typename WriteValue>
bool WriteMap(CSerialData& serial, const Map& map, WriteValue&& fnWriteValue)
{
    if (!serial.Write(kFormVersion) || !serial.Write(static_cast<uint64_t>(map.size())))
        return false;
    for (const auto& [eCode, value] : map)
        if (!serial.Write(static_cast<int32_t>(eCode)) || !fnWriteValue(value))
            return false;
    return true;
}

// Reads version and count, then the entries into an emptied map; the count is checked against
// the bytes left before anything is read, so a count from outside never drives the loop.
template <typename Map, typename ReadValue>
bool ReadMap(CSerialData& serial, Map& map, uint64_t ui64EntryBytes, ReadValue&& fnReadValue)
{
    uint32_t ui32Version = 0;
    uint64_t ui64Num = 0;
    if (!serial.Read(&ui32Version) || !serial.Read(&ui64Num))
        return false;
    if (ui64Num > serial.GetRemainSize() / ui64EntryBytes)
        return false;
    map.clear();
    for (uint64_t i = 0; i < ui64Num; ++i) {
        int32_t i32Code = 0;
        typename Map::mapped_type value{};
        if (!serial.Read(&i32Code) || !fnReadValue(value))
            return false;
        map.emplace(static_cast<typename Map::key_type>(i32Code), value);  // a repeat keeps the first
    }
    return true;
}

}  // namespace

CJ5HwRmtStateIn::CJ5HwRmtStateIn()
{
    LclCreateState();
}

void CJ5HwRmtStateIn::LclCreateState()
{
    m_mapState.clear();
    ForEachDefaultCode(14, [&](int32_t i) { m_mapState.emplace(static_cast<RMT_IN>(i), DefaultInState(i)); });
}

void CJ5HwRmtStateIn::ClearAll()
{
    for (auto& [eCode, eState] : m_mapState)
        eState = DefaultInState(eCode);
}

CJ5HwRmtStateIn::STATE CJ5HwRmtStateIn::GetState(RMT_IN eCode) const
{
    if (eCode == 0)
        return STATE_INACTIVE;
    return m_mapState.at(eCode);
}

bool CJ5HwRmtStateIn::IsActive(RMT_IN eCode) const
{
    const STATE eState = GetState(eCode);
    return eState == STATE_RISE || eState == STATE_ACTIVE;
}

bool CJ5HwRmtStateIn::IsRisen(RMT_IN eCode) const
{
    return GetState(eCode) == STATE_RISE;
}

bool CJ5HwRmtStateIn::IsFallen(RMT_IN eCode) const
{
    return GetState(eCode) == STATE_FALL;
}

bool CJ5HwRmtStateIn::SetState(RMT_IN eCode, STATE eState)
{
    if (eCode == 0)
        return false;
    m_mapState[eCode] = eState;
    return true;
}

bool CJ5HwRmtStateIn::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return WriteMap(*pSerial, m_mapState,
                        [&](STATE eState) { return pSerial->Write(static_cast<int32_t>(eState)); });
    ClearAll();
    const bool bRead = ReadMap(*pSerial, m_mapState, 8, [&](STATE& eState) {
        int32_t i32State = 0;
        if (!pSerial->Read(&i32State))
            return false;
        eState = static_cast<STATE>(i32State);
        return true;
    });
    if (!bRead)
        LclCreateState();
    return bRead;
}

CJ5HwRmtStateOut::CJ5HwRmtStateOut()
{
    LclCreateState();
}

void CJ5HwRmtStateOut::LclCreateState()
{
    m_mapState.clear();
    ForEachDefaultCode(15, [&](int32_t i) { m_mapState.emplace(static_cast<RMT_OUT>(i), false); });
}

void CJ5HwRmtStateOut::ClearAll()
{
    for (auto& entry : m_mapState)
        entry.second = false;
}

bool CJ5HwRmtStateOut::IsActive(RMT_OUT eCode) const
{
    if (eCode == 0)
        return false;
    return m_mapState.at(eCode);
}

bool CJ5HwRmtStateOut::SetState(RMT_OUT eCode, bool bActive)
{
    if (eCode == 0)
        return false;
    m_mapState[eCode] = bActive;
    return true;
}

bool CJ5HwRmtStateOut::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize())
        return WriteMap(*pSerial, m_mapState, [&](bool bActive) { return pSerial->Write(bActive); });
    ClearAll();
    const bool bRead =
        ReadMap(*pSerial, m_mapState, 5, [&](bool& bActive) { return pSerial->Read(&bActive); });
    if (!bRead)
        LclCreateState();
    return bRead;
}
