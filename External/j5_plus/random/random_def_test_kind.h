#pragma once

#include "com_random/comrandom_def_const.h"
#include "com_system/com_env_exc_sys.h"
#include "com_system/com_env_inp_info.h"
#include "com_system/com_env_rmt_ctrl.h"

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// Which variant of the random test runs, with the parts of the system environment that
// travel with it: the excitation system always, the input-channel environment and the
// remote-contact assignment when present. A plain value used by one thread at a time.
class CRandomDefTestKind {
public:
    using TEST_KIND = com_random::comrandom_def_const::TEST_KIND;

    CRandomDefTestKind() = default;
    CRandomDefTestKind(const CRandomDefTestKind&) = default;
    // The source is left cleared.
    CRandomDefTestKind(CRandomDefTestKind&& src) noexcept;
    // Absent parts of the source are not copied: the target's stay cleared.
    CRandomDefTestKind& operator=(const CRandomDefTestKind& src);
    CRandomDefTestKind& operator=(CRandomDefTestKind&& src) noexcept;
    virtual ~CRandomDefTestKind();

    // The kind, the excitation system, both flags, and each optional part only while present.
    bool operator==(const CRandomDefTestKind& other) const;
    bool operator!=(const CRandomDefTestKind& other) const { return !(*this == other); }

    void Clear();

    // 1 random, 2 sine-on-random, 3 random-on-random, 4 extended random-on-random; 0 cleared.
    TEST_KIND GetTestKind() const { return m_eTestKind; }
    void SetTestKind(TEST_KIND eKind) { m_eTestKind = eKind; }
    const com_system::CComEnvExcSys& GetEnvExcSys() const { return m_envExcSys; }
    void SetEnvExcSys(const com_system::CComEnvExcSys& sys) { m_envExcSys = sys; }
    bool GetUseInpInfo() const { return m_bUseInpInfo; }
    // Meaningful only while `GetUseInpInfo()`.
    const com_system::CComEnvInpInfo& GetEnvInpInfo() const { return m_envInpInfo; }
    void SetEnvInpInfo(const com_system::CComEnvInpInfo& inp);
    void ReleaseEnvInpInfo();
    bool GetUseRmtCtrl() const { return m_bUseRmtCtrl; }
    // Meaningful only while `GetUseRmtCtrl()`.
    const com_system::CComEnvRmtCtrl& GetEnvRmtCtrl() const { return m_envRmtCtrl; }
    void SetEnvRmtCtrl(const com_system::CComEnvRmtCtrl& rmt);
    void ReleaseEnvRmtCtrl();

    // Version 1, the kind (64-bit), the excitation system, then each optional part as its
    // presence byte and the part while present. Reading clears first and again on failure.
    // False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    TEST_KIND m_eTestKind = TEST_KIND(0);
    com_system::CComEnvExcSys m_envExcSys;
    bool m_bUseInpInfo = false;
    com_system::CComEnvInpInfo m_envInpInfo;
    bool m_bUseRmtCtrl = false;
    com_system::CComEnvRmtCtrl m_envRmtCtrl;
};

}  // namespace j5_plus::random
