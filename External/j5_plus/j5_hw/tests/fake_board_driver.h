#pragma once

// A board of the first or second generation behind a fake kernel driver, for tests of the
// device layer and of what is built on it: it records every driver request and every command
// word, keeps the module registers that the read commands read back, and answers commands the
// way the test wants.

#include "common/scaled_clock.h"
#include "common/thread_event.h"
#include "j5_hw/dev_access_1st2nd.h"
#include "j5_hw/dev_access_1st2nd_record.h"
#include "j5_hw/dev_io.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace j5_test {

// The test owns the board and keeps it alive longer than every `CDevIo` made on it.
class CFakeBoard {
public:
    // What the board answers to a command word; no value: it never answers.
    using Answer = std::function<std::optional<uint32_t>(uint32_t ui32Cmd)>;

    struct Request {
        uint32_t ui32Code = 0;
        std::vector<uint8_t> in;
    };

    static constexpr uint32_t kValid = 0x02000000u;

    // The port a `CDevIo` opens the board through.
    std::unique_ptr<j5_plus::j5_hw::CDevDriverPort> MakePort();
    // A `CDevIo` factory argument for this board.
    j5_plus::j5_hw::CDevIo::DriverPortFactory PortFactory()
    {
        return [this] { return MakePort(); };
    }

    // Set before the device layer probes the driver.
    void SetPresent(bool bPresent)
    {
        const std::lock_guard<std::mutex> lock(m_mtx);
        m_bPresent = bPresent;
    }
    void SetVersion(const std::string& strText, uint32_t ui32IfVer)
    {
        const std::lock_guard<std::mutex> lock(m_mtx);
        m_strVersion = strText;
        m_ui32IfVer = ui32IfVer;
    }
    // Replaces the register model; `DefaultAnswer` stays available to it.
    void SetAnswer(Answer fnAnswer)
    {
        const std::lock_guard<std::mutex> lock(m_mtx);
        m_fnAnswer = std::move(fnAnswer);
    }
    // A module register as its read command answers it: `ui32WriteTop` is the top byte that
    // writes it (0x44, 0x54, 0x58, 0x5C).
    void SetRegister(uint32_t ui32ModuleId, uint32_t ui32WriteTop, uint16_t ui16Value)
    {
        const std::lock_guard<std::mutex> lock(m_mtx);
        m_registers[Key(ui32ModuleId, ui32WriteTop)] = ui16Value;
    }

    // The register model: a read (0xC4, 0xD4, 0xD8, 0xDC) answers the register its write
    // (0x44, 0x54, 0x58, 0x5C) last stored, every other command is echoed; always with the
    // data-valid flag. Called with the board's lock held.
    uint32_t DefaultAnswer(uint32_t ui32Cmd)
    {
        const uint32_t ui32Top = ui32Cmd >> 24;
        const uint32_t ui32Module = (ui32Cmd >> 16) & 0xFFu;
        switch (ui32Top) {
        case 0xC4:
        case 0xD4:
        case 0xD8:
        case 0xDC:
            return (ui32Cmd & 0xFFFF0000u) | kValid | m_registers[Key(ui32Module, ui32Top & 0x7Fu)];
        case 0x44:
        case 0x54:
        case 0x58:
        case 0x5C:
            m_registers[Key(ui32Module, ui32Top)] = static_cast<uint16_t>(ui32Cmd & 0xFFFFu);
            return ui32Cmd | kValid;
        default:
            return ui32Cmd | kValid;
        }
    }

    std::vector<uint32_t> Commands()
    {
        const std::lock_guard<std::mutex> lock(m_mtx);
        return m_commands;
    }
    std::vector<Request> Requests()
    {
        const std::lock_guard<std::mutex> lock(m_mtx);
        return m_requests;
    }
    // The control codes of the requests so far, in order.
    std::vector<uint32_t> RequestCodes()
    {
        std::vector<uint32_t> codes;
        for (const Request& r : Requests())
            codes.push_back(r.ui32Code);
        return codes;
    }
    void ClearLog()
    {
        const std::lock_guard<std::mutex> lock(m_mtx);
        m_commands.clear();
        m_requests.clear();
    }

    // Raises one of the driver's seven events (`CDevAccess1st2nd::sm_apszEventName` order).
    void Signal(uint32_t ui32Index)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mtx);
            m_abSignal[ui32Index] = true;
        }
        m_cv.notify_all();
    }

private:
    friend class CFakeBoardPort;
    static constexpr intptr_t kDevice = 100;
    static constexpr intptr_t kFirstEvent = 1000;
    static constexpr uint32_t kEventCmdResp = 3;

    static uint32_t Key(uint32_t ui32ModuleId, uint32_t ui32WriteTop)
    {
        return (ui32ModuleId << 8) | ui32WriteTop;
    }

    std::mutex m_mtx;  // guards every member below
    std::condition_variable m_cv;
    bool m_bPresent = true;
    std::string m_strVersion = "1.2.30.4";
    uint32_t m_ui32IfVer = 258;
    Answer m_fnAnswer;
    std::map<uint32_t, uint16_t> m_registers;
    std::vector<uint32_t> m_commands;
    std::vector<Request> m_requests;
    std::optional<uint32_t> m_ui32Resp;
    std::array<bool, j5_plus::j5_hw::CDevAccess1st2nd::sm_ui32DriverEventNum> m_abSignal{};
};

class CFakeBoardPort final : public j5_plus::j5_hw::CDevDriverPort {
public:
    explicit CFakeBoardPort(CFakeBoard& board) : m_board(board) {}

    intptr_t OpenDevice(const char* /*pszPath*/, uint32_t* pui32Error) override
    {
        const std::lock_guard<std::mutex> lock(m_board.m_mtx);
        if (m_board.m_bPresent)
            return CFakeBoard::kDevice;
        *pui32Error = 2;  // the device path does not exist
        return sm_ipInvalidHandle;
    }
    bool CloseDevice(intptr_t /*hDevice*/, uint32_t* /*pui32Error*/) override { return true; }

    bool DeviceIoControl(intptr_t /*hDevice*/, uint32_t ui32Code, const void* pIn, uint32_t ui32InLen,
                         void* pOut, uint32_t ui32OutLen, uint32_t* /*pui32Error*/) override
    {
        namespace rec = j5_plus::j5_hw::dev_access_1st2nd_record;
        auto* const pO = static_cast<uint8_t*>(pOut);
        bool bSignal = false;
        {
            const std::lock_guard<std::mutex> lock(m_board.m_mtx);
            const auto* const pI = static_cast<const uint8_t*>(pIn);
            m_board.m_requests.push_back({ui32Code, std::vector<uint8_t>(pI, pI + ui32InLen)});
            switch (ui32Code) {
            case rec::IOCTL_GET_VERSION:
                // UTF-16LE text in 36 bytes, then the interface-board number.
                for (size_t i = 0;
                     i < m_board.m_strVersion.size() && 2 * i + 1 < 36 && 2 * i + 1 < ui32OutLen; ++i)
                    pO[2 * i] = static_cast<uint8_t>(m_board.m_strVersion[i]);
                for (uint32_t i = 0; i < 4 && 36 + i < ui32OutLen; ++i)
                    pO[36 + i] = static_cast<uint8_t>(m_board.m_ui32IfVer >> (8 * i));
                break;
            case rec::IOCTL_SET_SAMP_FREQ:
                if (ui32OutLen >= 1)
                    pO[0] = 1;  // rate accepted
                break;
            case rec::IOCTL_SEND_CMD: {
                uint32_t ui32Cmd = 0;
                for (uint32_t i = 0; i < 4 && i < ui32InLen; ++i)
                    ui32Cmd |= static_cast<uint32_t>(pI[i]) << (8 * i);
                m_board.m_commands.push_back(ui32Cmd);
                m_board.m_ui32Resp = m_board.m_fnAnswer
                                         ? m_board.m_fnAnswer(ui32Cmd)
                                         : std::optional<uint32_t>(m_board.DefaultAnswer(ui32Cmd));
                if (m_board.m_ui32Resp) {
                    m_board.m_abSignal[CFakeBoard::kEventCmdResp] = true;
                    bSignal = true;
                }
                break;
            }
            case rec::IOCTL_RECV_CMD: {
                const uint32_t ui32Resp = m_board.m_ui32Resp.value_or(0);
                for (uint32_t i = 0; i < 4 && i < ui32OutLen; ++i)
                    pO[i] = static_cast<uint8_t>(ui32Resp >> (8 * i));
                break;
            }
            default:
                break;
            }
        }
        if (bSignal)
            m_board.m_cv.notify_all();
        return true;
    }

    intptr_t OpenEvent(const char* pszName) override
    {
        const auto& names = j5_plus::j5_hw::CDevAccess1st2nd::sm_apszEventName;
        for (size_t i = 0; i < names.size(); ++i)
            if (std::string(pszName) == names[i])
                return CFakeBoard::kFirstEvent + static_cast<intptr_t>(i);
        return sm_ipInvalidHandle;
    }

    j5_plus::common::thread_event::WAIT_RETURN_CODE WaitEvent(intptr_t hEvent,
                                                              uint32_t ui32TimeOutMs) override
    {
        namespace te = j5_plus::common::thread_event;
        const intptr_t i = hEvent - CFakeBoard::kFirstEvent;
        if (i < 0 || i >= static_cast<intptr_t>(m_board.m_abSignal.size()))
            return te::WAIT_RETURN_ERROR;
        std::unique_lock<std::mutex> lock(m_board.m_mtx);
        bool& bSignal = m_board.m_abSignal[static_cast<size_t>(i)];
        if (!j5_plus::common::CondWaitFor(m_board.m_cv, lock, std::chrono::milliseconds(ui32TimeOutMs),
                                          [&] { return bSignal; }))
            return te::WAIT_RETURN_TIMEOUT;
        bSignal = false;
        return te::WAIT_RETURN_SIGNALED;
    }

    void CloseEvent(intptr_t /*hEvent*/) override {}

private:
    CFakeBoard& m_board;
};

inline std::unique_ptr<j5_plus::j5_hw::CDevDriverPort> CFakeBoard::MakePort()
{
    return std::make_unique<CFakeBoardPort>(*this);
}

}  // namespace j5_test
