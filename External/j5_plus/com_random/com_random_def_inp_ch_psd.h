#pragma once

#include "com_random/com_random_def_psd.h"
#include "com_random/com_random_def_tol.h"

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::com_random {

// One input channel's part of a random-family definition: whether it is a limit channel, its
// optional reference and optional tolerance, and whether the engine scales its reference by the
// current test level. A part whose enable flag is clear does not count: assignment does not
// copy it, equality does not compare it and the wire form leaves it out. A plain value used
// by one thread at a time.
class CComRandomDefInpChPsd {
public:
    CComRandomDefInpChPsd() = default;
    // Copies both parts whatever their flags.
    CComRandomDefInpChPsd(const CComRandomDefInpChPsd&) = default;
    // The source's four flags become false and its parts empty.
    CComRandomDefInpChPsd(CComRandomDefInpChPsd&& src) noexcept;
    CComRandomDefInpChPsd& operator=(const CComRandomDefInpChPsd& src);
    CComRandomDefInpChPsd& operator=(CComRandomDefInpChPsd&& src) noexcept;
    virtual ~CComRandomDefInpChPsd();

    bool operator==(const CComRandomDefInpChPsd& other) const;
    bool operator!=(const CComRandomDefInpChPsd& other) const { return !(*this == other); }

    void Clear();

    bool GetLimit() const { return m_bLimit; }
    void SetLimit(bool b) { m_bLimit = b; }
    bool GetMultiplyLevel() const { return m_bMultiplyLevel; }
    void SetMultiplyLevel(bool b) { m_bMultiplyLevel = b; }
    bool GetDefPsdEnable() const { return m_bDefPsdEnable; }
    const CComRandomDefPsd& GetDefPsd() const { return m_defPsd; }
    // Enables the reference and copies it in.
    void SetDefPsd(const CComRandomDefPsd& psd);
    // Disables the reference and empties it.
    void ReleaseDefPsd();
    bool GetDefTolEnable() const { return m_bDefTolEnable; }
    const CComRandomDefTol& GetDefTol() const { return m_defTol; }
    void SetDefTol(const CComRandomDefTol& tol);
    void ReleaseDefTol();

    // Version 2, Limit, DefPsdEnable, the reference when enabled, DefTolEnable, the tolerance
    // when enabled, MultiplyLevel. A version-1 image has no MultiplyLevel, which then reads as
    // false. Reading clears first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    bool LclWrite(common::CSerialData& serial);
    bool LclRead(common::CSerialData& serial);

    bool m_bLimit = false;
    bool m_bDefPsdEnable = false;
    CComRandomDefPsd m_defPsd;
    bool m_bDefTolEnable = false;
    CComRandomDefTol m_defTol;
    bool m_bMultiplyLevel = false;
};

}  // namespace j5_plus::com_random
