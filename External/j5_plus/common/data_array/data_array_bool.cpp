#include "common/data_array/data_array_bool.h"

#include "common/data_array/data_array_serial_private.h"
#include "common/log_line.h"

#include <algorithm>

j5_plus::common::CDataArrayBool::CDataArrayBool(uint64_t ui64Num, const bool* pVal, bool bTrim)
{
    SetSize(ui64Num, pVal, bTrim);
}

j5_plus::common::CDataArrayBool::CDataArrayBool(uint64_t ui64Num, bool bVal, bool bTrim)
{
    SetSize(ui64Num, bVal, bTrim);
}

bool j5_plus::common::CDataArrayBool::operator==(const CDataArrayBool& other) const
{
    return this == &other ||
           static_cast<const std::deque<bool>&>(*this) == static_cast<const std::deque<bool>&>(other);
}

bool j5_plus::common::CDataArrayBool::SetSize(uint64_t ui64Num, const bool* pVal, bool bTrim)
{
    SetSize(ui64Num, false, bTrim);
    if (pVal != nullptr)
        std::copy(pVal, pVal + ui64Num, begin());
    return true;
}

bool j5_plus::common::CDataArrayBool::SetSize(uint64_t ui64Num, bool bVal, bool bTrim)
{
    assign(ui64Num, bVal);
    if (bTrim)
        shrink_to_fit();
    return true;
}

void j5_plus::common::CDataArrayBool::SetData(bool bVal)
{
    std::fill(begin(), end(), bVal);
}

bool j5_plus::common::CDataArrayBool::Copy(const CDataArrayBool& src, uint64_t ui64SrcOffset,
                                           uint64_t ui64DstOffset, uint64_t ui64Count)
{
    // Compared without adding, so that no offset can wrap past the end.
    if (ui64Count > src.size() || ui64SrcOffset > src.size() - ui64Count) {
        J5_LOG_ERROR("SRCの要素数不足");
        return false;
    }
    if (ui64Count > size() || ui64DstOffset > size() - ui64Count) {
        J5_LOG_ERROR("DSTの要素数不足");
        return false;
    }
    const auto itSrc = src.begin() + static_cast<difference_type>(ui64SrcOffset);
    const auto itDst = begin() + static_cast<difference_type>(ui64DstOffset);
    // The ranges may overlap when copying within one array.
    if (this == &src && ui64DstOffset > ui64SrcOffset)
        std::copy_backward(itSrc, itSrc + static_cast<difference_type>(ui64Count),
                           itDst + static_cast<difference_type>(ui64Count));
    else
        std::copy(itSrc, itSrc + static_cast<difference_type>(ui64Count), itDst);
    return true;
}

void j5_plus::common::CDataArrayBool::Free()
{
    clear();
    shrink_to_fit();
}

bool j5_plus::common::CDataArrayBool::Serialize(CSerialData* pSerial)
{
    if (pSerial == nullptr)
        return false;
    if (!pSerial->IsFinalize()) {
        if (!pSerial->Write(data_array_private::kFormVersion) ||
            !pSerial->Write(static_cast<uint64_t>(size())))
            return false;
        for (const bool bVal : *this)
            if (!pSerial->Write(bVal))
                return false;
        return true;
    }
    Free();
    uint32_t ui32Version = 0;
    uint64_t ui64Count = 0;
    if (!pSerial->Read(&ui32Version) || !pSerial->Read(&ui64Count) ||
        !data_array_private::FitsRemaining(*pSerial, ui64Count, CSerialData::sm_ui64Int8Size))
        return false;
    resize(ui64Count);
    for (bool& bVal : *this) {
        if (!pSerial->Read(&bVal)) {
            Free();
            return false;
        }
    }
    return true;
}
