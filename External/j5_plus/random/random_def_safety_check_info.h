#pragma once

#include "com_def/com_def_safety_check_info.h"

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

// The safety-check definition of the shared definitions in the random test's record form. The
// engine only carries it.
class CRandomDefSafetyCheckInfo {
public:
    CRandomDefSafetyCheckInfo() = default;
    CRandomDefSafetyCheckInfo(const CRandomDefSafetyCheckInfo&) = default;
    // Copies: the source keeps its content.
    CRandomDefSafetyCheckInfo(CRandomDefSafetyCheckInfo&& src);
    CRandomDefSafetyCheckInfo& operator=(const CRandomDefSafetyCheckInfo& src);
    CRandomDefSafetyCheckInfo& operator=(CRandomDefSafetyCheckInfo&& src) noexcept;
    ~CRandomDefSafetyCheckInfo();

    bool operator==(const CRandomDefSafetyCheckInfo& other) const { return m_info == other.m_info; }
    bool operator!=(const CRandomDefSafetyCheckInfo& other) const { return !(*this == other); }

    void Clear() { m_info.Clear(); }

    const com_def::CComDefSafetyCheckInfo& GetSafetyCheckInfo() const { return m_info; }
    void SetSafetyCheckInfo(const com_def::CComDefSafetyCheckInfo& info) { m_info = info; }

    // Version 1, then the wrapped record. Reading clears first and again on failure. False for
    // a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    com_def::CComDefSafetyCheckInfo m_info;
};

}  // namespace j5_plus::random
