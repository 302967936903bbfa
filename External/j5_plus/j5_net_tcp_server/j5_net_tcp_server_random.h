#pragma once

#include "common/serial_data.h"
#include "j5_net_tcp_server/j5_net_tcp_server_frame.h"
#include "j5_net_tcp_server/j5_net_tcp_server_random_engine.h"
#include "random/random_data.h"
#include "random/random_def.h"
#include "random/random_ope_stat.h"
#include "random_hw/random_notify.h"

#include <cstdint>
#include <memory>

namespace j5_plus::j5_net_tcp_server {

// The message codes of the random type: 0x041xxx on the control connection, 0x042xxx on the
// status connection.
enum RANDOM_MSG_CODE : uint32_t {
    RANDOM_MSG_SET_EMULATION_MODE = 0x41002,
    RANDOM_MSG_GET_EMULATION_MODE = 0x41003,
    RANDOM_MSG_GET_NOTIFY_LIST_COUNT = 0x41004,
    RANDOM_MSG_GET_NOTIFY_LIST = 0x41005,
    RANDOM_MSG_TEST_BEGIN = 0x41006,
    RANDOM_MSG_TEST_ENTER = 0x41007,
    RANDOM_MSG_TEST_END = 0x41008,
    RANDOM_MSG_PREP_EXC = 0x41009,
    RANDOM_MSG_EXC_START = 0x4100A,
    RANDOM_MSG_EXC_STOP = 0x4100B,
    RANDOM_MSG_SET_PAUSE = 0x4100C,
    RANDOM_MSG_SET_LOOP_INHIB = 0x4100D,
    RANDOM_MSG_SET_LEVEL = 0x4100E,
    RANDOM_MSG_SET_LEVEL_INC = 0x4100F,
    RANDOM_MSG_SET_LEVEL_INC_BY_UNIT = 0x41010,
    RANDOM_MSG_SET_INITIAL_ELP = 0x41011,
    RANDOM_MSG_SET_SW_ENABLE = 0x41016,
    RANDOM_MSG_SET_SW_PAUSE = 0x41017,
    RANDOM_MSG_SET_SW_CANCEL = 0x41018,
    RANDOM_MSG_SET_SW_REVERSE = 0x41019,
    RANDOM_MSG_STOP_IEPE_STABLE_WAIT = 0x4101C,
    RANDOM_MSG_START_WRX_COMMUNICATION = 0x4101D,
    RANDOM_MSG_END_WRX_COMMUNICATION = 0x4101E,
    RANDOM_MSG_GET_DEF = 0x42001,
    RANDOM_MSG_GET_STATUS_HEAD = 0x42012,
    RANDOM_MSG_GET_STATUS_DATA = 0x42013,
    RANDOM_MSG_GET_OPE_DATA = 0x42014,
    RANDOM_MSG_GET_OPE_DATA_LAST_SWP_TURN = 0x42015,
    RANDOM_MSG_GET_RAND_CTRL_DATA = 0x4201A,
    RANDOM_MSG_GET_IEPE_STABLEVOLT_INFO = 0x4201B,
    RANDOM_MSG_GET_WRX_CTRL_STAT = 0x4201F,
};

// The server object of the random type (application type 0x04): the random method table on
// the per-type frame, in front of the random control engine.
//
// The connection server owns the one object of the process and takes it in explicitly, which
// registers `NotifyCallback` with the engine (never a static initialiser: the engine may not
// exist yet while libraries load). Its test begin request is the frame's head (module
// information, test file), the definition, the run-time status, measured data and control data
// each behind a presence bool, the ratio flag, then the frame's tail.
//
// Stored records: the definition and ratio flag under `sm_mtxLockDefType`, the run-time status
// under `sm_mtxLockOpeStat`, the status head under `sm_mtxLockOpeStatHead`, the measured data
// under `sm_mtxLockData`. Excitation start and the level command are honoured only from the
// peer that began the test.
class CJ5NetTcpServerRandom final : public CJ5NetTcpServerFrame {
public:
    // Over the process's random control engine.
    CJ5NetTcpServerRandom();
    // Over the given engine seam (a fake in tests), owned from here on.
    explicit CJ5NetTcpServerRandom(std::unique_ptr<CJ5NetTcpServerRandomEngine> pEngine);
    ~CJ5NetTcpServerRandom() override;

    // Under `sm_mtxLockOpeStatHead` the engine refreshes the stored status head; whether its
    // operation state is one of running excitation. False when the engine gives no head.
    bool IsExcStart() override;
    bool RegisterNotifyCallback() override;

    // The engine's notification into the list: codes 0 to 20; 1 carries a uint64, 2 and 3 a
    // double (refused without one), 4 an int32 (0 without one), the others nothing. Engine
    // threads; false, nothing queued, for a refused code.
    static bool NotifyCallback(random::NOTIFY eCode, void* pValue);

    static constexpr uint32_t sm_ui32NotifyMaxCode = 20;

protected:
    CJ5NetTcpServerEngine& LclEngine() override { return *m_pEngine; }
    bool LclTestBegin(CJ5NetTcpServerBegin& begin) override;
    bool LclWriteDef(common::CSerialData& response) override;
    void LclClearDef() override;
    bool LclWriteTestEnter(common::CSerialData& response) override;

private:
    void LclAddRandomMethods();

    std::unique_ptr<CJ5NetTcpServerRandomEngine> m_pEngine;
    random::CRandomDef m_RandomDef;                  // sm_mtxLockDefType
    bool m_bRandomRatio = false;                     // sm_mtxLockDefType
    random::CRandomOpeStat m_RandomOpeStat;          // sm_mtxLockOpeStat
    random::CRandomOpeStatHead m_RandomOpeStatHead;  // sm_mtxLockOpeStatHead
    random::CRandomData m_RandomData;                // sm_mtxLockData
};

}  // namespace j5_plus::j5_net_tcp_server
