#include "common/serial_data.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>

// Values are copied in host order; the wire form is little-endian.
static_assert(std::endian::native == std::endian::little, "the wire form assumes a little-endian host");

namespace {

constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();

// Storage growth must report failure through the result instead of throwing, so heap
// storage is allocated without throwing; the caller owns it from the returned pointer on.
std::unique_ptr<uint8_t[]> AllocZeroed(uint64_t ui64Size)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[ui64Size]());
}

template <typename T>
bool WriteValue(j5_plus::common::CSerialData& buf, T val)
{
    return buf.Write(static_cast<const void*>(&val), sizeof(T));
}

}  // namespace

j5_plus::common::CSerialData::CSerialData(const CSerialData& src)
{
    LclCopyFrom(src);
}

j5_plus::common::CSerialData::CSerialData(CSerialData&& src) noexcept
{
    LclTakeFrom(src);
}

j5_plus::common::CSerialData& j5_plus::common::CSerialData::operator=(const CSerialData& src)
{
    if (this != &src) {
        Clear();
        LclCopyFrom(src);
    }
    return *this;
}

j5_plus::common::CSerialData& j5_plus::common::CSerialData::operator=(CSerialData&& src) noexcept
{
    if (this != &src) {
        Clear();
        LclTakeFrom(src);
    }
    return *this;
}

j5_plus::common::CSerialData::~CSerialData() = default;

bool j5_plus::common::CSerialData::operator==(const CSerialData& other) const
{
    if (this == &other)
        return true;
    if (m_bHeapUse != other.m_bHeapUse || m_ui64DataSize != other.m_ui64DataSize ||
        m_ui64ReadPos != other.m_ui64ReadPos || m_ui64Capacity != other.m_ui64Capacity ||
        m_bFinalize != other.m_bFinalize || m_ui64GrowMark != other.m_ui64GrowMark ||
        m_ui64GrowStep != other.m_ui64GrowStep || m_ui64ReservedSize != other.m_ui64ReservedSize)
        return false;
    const uint64_t ui64Bytes = m_bHeapUse ? m_ui64Capacity : sm_ui32StaticSize;
    return std::memcmp(LclStorage(), other.LclStorage(), ui64Bytes) == 0;
}

bool j5_plus::common::CSerialData::Write(bool bVal)
{
    const uint8_t ui8Val = bVal ? 1 : 0;
    return LclWriteBytes(&ui8Val, sm_ui64Int8Size);
}

bool j5_plus::common::CSerialData::Write(char cVal)
{
    return WriteValue(*this, cVal);
}

bool j5_plus::common::CSerialData::Write(signed char cVal)
{
    return WriteValue(*this, cVal);
}

bool j5_plus::common::CSerialData::Write(unsigned char ucVal)
{
    return WriteValue(*this, ucVal);
}

bool j5_plus::common::CSerialData::Write(short sVal)
{
    return WriteValue(*this, sVal);
}

bool j5_plus::common::CSerialData::Write(unsigned short usVal)
{
    return WriteValue(*this, usVal);
}

bool j5_plus::common::CSerialData::Write(int iVal)
{
    return WriteValue(*this, iVal);
}

bool j5_plus::common::CSerialData::Write(unsigned int uiVal)
{
    return WriteValue(*this, uiVal);
}

bool j5_plus::common::CSerialData::Write(int64_t i64Val)
{
    return WriteValue(*this, i64Val);
}

bool j5_plus::common::CSerialData::Write(uint64_t ui64Val)
{
    return WriteValue(*this, ui64Val);
}

bool j5_plus::common::CSerialData::Write(long long llVal)
{
    return WriteValue(*this, llVal);
}

bool j5_plus::common::CSerialData::Write(unsigned long long ullVal)
{
    return WriteValue(*this, ullVal);
}

bool j5_plus::common::CSerialData::Write(float fVal)
{
    return WriteValue(*this, fVal);
}

bool j5_plus::common::CSerialData::Write(double dVal)
{
    return WriteValue(*this, dVal);
}

bool j5_plus::common::CSerialData::Write(const std::string& str)
{
    const uint32_t ui32Count = static_cast<uint32_t>(str.size());
    // Grow once for count and bytes, so a failure leaves nothing half written.
    if (m_bFinalize || sm_ui64Int32Size + ui32Count > kMaxU64 - m_ui64DataSize ||
        !LclGrow(m_ui64DataSize + sm_ui64Int32Size + ui32Count))
        return false;
    if (!LclWriteBytes(&ui32Count, sm_ui64Int32Size))
        return false;
    return ui32Count == 0 || LclWriteBytes(str.data(), ui32Count);
}

bool j5_plus::common::CSerialData::Write(const void* pData, uint64_t ui64Size)
{
    if (pData == nullptr || ui64Size == 0)
        return false;
    return LclWriteBytes(pData, ui64Size);
}

bool j5_plus::common::CSerialData::Write(const CSerialData& other)
{
    if (other.m_ui64DataSize == 0)
        return false;
    return LclWriteBytes(other.LclStorage(), other.m_ui64DataSize);
}

bool j5_plus::common::CSerialData::Read(bool* pbVal)
{
    uint8_t ui8Val = 0;
    if (pbVal == nullptr || !LclReadFixed(&ui8Val, sm_ui64Int8Size, false))
        return false;
    *pbVal = ui8Val != 0;
    return true;
}

bool j5_plus::common::CSerialData::Read(char* pcVal)
{
    return LclReadFixed(pcVal, sm_ui64Int8Size, false);
}

bool j5_plus::common::CSerialData::Read(signed char* pcVal)
{
    return LclReadFixed(pcVal, sm_ui64Int8Size, false);
}

bool j5_plus::common::CSerialData::Read(unsigned char* pucVal)
{
    return LclReadFixed(pucVal, sm_ui64Int8Size, false);
}

bool j5_plus::common::CSerialData::Read(short* psVal)
{
    return LclReadFixed(psVal, sm_ui64Int16Size, true);
}

bool j5_plus::common::CSerialData::Read(unsigned short* pusVal)
{
    return LclReadFixed(pusVal, sm_ui64Int16Size, true);
}

bool j5_plus::common::CSerialData::Read(int* piVal)
{
    return LclReadFixed(piVal, sm_ui64Int32Size, true);
}

bool j5_plus::common::CSerialData::Read(unsigned int* puiVal)
{
    return LclReadFixed(puiVal, sm_ui64Int32Size, true);
}

bool j5_plus::common::CSerialData::Read(int64_t* pi64Val)
{
    return LclReadFixed(pi64Val, sm_ui64Int64Size, true);
}

bool j5_plus::common::CSerialData::Read(uint64_t* pui64Val)
{
    return LclReadFixed(pui64Val, sm_ui64Int64Size, true);
}

bool j5_plus::common::CSerialData::Read(long long* pllVal)
{
    return LclReadFixed(pllVal, sm_ui64Int64Size, true);
}

bool j5_plus::common::CSerialData::Read(unsigned long long* pullVal)
{
    return LclReadFixed(pullVal, sm_ui64Int64Size, true);
}

bool j5_plus::common::CSerialData::Read(float* pfVal)
{
    return LclReadFixed(pfVal, sm_ui64FloatSize, true);
}

bool j5_plus::common::CSerialData::Read(double* pdVal)
{
    return LclReadFixed(pdVal, sm_ui64DoubleSize, true);
}

bool j5_plus::common::CSerialData::Read(std::string* pStr)
{
    uint32_t ui32Count = 0;
    if (!LclReadFixed(&ui32Count, sm_ui64Int32Size, false))
        return false;
    if (ui32Count == 0)
        return true;
    if (GetRemainSize() < ui32Count)
        return false;
    const char* pBytes = reinterpret_cast<const char*>(LclStorage() + m_ui64ReadPos);
    if (pStr != nullptr)
        pStr->assign(pBytes, ui32Count);
    m_ui64ReadPos += ui32Count;
    return true;
}

bool j5_plus::common::CSerialData::Read(void* pData, uint64_t ui64Size)
{
    if (ui64Size == 0)
        return false;
    return LclReadFixed(pData, ui64Size, false);
}

bool j5_plus::common::CSerialData::Read(CSerialData* pOther)
{
    if (!m_bFinalize || pOther == nullptr || GetRemainSize() == 0 || pOther->m_bFinalize)
        return false;
    if (!pOther->LclWriteBytes(LclStorage() + m_ui64ReadPos, GetRemainSize()))
        return false;
    pOther->m_bFinalize = true;
    m_ui64ReadPos = m_ui64DataSize;
    return true;
}

const uint8_t* j5_plus::common::CSerialData::ReadPtr(uint64_t ui64Size)
{
    if (!m_bFinalize || ui64Size == 0 || GetRemainSize() < ui64Size)
        return nullptr;
    const uint8_t* p = LclStorage() + m_ui64ReadPos;
    m_ui64ReadPos += ui64Size;
    return p;
}

uint8_t* j5_plus::common::CSerialData::GetWritablePtr(uint64_t ui64Size)
{
    if (m_bFinalize || ui64Size == 0 || ui64Size > kMaxU64 - m_ui64DataSize)
        return nullptr;
    if (!LclGrow(m_ui64DataSize + ui64Size))
        return nullptr;
    m_ui64ReservedSize = ui64Size;
    return LclStorage() + m_ui64DataSize;
}

bool j5_plus::common::CSerialData::CommitWriteSize(uint64_t ui64Size)
{
    if (ui64Size > m_ui64ReservedSize)
        return false;
    m_ui64DataSize += ui64Size == 0 ? m_ui64ReservedSize : ui64Size;
    m_ui64ReservedSize = 0;
    return true;
}

bool j5_plus::common::CSerialData::Finalize()
{
    m_bFinalize = true;
    return true;
}

void j5_plus::common::CSerialData::Clear()
{
    m_pHeap.reset();
    std::memset(m_aui8Static, 0, sizeof(m_aui8Static));
    m_bHeapUse = false;
    m_ui64DataSize = 0;
    m_ui64ReadPos = 0;
    m_ui64Capacity = sm_ui32StaticSize;
    m_bFinalize = false;
    m_ui64GrowMark = sm_ui32StaticSize + 1;
    m_ui64GrowStep = sm_ui32StaticSize;
    m_ui64ReservedSize = 0;
}

bool j5_plus::common::CSerialData::SetCapacity(uint64_t ui64Capacity)
{
    if (m_bFinalize || ui64Capacity <= sm_ui32StaticSize)
        return false;
    Clear();
    // The growth mark is kept at capacity + 1 and must stay representable.
    if (ui64Capacity == kMaxU64)
        return false;
    std::unique_ptr<uint8_t[]> pHeap = AllocZeroed(ui64Capacity);
    if (!pHeap)
        return false;
    m_pHeap = std::move(pHeap);
    m_bHeapUse = true;
    m_ui64Capacity = ui64Capacity;
    m_ui64GrowMark = ui64Capacity + 1;
    m_ui64GrowStep = ui64Capacity;
    return true;
}

bool j5_plus::common::CSerialData::SaveFile(std::string strPath) const
{
    if (m_ui64DataSize == 0)
        return false;
    std::ofstream file(strPath, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!file.is_open())
        return false;
    file.write(reinterpret_cast<const char*>(LclStorage()), static_cast<std::streamsize>(m_ui64DataSize));
    file.flush();
    return !file.fail();
}

bool j5_plus::common::CSerialData::LoadFile(std::string strPath)
{
    std::ifstream file(strPath, std::ios::binary | std::ios::in);
    if (!file.is_open())
        return false;
    file.seekg(0, std::ios::end);
    const std::streamoff iEnd = file.tellg();
    file.seekg(0, std::ios::beg);
    Clear();
    if (iEnd <= 0 || file.fail())
        return false;
    const uint64_t ui64Size = static_cast<uint64_t>(iEnd);
    // A small file fits the inline storage, which `SetCapacity` does not hand out.
    if (ui64Size > sm_ui32StaticSize && !SetCapacity(ui64Size))
        return false;
    file.read(reinterpret_cast<char*>(LclStorage()), static_cast<std::streamsize>(ui64Size));
    if (file.fail() || static_cast<uint64_t>(file.gcount()) != ui64Size) {
        Clear();
        return false;
    }
    m_ui64DataSize = ui64Size;
    m_ui64ReadPos = 0;
    m_bFinalize = true;
    return true;
}

// Growth rule: each step is the larger of half the current capacity and the previous step,
// so a fresh buffer runs 64, 128, 192, 288, 432, 648, ... and a buffer sized by
// `SetCapacity(n)` first doubles. The step sequence is part of the buffer's state (compared by
// `operator==`), so it is kept exactly.
bool j5_plus::common::CSerialData::LclGrow(uint64_t ui64NeedSize)
{
    if (m_bFinalize || ui64NeedSize == 0)
        return false;
    if (ui64NeedSize <= m_ui64Capacity)
        return true;
    uint64_t ui64Mark = m_ui64GrowMark;
    uint64_t ui64Step = m_ui64GrowStep;
    uint64_t ui64Capacity = m_ui64Capacity;
    while (ui64Capacity < ui64NeedSize) {
        const uint64_t ui64Next = std::max((ui64Mark - 1) / 2, ui64Step);
        if (ui64Next > kMaxU64 - ui64Mark)
            return false;
        ui64Step = ui64Next;
        ui64Mark += ui64Next;
        ui64Capacity += ui64Next;
    }
    std::unique_ptr<uint8_t[]> pHeap = AllocZeroed(ui64Capacity);
    if (!pHeap)
        return false;
    // Inline content moves as its data bytes; heap content keeps the whole old storage, which
    // may hold bytes reserved by `GetWritablePtr`.
    std::memcpy(pHeap.get(), LclStorage(), m_bHeapUse ? m_ui64Capacity : m_ui64DataSize);
    m_pHeap = std::move(pHeap);
    m_bHeapUse = true;
    m_ui64Capacity = ui64Capacity;
    m_ui64GrowMark = ui64Mark;
    m_ui64GrowStep = ui64Step;
    return true;
}

bool j5_plus::common::CSerialData::LclWriteBytes(const void* pData, uint64_t ui64Size)
{
    if (m_bFinalize || ui64Size > kMaxU64 - m_ui64DataSize)
        return false;
    // The source may lie inside this buffer (appending a buffer to itself); growth moves the
    // storage, so keep its offset rather than the pointer.
    const uintptr_t uipSrc = reinterpret_cast<uintptr_t>(pData);
    const uintptr_t uipOwn = reinterpret_cast<uintptr_t>(LclStorage());
    const bool bInside = uipSrc >= uipOwn && uipSrc - uipOwn < m_ui64Capacity;
    const uint64_t ui64Offset = bInside ? uipSrc - uipOwn : 0;
    if (!LclGrow(m_ui64DataSize + ui64Size))
        return false;
    const uint8_t* pSrc = bInside ? LclStorage() + ui64Offset : static_cast<const uint8_t*>(pData);
    std::memmove(LclStorage() + m_ui64DataSize, pSrc, ui64Size);
    m_ui64DataSize += ui64Size;
    m_ui64ReservedSize = 0;
    return true;
}

bool j5_plus::common::CSerialData::LclReadFixed(void* pData, uint64_t ui64Size, bool bNullSkips)
{
    if (!m_bFinalize || (pData == nullptr && !bNullSkips) || GetRemainSize() < ui64Size)
        return false;
    if (pData != nullptr)
        std::memcpy(pData, LclStorage() + m_ui64ReadPos, ui64Size);
    m_ui64ReadPos += ui64Size;
    return true;
}

void j5_plus::common::CSerialData::LclCopyFrom(const CSerialData& src)
{
    if (src.m_bHeapUse) {
        std::unique_ptr<uint8_t[]> pHeap = AllocZeroed(src.m_ui64Capacity);
        if (!pHeap)
            return;
        std::memcpy(pHeap.get(), src.m_pHeap.get(), src.m_ui64Capacity);
        m_pHeap = std::move(pHeap);
    }
    std::memcpy(m_aui8Static, src.m_aui8Static, sizeof(m_aui8Static));
    m_bHeapUse = src.m_bHeapUse;
    m_ui64DataSize = src.m_ui64DataSize;
    m_ui64ReadPos = src.m_ui64ReadPos;
    m_ui64Capacity = src.m_ui64Capacity;
    m_bFinalize = src.m_bFinalize;
    m_ui64GrowMark = src.m_ui64GrowMark;
    m_ui64GrowStep = src.m_ui64GrowStep;
    m_ui64ReservedSize = src.m_ui64ReservedSize;
}

void j5_plus::common::CSerialData::LclTakeFrom(CSerialData& src) noexcept
{
    std::memcpy(m_aui8Static, src.m_aui8Static, sizeof(m_aui8Static));
    m_pHeap = std::move(src.m_pHeap);
    m_bHeapUse = src.m_bHeapUse;
    m_ui64DataSize = src.m_ui64DataSize;
    m_ui64ReadPos = src.m_ui64ReadPos;
    m_ui64Capacity = src.m_ui64Capacity;
    m_bFinalize = src.m_bFinalize;
    m_ui64GrowMark = src.m_ui64GrowMark;
    m_ui64GrowStep = src.m_ui64GrowStep;
    m_ui64ReservedSize = src.m_ui64ReservedSize;
    src.Clear();
}
