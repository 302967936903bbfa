#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace j5_plus::common {

// The 64-bit aliases get overloads of their own below; they must not be `long long` too.
static_assert(!std::is_same_v<int64_t, long long> && !std::is_same_v<uint64_t, unsigned long long>,
              "int64_t and uint64_t are expected to be distinct from long long on this platform");

// The controller side's serialization buffer: the bytes of every TCP payload and of every
// record's `Serialize`. Values are appended in little-endian form with no tags, lengths or
// padding while the buffer is in writing mode; after `Finalize()` they are consumed in the
// same order from a read position. Content of up to 64 bytes stays in inline storage; larger
// content moves to heap storage that grows by the rule in `LclGrow()`.
//
// Every operation reports failure through its result (false or null) and throws nothing; a
// failed write or fixed-width read changes nothing. A buffer belongs to one thread at a time.
//
// Widths on the wire are fixed whatever the platform: `int` 4 bytes, `long long` and the
// 64-bit aliases (`int64_t`, `uint64_t`, `size_t`, which are `long` here) 8 bytes, `bool` and
// `char` 1 byte. A value of any other type must be cast to one of these first.
class CSerialData {
public:
    static const uint32_t sm_ui32StaticSize = 64;
    static const uint64_t sm_ui64Int8Size = 1;
    static const uint64_t sm_ui64Int16Size = 2;
    static const uint64_t sm_ui64Int32Size = 4;
    static const uint64_t sm_ui64Int64Size = 8;
    static const uint64_t sm_ui64FloatSize = 4;
    static const uint64_t sm_ui64DoubleSize = 8;

    CSerialData() = default;
    // Duplicates the whole state; heap storage is copied at the source's capacity. When that
    // allocation fails the copy is left cleared.
    CSerialData(const CSerialData& src);
    CSerialData(CSerialData&& src) noexcept;
    CSerialData& operator=(const CSerialData& src);
    CSerialData& operator=(CSerialData&& src) noexcept;
    ~CSerialData();

    // Equal only when the whole state (storage in use, sizes, read position, mode, growth
    // state, reserved size) and every storage byte up to the capacity agree.
    bool operator==(const CSerialData& other) const;
    bool operator!=(const CSerialData& other) const { return !(*this == other); }

    // Appending. Every write fails (changing nothing) in reading mode, on 64-bit overflow of
    // the data size, or when growing the storage fails.
    bool Write(bool bVal);
    bool Write(char cVal);
    bool Write(signed char cVal);
    bool Write(unsigned char ucVal);
    bool Write(short sVal);
    bool Write(unsigned short usVal);
    bool Write(int iVal);
    bool Write(unsigned int uiVal);
    bool Write(int64_t i64Val);
    bool Write(uint64_t ui64Val);
    bool Write(long long llVal);
    bool Write(unsigned long long ullVal);
    bool Write(float fVal);
    bool Write(double dVal);
    // A 32-bit byte count (the low 32 bits of the length), then the bytes.
    bool Write(const std::string& str);
    // The bytes alone, no length; fails for a null pointer or a size of 0.
    bool Write(const void* pData, uint64_t ui64Size);
    // The other buffer's content (bytes 0 to its data size), no length; fails when it is empty.
    bool Write(const CSerialData& other);
    // Any other type is refused at compile time: an enumeration, a pointer (as `bool`), a wide
    // character or a `long double` would otherwise convert silently to a width that the reader
    // does not expect. Cast to the wire type the record defines.
    template <typename T>
    bool Write(T val) = delete;

    // Consuming. Every read fails in writing mode. The 2-, 4- and 8-byte reads skip the value
    // when given a null pointer; the 1-byte reads refuse it. A failed read leaves the read
    // position unchanged, except that a string whose bytes are missing leaves its count taken.
    bool Read(bool* pbVal);  // any non-zero byte reads as true
    bool Read(char* pcVal);
    bool Read(signed char* pcVal);
    bool Read(unsigned char* pucVal);
    bool Read(short* psVal);
    bool Read(unsigned short* pusVal);
    bool Read(int* piVal);
    bool Read(unsigned int* puiVal);
    bool Read(int64_t* pi64Val);
    bool Read(uint64_t* pui64Val);
    bool Read(long long* pllVal);
    bool Read(unsigned long long* pullVal);
    bool Read(float* pfVal);
    bool Read(double* pdVal);
    // A count of 0 leaves the target as it was; a null target discards the bytes.
    bool Read(std::string* pStr);
    // Copies the next bytes; fails for a null pointer, a size of 0 or too few bytes.
    bool Read(void* pData, uint64_t ui64Size);
    // Moves every remaining byte into `pOther` (which must be in writing mode) and switches it
    // to reading mode without moving its read position.
    bool Read(CSerialData* pOther);
    // The next bytes in place, advancing past them; null (nothing changes) in writing mode,
    // for a size of 0 or when too few bytes remain. Valid until the buffer is cleared or
    // destroyed.
    const uint8_t* ReadPtr(uint64_t ui64Size);

    // Receiving without a copy: room for `ui64Size` more bytes, recorded as reserved; null in
    // reading mode, for size 0, on overflow or when growth fails.
    uint8_t* GetWritablePtr(uint64_t ui64Size);
    // Commits `ui64Size` reserved bytes (0: all of them); fails when more than reserved.
    bool CommitWriteSize(uint64_t ui64Size);

    // Switches to reading mode for good (only `Clear` or `SetCapacity` return to writing).
    bool Finalize();
    bool IsFinalize() const { return m_bFinalize; }
    // Back to the state of a fresh buffer; heap storage is freed.
    void Clear();

    const uint8_t* GetDataPtr() const { return LclStorage(); }
    uint64_t GetDataSize() const { return m_ui64DataSize; }
    uint64_t GetCapacity() const { return m_ui64Capacity; }
    uint64_t GetReadPos() const { return m_ui64ReadPos; }
    uint64_t GetRemainSize() const { return m_ui64DataSize - m_ui64ReadPos; }

    // Discards the content and allocates exactly `ui64Capacity` zeroed heap bytes; fails in
    // reading mode or for a capacity of 64 or less. A failed allocation leaves it cleared.
    bool SetCapacity(uint64_t ui64Capacity);

    // Writes the content bytes as the whole file (created or truncated); fails when empty.
    bool SaveFile(std::string strPath) const;
    // Reads a whole file as content and switches to reading mode at position 0. Files of up to
    // 64 bytes load into the inline storage; an empty or unreadable file fails and leaves the
    // buffer cleared.
    bool LoadFile(std::string strPath);

private:
    uint8_t* LclStorage() { return m_bHeapUse ? m_pHeap.get() : m_aui8Static; }
    const uint8_t* LclStorage() const { return m_bHeapUse ? m_pHeap.get() : m_aui8Static; }
    bool LclGrow(uint64_t ui64NeedSize);
    bool LclWriteBytes(const void* pData, uint64_t ui64Size);
    bool LclReadFixed(void* pData, uint64_t ui64Size, bool bNullSkips);
    void LclCopyFrom(const CSerialData& src);
    void LclTakeFrom(CSerialData& src) noexcept;

    uint8_t m_aui8Static[sm_ui32StaticSize] = {};
    std::unique_ptr<uint8_t[]> m_pHeap;
    bool m_bHeapUse = false;
    uint64_t m_ui64DataSize = 0;
    uint64_t m_ui64ReadPos = 0;
    uint64_t m_ui64Capacity = sm_ui32StaticSize;
    bool m_bFinalize = false;
    uint64_t m_ui64GrowMark = sm_ui32StaticSize + 1;
    uint64_t m_ui64GrowStep = sm_ui32StaticSize;
    uint64_t m_ui64ReservedSize = 0;
};

}  // namespace j5_plus::common
