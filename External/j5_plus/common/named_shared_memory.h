#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace j5_plus::common {

// A named block of memory that the controller's processes and threads share: POSIX shared
// memory ("/<name>" under /dev/shm), owner-only (mode 0600). The creator's object removes the
// name when it closes, so a name lives only while its creator runs; a process that opened the
// block keeps its mapping after that, but a later creator makes a new block under the name.
//
// The environment variable `J5_SHM_NAMESPACE`, when set to a plain name, puts every block of
// the process in its own name space ("/<namespace>.<name>"), so that controllers (and tests)
// on one machine never meet by accident.
//
// One thread owns an object; the bytes of the block may be read and written by any thread
// or process holding it, one whole byte at a time (see `LoadByte`, `StoreByte`).
class CNamedSharedMemory final {
public:
    CNamedSharedMemory() = default;
    ~CNamedSharedMemory();
    CNamedSharedMemory(const CNamedSharedMemory&) = delete;
    CNamedSharedMemory& operator=(const CNamedSharedMemory&) = delete;

    // Creates the block, or takes over one that exists under the name (grown to `nSize` when
    // it is smaller), maps `nSize` bytes read-write and sets them to 0. This object removes the
    // name when it closes. False (nothing held, errno set) when the name is not a plain name,
    // or the block cannot be made, sized or mapped.
    bool Create(std::string_view name, size_t nSize);

    // Maps `nSize` bytes of an existing block read-write. False (nothing held, errno set) when
    // no block has the name, it is smaller than `nSize`, or it cannot be mapped.
    bool Open(std::string_view name, size_t nSize);

    // Unmaps the block and closes it; the creator also removes the name, unless another
    // creator has replaced the block under it since. Idempotent.
    void Close() noexcept;

    bool IsOpen() const noexcept { return m_pView != nullptr; }
    uint8_t* Data() const noexcept { return m_pView; }
    size_t Size() const noexcept { return m_nSize; }

    // True while the name still refers to the block this object holds; false when the
    // block's creator has closed it (or a new creator has replaced it) or nothing is held.
    bool IsNameCurrent() const noexcept;

    // The POSIX name of a block: "/<name>", or "/<namespace>.<name>" under `J5_SHM_NAMESPACE`.
    // Empty when the name (or the namespace) is empty, longer than 200 characters or holds
    // anything but letters, digits, '_', '-' and '.' (or starts with '.').
    static std::string PosixName(std::string_view name);

    // One byte of a shared block, read or written whole, so the peers never see a torn value.
    static uint8_t LoadByte(const uint8_t* pByte) noexcept;
    static void StoreByte(uint8_t* pByte, uint8_t ui8Value) noexcept;

private:
    bool LclMap(int iFd, size_t nSize, bool bZero);

    std::string m_strPosixName;
    uint8_t* m_pView = nullptr;
    size_t m_nSize = 0;
    int m_iFd = -1;
    bool m_bCreator = false;
};

}  // namespace j5_plus::common
