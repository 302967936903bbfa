#include "j5_hw/dev_access_1st2nd_record.h"

namespace {

void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutU64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

uint64_t GetU64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

uint64_t AddressOf(const int32_t* p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

void AppendUtf8(std::string& str, uint32_t cp)
{
    if (cp < 0x80) {
        str += static_cast<char>(cp);
    } else if (cp < 0x800) {
        str += static_cast<char>(0xC0 | (cp >> 6));
        str += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        str += static_cast<char>(0xE0 | (cp >> 12));
        str += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        str += static_cast<char>(0xF0 | (cp >> 18));
        str += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        str += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

using namespace j5_plus::j5_hw;
using namespace j5_plus::j5_hw::j5_hw_const_def;

dev_access_1st2nd_record::WordRecord j5_plus::j5_hw::dev_access_1st2nd_record::EncodeWord(uint32_t ui32Value)
{
    WordRecord rec{};
    PutU32(rec.data(), ui32Value);
    return rec;
}

uint32_t j5_plus::j5_hw::dev_access_1st2nd_record::DecodeWord(const WordRecord& rec)
{
    return GetU32(rec.data());
}

dev_access_1st2nd_record::DmaInfoRecord
j5_plus::j5_hw::dev_access_1st2nd_record::EncodeDmaInfo(const DMA_INFO& info)
{
    DmaInfoRecord rec{};
    PutU32(&rec[0], info.ui32FramePoints);
    PutU32(&rec[4], info.ui32FrameNum);
    rec[8] = info.bRepeat ? 1 : 0;
    PutU64(&rec[12], AddressOf(info.pi32OutBuf));
    PutU32(&rec[20], info.ui32OutBufLen);
    PutU32(&rec[24], info.ui32OutStartFrame);
    PutU32(&rec[28], info.ui32OutChNum);
    PutU64(&rec[32], AddressOf(info.pi32InpBuf));
    PutU32(&rec[40], info.ui32InpBufLen);
    PutU32(&rec[44], info.ui32InpStartFrame);
    PutU32(&rec[48], info.ui32InpChNum);
    return rec;
}

DEV_IRREG_STOP j5_plus::j5_hw::dev_access_1st2nd_record::DecodeStatusReason(const StatusRecord& rec)
{
    if (rec[12] != 0)
        return DEV_IRREG_STOP_DMA_OUT_UNDERRUN;
    if (rec[13] != 0)
        return DEV_IRREG_STOP_DMA_INP_OVERRUN;
    const uint32_t ui32Error = GetU32(&rec[0]);
    for (int32_t iBit = 1; iBit <= 16; ++iBit)
        if ((ui32Error >> iBit) & 1u)
            return static_cast<DEV_IRREG_STOP>(iBit);
    const uint32_t ui32Fault = GetU32(&rec[4]);
    static constexpr uint32_t aui32FaultBit[] = {0, 4, 8, 12};
    for (uint32_t i = 0; i < 4; ++i)
        if ((ui32Fault >> aui32FaultBit[i]) & 1u)
            return static_cast<DEV_IRREG_STOP>(DEV_IRREG_STOP_FAULT_BIT0 + static_cast<int32_t>(i));
    return DEV_IRREG_STOP_NONE;
}

bool j5_plus::j5_hw::dev_access_1st2nd_record::DecodeStatusDmaRunning(const StatusRecord& rec)
{
    return rec[15] != 0;
}

void j5_plus::j5_hw::dev_access_1st2nd_record::DecodeFrameCount(const FrameCountRecord& rec,
                                                                uint32_t* pui32Transferred,
                                                                uint32_t* pui32Reported)
{
    if (pui32Transferred != nullptr)
        *pui32Transferred = GetU32(&rec[0]);
    if (pui32Reported != nullptr)
        *pui32Reported = GetU32(&rec[4]);
}

bool j5_plus::j5_hw::dev_access_1st2nd_record::DecodeVersion(const VersionRecord& rec, std::string* pstrText,
                                                             uint32_t* pui32Number)
{
    // 18 units give at most 54 bytes of UTF-8, so the text always fits the 100-byte buffer of
    // the driver interface and is never cut.
    std::string strText;
    for (size_t i = 0; i < VERSION_TEXT_UNITS; ++i) {
        uint32_t cp = static_cast<uint32_t>(rec[2 * i] | (rec[2 * i + 1] << 8));
        if (cp == 0)
            break;
        if (cp >= 0xDC00 && cp < 0xE000)
            return false;  // a low surrogate without its high half
        if (cp >= 0xD800 && cp < 0xDC00) {
            if (i + 1 >= VERSION_TEXT_UNITS)
                return false;
            const uint32_t lo = static_cast<uint32_t>(rec[2 * i + 2] | (rec[2 * i + 3] << 8));
            if (lo < 0xDC00 || lo >= 0xE000)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            ++i;
        }
        AppendUtf8(strText, cp);
    }
    if (pstrText != nullptr)
        *pstrText = std::move(strText);
    if (pui32Number != nullptr)
        *pui32Number = GetU32(&rec[36]);
    return true;
}

void j5_plus::j5_hw::dev_access_1st2nd_record::DecodeMap(const MapRecord& rec, uint64_t* pui64InpAddr,
                                                         uint64_t* pui64OutAddr)
{
    if (pui64InpAddr != nullptr)
        *pui64InpAddr = GetU64(&rec[0]);
    if (pui64OutAddr != nullptr)
        *pui64OutAddr = GetU64(&rec[12]);
}

dev_access_1st2nd_record::UnmapRecord
j5_plus::j5_hw::dev_access_1st2nd_record::EncodeUnmap(uint64_t ui64InpAddr, uint64_t ui64OutAddr)
{
    UnmapRecord rec{};
    PutU64(&rec[0], ui64InpAddr);
    PutU64(&rec[8], ui64OutAddr);
    return rec;
}

bool j5_plus::j5_hw::dev_access_1st2nd_record::ConvFsampToDrvRate(com_def::comdefsystemconst::FSAMP eFsamp,
                                                                  uint32_t* pui32Rate)
{
    // FSAMP codes 4 (51200 Hz) to 11 (5120 Hz) and the driver's rate codes of those rates.
    static constexpr int32_t i32FirstCode = 4;
    static constexpr uint32_t aui32Rate[] = {0, 2, 3, 4, 7, 8, 10, 13};
    const int32_t i32Row = static_cast<int32_t>(eFsamp) - i32FirstCode;
    if (i32Row < 0 || i32Row >= static_cast<int32_t>(std::size(aui32Rate)))
        return false;
    if (pui32Rate != nullptr)
        *pui32Rate = aui32Rate[i32Row];
    return true;
}
