#pragma once

#include "common/named_shared_memory.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace j5_plus::j5_plusd_library {

// The daemons' shared page "j5_plus_daemon_key": 128 bytes, each a flag of 0 or 1.
// Byte 0: the control daemon's byte-0 value; 1: heartbeat (the control daemon sets it every
// 50 ms, the device daemon clears it every 100 ms); 2: a TCP client holds control;
// 3: operation stop (the device daemon asks the control daemon to interrupt the test);
// 4 to 127: reserved, 0.
inline constexpr const char* kDaemonPageKey = "j5_plus_daemon_key";
inline constexpr uint32_t kDaemonPageSize = 128;
inline constexpr uint32_t kDaemonPageByte0 = 0;
inline constexpr uint32_t kDaemonPageHeartbeat = 1;
inline constexpr uint32_t kDaemonPageControl = 2;
inline constexpr uint32_t kDaemonPageOpeStop = 3;

// The page as the device daemon holds it, and the copies of bytes 0 to 3 taken by the last
// read.
class CSharedMemoryData {
public:
    CSharedMemoryData() = default;
    virtual ~CSharedMemoryData() = default;
    CSharedMemoryData(const CSharedMemoryData&) = delete;
    CSharedMemoryData& operator=(const CSharedMemoryData&) = delete;

    // Drops the page (a held page is closed) and clears the copies.
    void Clear() noexcept;

    std::unique_ptr<common::CNamedSharedMemory> m_pSection;  // the page's owner
    uint8_t* m_pPage = nullptr;
    bool m_bByte0 = false;
    bool m_bVibCtrldAlive = false;
    bool m_bVibCtrldControl = false;
    bool m_bOpeStop = false;
};

// The device daemon's side of the shared page: it creates and zeroes the page, refreshes its
// copies of bytes 0 to 3 and clears the heartbeat or sets the operation stop. The name is
// removed when the page is detached (the destructor).
//
// Called by the device daemon's worker thread and its network thread; one mutex guards the
// data and every access to the page (except the system calls of attach and detach). The
// control daemon writes the same page without a lock, one whole byte at a time.
class CSharedMemoryCtrl {
public:
    CSharedMemoryCtrl() = default;
    virtual ~CSharedMemoryCtrl();
    CSharedMemoryCtrl(const CSharedMemoryCtrl&) = delete;
    CSharedMemoryCtrl& operator=(const CSharedMemoryCtrl&) = delete;

    // Clears the data, then creates the page (taking over and zeroing one that exists).
    bool SharedMemoryInit();

    // Copies bytes 0 to 3 into the data; false without a page.
    bool SharedMemoryRead();

    // Write byte 1 or byte 3 as 1 or 0; false without a page.
    bool SetVibCtrldAlive(bool bAlive);
    bool SetOpeStop(bool bOpeStop);

    // The copies of byte 1 and byte 2 taken by the last read.
    bool IsVibCtrldAlive();
    bool IsVibCtrldControl();

private:
    bool LclSharedMemoryAttach();
    bool LclSharedMemoryDetach();
    bool LclWriteByte(uint32_t uiIndex, bool bValue);

    std::mutex m_mtx;  // guards `m_Data` and the page accesses made through it
    CSharedMemoryData m_Data;
};

}  // namespace j5_plus::j5_plusd_library
