#include "j5_net_tcp_server/j5_net_tcp_server.h"

#include "common/log_line.h"
#include "common/scaled_clock.h"
#include "common/serial_data.h"
#include "j5_net/j5_net_header_tcp.h"
#include "j5_net_tcp_server/j5_net_tcp_server_base.h"
#include "j5_net_tcp_server/j5_net_tcp_server_random.h"
#include "j5_net_tcp_server/j5_net_tcp_server_scheduler.h"
#include "j5_net_tcp_server/j5_net_tcp_server_system.h"
#include "test_record/test_record_test_info.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <system_error>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace j5_plus::j5_net_tcp_server;
using namespace j5_plus::j5_net;
using j5_plus::common::CSerialData;
using j5_plus::common::ScaledClock;
namespace te = j5_plus::common::thread_event;

namespace {

// A request payload is received in pieces of at most this size, so that its buffer grows only
// as bytes arrive and never to what a header merely announces.
constexpr uint64_t kReceiveChunk = 256u << 10;
// The accept thread looks at its stop event between two waits of this length.
constexpr std::chrono::milliseconds kAcceptWaitStep{20};
// How long a new connection may wait for the receive thread of a closed connection to end.
constexpr std::chrono::milliseconds kSlotGrace{1000};

std::string Hex(uint32_t ui32)
{
    char szText[16] = {};
    std::snprintf(szText, sizeof(szText), "0x%X", ui32);
    return szText;
}

// The per-type server objects, one per application type for the life of the process.
struct TYPE_SERVERS {
    std::mutex mtx;
    std::array<std::unique_ptr<CJ5NetTcpServerBase>, 16> apServer;
};

TYPE_SERVERS& TypeServers()
{
    static TYPE_SERVERS servers;
    return servers;
}

size_t TypeIndex(CTRL_APP_TYPE eType)
{
    return (eType >> 16) & 0x0F;
}

template <typename Server>
std::unique_ptr<CJ5NetTcpServerBase> MakeTypeServer()
{
    return std::make_unique<Server>();
}

// The server objects this library builds itself, one row per type whose engine it links.
struct BUILT_IN_TYPE_SERVER {
    CTRL_APP_TYPE eType;
    std::unique_ptr<CJ5NetTcpServerBase> (*pfnCreate)();
};
constexpr BUILT_IN_TYPE_SERVER kBuiltInTypeServers[] = {
    {CTRL_APP_TYPE_RANDOM, &MakeTypeServer<CJ5NetTcpServerRandom>},
    {CTRL_APP_TYPE_SYSTEM, &MakeTypeServer<CJ5NetTcpServerSystem>},
    {CTRL_APP_TYPE_SCHEDULER, &MakeTypeServer<CJ5NetTcpServerScheduler>},
};

// A type a caller installed before the first server was constructed keeps that object.
std::unique_ptr<CJ5NetTcpServerBase> CreateBuiltInTypeServer(CTRL_APP_TYPE eType)
{
    for (const BUILT_IN_TYPE_SERVER& row : kBuiltInTypeServers)
        if (row.eType == eType)
            return row.pfnCreate();
    return nullptr;
}

// The deadline of a transfer of `ui64Bytes` that begins now: the port's time-out plus one
// second per `ui64MinRate` bytes; none without a rate.
std::optional<ScaledClock::time_point> TransferDeadline(int16_t i16TimeOutSec, uint64_t ui64Bytes,
                                                        uint64_t ui64MinRate)
{
    if (ui64MinRate == 0 || i16TimeOutSec < 0)
        return std::nullopt;
    const uint64_t ui64AllowSec = std::min<uint64_t>(ui64Bytes / ui64MinRate, 365ull * 24 * 3600);
    return ScaledClock::now() + std::chrono::seconds(i16TimeOutSec) +
           std::chrono::seconds(static_cast<int64_t>(ui64AllowSec));
}

enum class ACCEPT_WAIT { kReady, kStop, kTimeOut, kFailed };

// Waits up to `total` for a connection or the stop event.
ACCEPT_WAIT WaitAccept(int iListen, void* hStop, std::chrono::milliseconds total, int* piErrNo)
{
    const ScaledClock::time_point tpEnd = ScaledClock::now() + total;
    for (;;) {
        pollfd pfd{iListen, POLLIN, 0};
        const int iReady = ::poll(&pfd, 1, j5_plus::common::RealTimeoutMs(kAcceptWaitStep));
        if (iReady < 0 && errno != EINTR) {
            *piErrNo = errno;
            return ACCEPT_WAIT::kFailed;
        }
        const te::WAIT_RETURN_CODE eStop = te::WaitForEvent(hStop, 0);
        if (eStop == te::WAIT_RETURN_SIGNALED)
            return ACCEPT_WAIT::kStop;
        if (eStop == te::WAIT_RETURN_ERROR) {
            *piErrNo = 0;
            return ACCEPT_WAIT::kFailed;
        }
        if (iReady > 0) {
            if ((pfd.revents & (POLLERR | POLLNVAL)) != 0) {
                *piErrNo = 0;
                return ACCEPT_WAIT::kFailed;
            }
            return ACCEPT_WAIT::kReady;
        }
        if (ScaledClock::now() >= tpEnd)
            return ACCEPT_WAIT::kTimeOut;
    }
}

}  // namespace

static_assert(CJ5NetTcpServerSetting::sm_i16DefaultReceiveTimeOutSecCtrl ==
              j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_i16ReceiveTimeOutSecCtrl);
static_assert(CJ5NetTcpServerSetting::sm_i16DefaultReceiveTimeOutSecStat ==
              j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_i16ReceiveTimeOutSecStat);

std::mutex j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_mtxLockState;
std::atomic<CTRL_APP_TYPE> j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_eCtrlAppType{CTRL_APP_TYPE_NONE};
std::atomic<CTRL_APP_TYPE> j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_eRecvAppType{CTRL_APP_TYPE_NONE};
uint32_t j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_ui32RecvCount = 0;
std::atomic<bool> j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_bIsTarvApp{false};
std::atomic<uint32_t> j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_ui32OwnerPeer{0};
std::atomic<uint64_t> j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_ui64OwnerConnection{0};
std::atomic<uint64_t> j5_plus::j5_net_tcp_server::CJ5NetTcpServer::sm_ui64LastConnection{0};

j5_plus::j5_net_tcp_server::CJ5NetTcpServer::CJ5NetTcpServer()
    : m_setting(CJ5NetTcpServerSetting::FromEnvironment())
{
    m_ctrl.eKind = CONNECTION_TYPE_CTRL;
    m_stat.eKind = CONNECTION_TYPE_STAT;

    // The library's own type servers come in here, explicitly, and not from static
    // initialisers: their engines may not be constructed yet while libraries load.
    static std::once_flag onceBuiltIn;
    std::call_once(onceBuiltIn, [] {
        for (uint32_t ui32Tt = 0x02; ui32Tt <= 0x0F; ++ui32Tt) {
            const CTRL_APP_TYPE eType = GetAppType(ui32Tt << 16);
            if (eType == CTRL_APP_TYPE_NONE || LclGetTcpServer(eType) != nullptr)
                continue;
            if (std::unique_ptr<CJ5NetTcpServerBase> pServer = CreateBuiltInTypeServer(eType))
                (void)InstallTypeServer(eType, std::move(pServer));
        }
    });
}

j5_plus::j5_net_tcp_server::CJ5NetTcpServer::~CJ5NetTcpServer()
{
    (void)AcceptStopCtrl();
    (void)AcceptStopStat();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::AcceptStartCtrl(uint16_t ui16Port)
{
    return LclAcceptStart(m_ctrl, ui16Port, J5_NET_TCP_PORT_CTRL);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::AcceptStartStat(uint16_t ui16Port)
{
    return LclAcceptStart(m_stat, ui16Port, J5_NET_TCP_PORT_STAT);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::AcceptStopCtrl()
{
    LclAcceptStop(m_ctrl);
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::AcceptStopStat()
{
    LclAcceptStop(m_stat);
    return true;
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::SetEmulationMode(bool bEmulation)
{
    TYPE_SERVERS& servers = TypeServers();
    std::lock_guard lock(servers.mtx);
    for (size_t i = 0; i < servers.apServer.size(); ++i)
        if (servers.apServer[i] && i != TypeIndex(CTRL_APP_TYPE_SYSTEM))
            servers.apServer[i]->SetEmulationMode(bEmulation);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::IsControl() const
{
    return sm_eCtrlAppType.load() != CTRL_APP_TYPE_NONE;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::IsStart()
{
    CJ5NetTcpServerBase* pServer = LclGetTcpServer(sm_eCtrlAppType.load());
    return pServer != nullptr && pServer->IsExcStart();
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::InterruptTest()
{
    if (CJ5NetTcpServerBase* pServer = LclGetTcpServer(sm_eCtrlAppType.load()))
        (void)pServer->DaemonErrStop();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::InterruptTestEnd()
{
    const CTRL_APP_TYPE eType = sm_eCtrlAppType.load();
    CJ5NetTcpServerBase* pServer = LclGetTcpServer(eType);
    if (pServer == nullptr)
        return false;
    (void)pServer->InterruptTestEnd();
    // Control goes back once the engine no longer holds the test, whatever its end reported.
    if (pServer->IsTestActive())
        return false;
    std::lock_guard lock(sm_mtxLockState);
    if (sm_eCtrlAppType.load() == eType) {
        sm_eCtrlAppType = CTRL_APP_TYPE_NONE;
        sm_bIsTarvApp = false;
        sm_ui32OwnerPeer = 0;
        sm_ui64OwnerConnection = 0;
    }
    return true;
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::SetServerSetting(const CJ5NetTcpServerSetting& setting)
{
    m_setting = setting;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::InstallTypeServer(
    CTRL_APP_TYPE eType, std::unique_ptr<CJ5NetTcpServerBase> pServer)
{
    if (!pServer || eType == CTRL_APP_TYPE_NONE || GetAppType(eType) != eType)
        return false;
    CJ5NetTcpServerBase* pTaken = nullptr;
    {
        TYPE_SERVERS& servers = TypeServers();
        std::lock_guard lock(servers.mtx);
        std::unique_ptr<CJ5NetTcpServerBase>& pSlot = servers.apServer[TypeIndex(eType)];
        if (pSlot)
            return false;
        pSlot = std::move(pServer);
        pTaken = pSlot.get();
    }
    if (!pTaken->RegisterNotifyCallback())
        J5_LOG_ERROR("RegisterNotifyCallback error! CTRL_APP_TYPE = " + Hex(eType));
    return true;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclAcceptStart(PORT_STATE& port, uint16_t ui16Port,
                                                                 uint16_t ui16DefaultPort)
{
    if (port.bStarted)
        return true;
    port.setting = m_setting;
    const bool bCtrl = port.eKind == CONNECTION_TYPE_CTRL;
    const int16_t i16TimeOut =
        bCtrl ? port.setting.m_i16ReceiveTimeOutSecCtrl : port.setting.m_i16ReceiveTimeOutSecStat;
    port.i16TimeOutSec =
        i16TimeOut > 0 ? i16TimeOut : (bCtrl ? sm_i16ReceiveTimeOutSecCtrl : sm_i16ReceiveTimeOutSecStat);
    int iErrNo = 0;
    const int iListen = LclListen(port.setting.m_ui32ListenAddress,
                                  ui16Port != 0 ? ui16Port : ui16DefaultPort, sm_iListenBacklog, &iErrNo);
    if (iListen < 0) {
        J5_LOG_ERROR("Listen error! ErrorNo = " + std::to_string(iErrNo));
        return false;
    }
    j5_net::CJ5NetSocket listen(iListen);
    port.hStop.reset(te::CreateEventW(true, false));
    if (!port.hStop) {
        if (port.eKind == CONNECTION_TYPE_CTRL)
            J5_LOG_ERROR("CreateEvent error! ErrorNo = " + std::to_string(errno));
        return false;
    }
    port.listen = std::move(listen);
    try {
        port.thAccept = std::thread(&CJ5NetTcpServer::LclAcceptThread, &port);
    } catch (const std::system_error& e) {
        J5_LOG_ERROR(std::string("[LclAcceptThread] ThreadStart error! ") + e.what());
        port.listen.Close();
        port.hStop.reset();
        return false;
    }
    port.bStarted = true;
    return true;
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclAcceptStop(PORT_STATE& port)
{
    if (!port.bStarted)
        return;
    port.bStarted = false;
    (void)te::SetEvent(port.hStop.get());
    if (port.thAccept.joinable())
        port.thAccept.join();
    // Receive threads left running by an accept thread that ended on an error.
    LclReceiveThreadEndWait(port);
    port.hStop.reset();
}

int j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclListen(uint32_t ui32Address, uint16_t ui16Port,
                                                           int iBacklog, int* piErrNo)
{
    const int iSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (iSocket < 0) {
        *piErrNo = errno;
        return -1;
    }
    const int iOn = 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(ui16Port);
    addr.sin_addr.s_addr = htonl(ui32Address);
    if (::setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof(iOn)) != 0 ||
        ::bind(iSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(iSocket, iBacklog) != 0) {
        *piErrNo = errno;
        ::close(iSocket);
        return -1;
    }
    return iSocket;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclDisconnect(int iSocket)
{
    return CJ5NetTcp::Close(iSocket);
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclAcceptThread(PORT_STATE* pPort)
{
    common::LogThreadStart("LclAcceptThread");
    PORT_STATE& port = *pPort;
    LclReceiveThreadStateClear(port);
    try {
        for (;;) {
            int iErrNo = 0;
            const ACCEPT_WAIT eWait = WaitAccept(port.listen.Get(), port.hStop.get(),
                                                 std::chrono::milliseconds(sm_ui32AcceptTimeOutMs), &iErrNo);
            if (eWait == ACCEPT_WAIT::kStop) {
                LclReceiveThreadEndWait(port);
                break;
            }
            if (eWait == ACCEPT_WAIT::kFailed) {
                J5_LOG_ERROR("[LclAcceptThread] ListenSocket waitfor error! ErrorNo = " +
                             std::to_string(iErrNo));
                break;
            }
            bool bOwnerLost = false;
            if (eWait == ACCEPT_WAIT::kTimeOut) {
                (void)LclReceiveThreadExitCheck(port, &bOwnerLost);
                if (bOwnerLost)
                    LclReceiveThreadErr(false);
                continue;
            }

            sockaddr_in peer{};
            socklen_t len = sizeof(peer);
            const int iSocket = ::accept4(port.listen.Get(), reinterpret_cast<sockaddr*>(&peer), &len,
                                          SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (iSocket < 0) {
                // A peer that gave up between its connect and the accept is no failure of the port.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED ||
                    errno == EPROTO)
                    continue;
                J5_LOG_ERROR("[LclAcceptThread] Accept error! ErrorNo = " + std::to_string(errno));
                break;
            }
            j5_net::CJ5NetSocket socket(iSocket);
            const uint32_t ui32Peer = ntohl(peer.sin_addr.s_addr);
            if (!port.setting.IsPeerAllowed(ui32Peer)) {
                J5_LOG_TRACE("[LclAcceptThread] Peer not allowed! Address = " +
                             CJ5NetTcpServerSetting::FormatAddress(ui32Peer));
                (void)LclDisconnect(socket.Release());
                continue;
            }
            int32_t i32Slot = LclReceiveThreadExitCheck(port, &bOwnerLost);
            // A client that closed a connection and opens the next at once finds its old slot
            // busy until that receive thread has seen the close: the new connection waits for
            // it. A third connection beside two live ones is still closed at once.
            if (i32Slot < 0 && LclIsSlotEnding(port)) {
                const ScaledClock::time_point tpGrace = ScaledClock::now() + kSlotGrace;
                while (i32Slot < 0 && !bOwnerLost && ScaledClock::now() < tpGrace) {
                    common::SleepFor(std::chrono::milliseconds(1));
                    i32Slot = LclReceiveThreadExitCheck(port, &bOwnerLost);
                }
            }
            if (bOwnerLost)
                LclReceiveThreadErr(false);
            if (i32Slot < 0) {
                J5_LOG_TRACE("[LclAcceptThread] Connection MAX!");
                (void)LclDisconnect(socket.Release());
                continue;
            }
            // Keep-alive finds a peer that vanished without closing; the system's shortest
            // periods (1 s) stand in for the 30 ms and 60 ms the protocol names.
            const int iOn = 1;
            (void)::setsockopt(socket.Get(), SOL_SOCKET, SO_KEEPALIVE, &iOn, sizeof(iOn));
            (void)::setsockopt(socket.Get(), IPPROTO_TCP, TCP_KEEPIDLE, &iOn, sizeof(iOn));
            (void)::setsockopt(socket.Get(), IPPROTO_TCP, TCP_KEEPINTVL, &iOn, sizeof(iOn));
            // An answer goes out as a header and then its payload; held back until the header's
            // acknowledgement, which the waiting client delays, the payload would add about 40 ms
            // to every exchange.
            (void)::setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof(iOn));
            if (!LclReceiveStart(port, static_cast<size_t>(i32Slot), std::move(socket), ui32Peer)) {
                J5_LOG_ERROR("[LclAcceptThread] ThreadStart error!");
                break;
            }
        }
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("[LclAcceptThread] ") + e.what());
    }
    port.listen.Close();
    common::LogThreadEnd("LclAcceptThread");
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclReceiveStart(PORT_STATE& port, size_t uiSlot,
                                                                  j5_net::CJ5NetSocket socket,
                                                                  uint32_t ui32Peer)
{
    if (uiSlot >= std::size(port.aSlots) || !socket.IsValid() || !port.hStop)
        return false;
    std::lock_guard lock(port.mtxSlots);
    THREAD_STATE_ELM_TAG& slot = port.aSlots[uiSlot];
    CONNECTION conn;
    conn.pPort = &port;
    conn.uiSlot = uiSlot;
    conn.ui32Peer = ui32Peer;
    conn.ui64Id = sm_ui64LastConnection.fetch_add(1) + 1;
    slot.iState = 1;
    slot.ui64Connection = conn.ui64Id;
    slot.iWatch = ::fcntl(socket.Get(), F_DUPFD_CLOEXEC, 0);
    try {
        slot.thread = std::thread(&CJ5NetTcpServer::LclReceiveThread, conn, std::move(socket));
    } catch (const std::system_error&) {
        LclSlotClear(slot);
        return false;
    }
    slot.bUse = true;
    return true;
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclReceiveThread(CONNECTION conn,
                                                                   j5_net::CJ5NetSocket socket)
{
    common::LogThreadStart("LclReceiveThread");
    const PORT_STATE& port = *conn.pPort;
    int32_t i32End = -1;
    try {
        CSerialData request;
        CSerialData response;
        for (;;) {
            request.Clear();
            response.Clear();
            CJ5NetHeaderTcp header;
            int iErrNo = 0;
            const COMMUNICATION_ERROR eReceive = LclReceive(socket.Get(), port, &header, &request, &iErrNo);
            if (eReceive == COMMUNICATION_ERROR_HEADER && header.CheckMagic())
                continue;  // a header that is no request is dropped unanswered
            if (eReceive == COMMUNICATION_ERROR_ABORT) {
                i32End = 0;
                break;
            }
            if (eReceive != COMMUNICATION_ERROR_NONE) {
                // A wrong magic ends up here too: the peer's framing is lost, and resynchronising
                // on its payload bytes could take data for a request.
                J5_LOG_ERROR("[LclReceiveThread] Receive error! COMMUNICATION_ERROR = " +
                             std::to_string(eReceive) + ", ErrorNo = " + std::to_string(iErrNo));
                break;
            }

            bool bResult = false;
            const J5_MSG_ERROR_CODE eError = LclServe(conn, header, request, bResult, response);
            COMMUNICATION_ERROR eSend = COMMUNICATION_ERROR_NONE;
            bool bErrorResponse = false;
            if (eError == J5_MSG_ERROR_NONE || eError == method_failed) {
                eSend = LclSendResponse(socket.Get(), port, header, eError, bResult, response, &iErrNo);
            } else {
                J5_LOG_TRACE("[LclReceiveThread] SendResponse Error! J5_MSG_ERROR_CODE = " +
                             std::to_string(eError));
                eSend = LclSendResponseError(socket.Get(), port, header, eError, &iErrNo);
                bErrorResponse = true;
            }
            if (eSend == COMMUNICATION_ERROR_NONE)
                continue;
            if (eSend == COMMUNICATION_ERROR_ABORT) {
                i32End = 0;
                break;
            }
            J5_LOG_ERROR(std::string(bErrorResponse
                                         ? "[LclReceiveThread] Send error! COMMUNICATION_ERROR = "
                                         : "[LclReceiveThread] SendRespons error! COMMUNICATION_ERROR = ") +
                         std::to_string(eSend) + ", ErrorNo = " + std::to_string(iErrNo));
            break;
        }
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("[LclReceiveThread] ") + e.what());
        i32End = -1;
    }
    (void)LclDisconnect(socket.Release());
    conn.pPort->aSlots[conn.uiSlot].iState.store(i32End);
    common::LogThreadEnd("LclReceiveThread");
}

int32_t j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclReceiveThreadExitCheck(PORT_STATE& port,
                                                                               bool* pbOwnerLost)
{
    *pbOwnerLost = false;
    std::lock_guard lock(port.mtxSlots);
    int32_t i32Free = -1;
    for (size_t i = 0; i < std::size(port.aSlots); ++i) {
        THREAD_STATE_ELM_TAG& slot = port.aSlots[i];
        if (slot.bUse && slot.iState.load() < 1) {
            slot.thread.join();
            if (port.eKind == CONNECTION_TYPE_CTRL && slot.iState.load() < 0) {
                uint64_t ui64Owner = slot.ui64Connection;
                *pbOwnerLost |= sm_ui64OwnerConnection.compare_exchange_strong(ui64Owner, 0);
            }
            LclSlotClear(slot);
        }
        if (!slot.bUse && i32Free < 0)
            i32Free = static_cast<int32_t>(i);
    }
    return i32Free;
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclReceiveThreadEndWait(PORT_STATE& port)
{
    std::lock_guard lock(port.mtxSlots);
    for (THREAD_STATE_ELM_TAG& slot : port.aSlots) {
        if (slot.bUse && slot.thread.joinable())
            slot.thread.join();
        LclSlotClear(slot);
    }
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclReceiveThreadStateClear(PORT_STATE& port)
{
    std::lock_guard lock(port.mtxSlots);
    for (THREAD_STATE_ELM_TAG& slot : port.aSlots)
        LclSlotClear(slot);
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclSlotClear(THREAD_STATE_ELM_TAG& slot)
{
    if (slot.iWatch >= 0)
        ::close(slot.iWatch);  // a plain close: a shutdown would end the connection itself
    slot.iWatch = -1;
    slot.bUse = false;
    slot.iState = 0;
    slot.ui64Connection = 0;
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclIsSlotEnding(PORT_STATE& port)
{
    std::lock_guard lock(port.mtxSlots);
    for (const THREAD_STATE_ELM_TAG& slot : port.aSlots) {
        if (!slot.bUse || slot.iWatch < 0)
            continue;
        pollfd pfd{slot.iWatch, static_cast<short>(POLLRDHUP), 0};
        if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
            return true;
    }
    return false;
}

void j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclReceiveThreadErr(bool bForced)
{
    CJ5NetTcpServerBase* pServer = LclGetTcpServer(sm_eCtrlAppType.load());
    if (pServer == nullptr || !(bForced || pServer->GetStopCommErr()))
        return;
    J5_LOG_TRACE("[LclAcceptThread] The connection that began the test was lost: ThreadErrStop()");
    (void)pServer->ThreadErrStop();
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclReceive(
    int iSocket, const PORT_STATE& port, CJ5NetHeaderTcp* pHeader, CSerialData* pRequest, int* piErrNo)
{
    if (pHeader == nullptr || pRequest == nullptr)
        return COMMUNICATION_ERROR_ARGUMENT;
    void* hStop = port.hStop.get();
    const int16_t i16TimeOut = port.i16TimeOutSec;
    const uint64_t ui64MinRate = port.setting.m_ui64MinRateBytesPerSec;

    // The first byte may keep the peer waiting for the whole idle time-out; from then on the
    // request must arrive whole within the time-out and its size allowance.
    CJ5NetHeaderTcp::Bytes raw{};
    COMMUNICATION_ERROR eResult = CJ5NetTcp::Receive(iSocket, 1, i16TimeOut, hStop, raw.data(), piErrNo);
    if (eResult != COMMUNICATION_ERROR_NONE)
        return eResult;
    CJ5NetTcp::TransferLimit limit;
    limit.deadline = TransferDeadline(i16TimeOut, CJ5NetHeaderTcp::sm_uiSize, ui64MinRate);
    eResult = CJ5NetTcp::Receive(iSocket, raw.size() - 1, i16TimeOut, hStop, raw.data() + 1, piErrNo, limit);
    if (eResult != COMMUNICATION_ERROR_NONE)
        return eResult;
    pHeader->FromBytes(raw);
    if (!pHeader->CheckMagic() || pHeader->GetMark() != J5_NET_MARK_REQUEST)
        return COMMUNICATION_ERROR_HEADER;

    pRequest->Clear();
    const uint64_t ui64Length = pHeader->GetPayloadLength();
    if (ui64Length == 0)
        return COMMUNICATION_ERROR_NONE;
    if (ui64Length > port.setting.m_ui64MaxPayload)
        return COMMUNICATION_ERROR_NO_BUFFER;
    limit.deadline = TransferDeadline(i16TimeOut, ui64Length, ui64MinRate);
    for (uint64_t ui64Left = ui64Length; ui64Left > 0;) {
        const uint64_t ui64Chunk = std::min(ui64Left, kReceiveChunk);
        uint8_t* pArea = pRequest->GetWritablePtr(ui64Chunk);
        if (pArea == nullptr)
            return COMMUNICATION_ERROR_NO_BUFFER;
        eResult = CJ5NetTcp::Receive(iSocket, ui64Chunk, i16TimeOut, hStop, pArea, piErrNo, limit);
        if (eResult != COMMUNICATION_ERROR_NONE)
            return eResult;
        (void)pRequest->CommitWriteSize(0);
        ui64Left -= ui64Chunk;
    }
    (void)pRequest->Finalize();
    return COMMUNICATION_ERROR_NONE;
}

J5_MSG_ERROR_CODE j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclAdmit(J5_MSG_TCP_CODE eCode,
                                                                        uint32_t ui32Version,
                                                                        CONNECTION_TYPE eKind)
{
    if (ui32Version != CJ5NetHeaderTcp::GetVersionNumber())
        return version_mismatch;
    if ((static_cast<uint32_t>(eCode) & static_cast<uint32_t>(eKind)) == 0)
        return msgcode_invalid;
    const CTRL_APP_TYPE eType = GetAppType(eCode);
    if (eType == CTRL_APP_TYPE_NONE)
        return J5_MSG_ERROR_NONE;
    const CTRL_APP_TYPE eRecv = sm_eRecvAppType.load();
    if (eRecv != CTRL_APP_TYPE_NONE && eRecv != eType)
        return reject_running;
    const CTRL_APP_TYPE eCtrl = sm_eCtrlAppType.load();
    if (eCtrl != CTRL_APP_TYPE_NONE && (IsTestBeginCode(eCode) || eType != eCtrl))
        return reject_running;
    // With nobody in control a test type may begin a test, and end one: a client that was
    // refused its test begin may still send the test end it was told to.
    if (eCtrl == CTRL_APP_TYPE_NONE && IsTestAppType(eType) && !IsTestBeginCode(eCode) &&
        !IsTestEndCode(eCode))
        return reject_running;
    return J5_MSG_ERROR_NONE;
}

J5_MSG_ERROR_CODE j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclServe(const CONNECTION& conn,
                                                                        const CJ5NetHeaderTcp& header,
                                                                        CSerialData& request, bool& bResult,
                                                                        CSerialData& response)
{
    const J5_MSG_TCP_CODE eCode = header.GetMsgCode();
    const CTRL_APP_TYPE eType = GetAppType(eCode);
    bResult = false;
    {
        std::lock_guard lock(sm_mtxLockState);
        const J5_MSG_ERROR_CODE eError = LclAdmit(eCode, header.GetVersion(), conn.pPort->eKind);
        if (eError != J5_MSG_ERROR_NONE)
            return eError;
        if (eType != CTRL_APP_TYPE_NONE) {
            sm_eRecvAppType = eType;
            ++sm_ui32RecvCount;
        }
    }

    bool bHandled = false;
    CJ5NetTcpServerBase* pServer = nullptr;
    try {
        if (eType == CTRL_APP_TYPE_NONE) {
            bool bFound = false;
            bHandled = LclNoneMethodCall(eCode, request, bFound, response);
            bResult = bFound;
        } else if ((pServer = LclGetTcpServer(eType)) != nullptr) {
            if (pServer->IsOwnerOnlyMethod(eCode) && conn.ui32Peer != sm_ui32OwnerPeer.load()) {
                J5_LOG_ERROR(
                    "[LclReceiveThread] Refused from a peer that did not begin the test! MsgCode = " +
                    Hex(eCode) + ", Peer = " + CJ5NetTcpServerSetting::FormatAddress(conn.ui32Peer));
                (void)response.Finalize();
                bHandled = true;
                bResult = false;
            } else {
                bHandled = pServer->HwMethodCallFrom(conn.ui32Peer, eCode, &request, &bResult, &response);
            }
        }
    } catch (const std::exception& e) {
        J5_LOG_ERROR(std::string("[LclReceiveThread] ") + e.what());
        bHandled = false;
    }

    // Control follows the engine: a test begin takes it only when the engine accepted, a test
    // end gives it back only once the engine no longer holds the test.
    const bool bBegin = bHandled && bResult && IsTestBeginCode(eCode);
    const bool bEnd = bHandled && pServer != nullptr && IsTestEndCode(eCode) && !pServer->IsTestActive();
    const bool bEnter = bHandled && eType != CTRL_APP_TYPE_NONE && (eCode & 0xFFFF) == 0x1007;
    std::lock_guard lock(sm_mtxLockState);
    if (bBegin) {
        sm_eCtrlAppType = eType;
        sm_bIsTarvApp = eCode == J5_NET_CODE_SHOCK_TEST_BEGIN_TARV;
        sm_ui32OwnerPeer = conn.ui32Peer;
        sm_ui64OwnerConnection = conn.pPort->eKind == CONNECTION_TYPE_CTRL ? conn.ui64Id : 0;
    } else if (bEnd && sm_eCtrlAppType.load() == eType) {
        sm_eCtrlAppType = CTRL_APP_TYPE_NONE;
        sm_bIsTarvApp = false;
        sm_ui32OwnerPeer = 0;
        sm_ui64OwnerConnection = 0;
    } else if (bEnter && sm_eCtrlAppType.load() == eType && conn.ui32Peer == sm_ui32OwnerPeer.load()) {
        // The client that began the test attached again: its new connection is the one watched.
        sm_ui64OwnerConnection = conn.ui64Id;
    }
    if (eType != CTRL_APP_TYPE_NONE && --sm_ui32RecvCount == 0)
        sm_eRecvAppType = CTRL_APP_TYPE_NONE;
    return bHandled ? J5_MSG_ERROR_NONE : method_failed;
}

COMMUNICATION_ERROR j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclSendResponse(
    int iSocket, const PORT_STATE& port, const CJ5NetHeaderTcp& request, J5_MSG_ERROR_CODE eError,
    bool bResult, const CSerialData& response, int* piErrNo)
{
    CJ5NetHeaderTcp header = request;
    const uint64_t ui64Size = eError == J5_MSG_ERROR_NONE ? response.GetDataSize() : 0;
    header.SetMark(J5_NET_MARK_RESPONSE);
    header.SetErrorCode(eError);
    header.SetResult(eError == J5_MSG_ERROR_NONE && bResult ? J5_MSG_RESULT_TRUE : J5_MSG_RESULT_FALSE);
    header.SetPayloadLength(ui64Size);
    // A peer that does not read its answer is closed like one that does not send.
    CJ5NetTcp::TransferLimit limit;
    limit.deadline = TransferDeadline(port.i16TimeOutSec, CJ5NetHeaderTcp::sm_uiSize + ui64Size,
                                      port.setting.m_ui64MinRateBytesPerSec);
    const CJ5NetHeaderTcp::Bytes raw = header.ToBytes();
    COMMUNICATION_ERROR eResult = CJ5NetTcp::Send(iSocket, raw.size(), port.i16TimeOutSec, port.hStop.get(),
                                                  raw.data(), piErrNo, limit);
    if (eResult != COMMUNICATION_ERROR_NONE || ui64Size == 0)
        return eResult;
    return CJ5NetTcp::Send(iSocket, ui64Size, port.i16TimeOutSec, port.hStop.get(), response.GetDataPtr(),
                           piErrNo, limit);
}

COMMUNICATION_ERROR
j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclSendResponseError(int iSocket, const PORT_STATE& port,
                                                                  const CJ5NetHeaderTcp& request,
                                                                  J5_MSG_ERROR_CODE eError, int* piErrNo)
{
    CJ5NetHeaderTcp header = request;
    header.SetMark(J5_NET_MARK_RESPONSE);
    header.SetErrorCode(eError);
    header.SetPayloadLength(0);
    CJ5NetTcp::TransferLimit limit;
    limit.deadline = TransferDeadline(port.i16TimeOutSec, CJ5NetHeaderTcp::sm_uiSize,
                                      port.setting.m_ui64MinRateBytesPerSec);
    const CJ5NetHeaderTcp::Bytes raw = header.ToBytes();
    return CJ5NetTcp::Send(iSocket, raw.size(), port.i16TimeOutSec, port.hStop.get(), raw.data(), piErrNo,
                           limit);
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclNoneMethodCall(J5_MSG_TCP_CODE eCode,
                                                                    CSerialData& request, bool& bFound,
                                                                    CSerialData& response)
{
    bool bHandled = false;
    bFound = true;
    switch (static_cast<uint32_t>(eCode)) {
    case J5_MSG_TCP_CODE_GET_CTRL_INFO: {
        const CTRL_APP_TYPE eCtrl = sm_eCtrlAppType.load();
        const uint32_t ui32Reported =
            (eCtrl == CTRL_APP_TYPE_SHOCK && sm_bIsTarvApp.load()) ? CTRL_APP_TYPE_SHOCK_TARV : eCtrl;
        std::string strTestFile;
        if (eCtrl != CTRL_APP_TYPE_NONE)
            (void)LclGetTestFile(&strTestFile);
        bHandled = response.Write(ui32Reported) && response.Write(strTestFile) &&
                   response.Write(uint16_t{0}) && response.Write(uint16_t{0});
        break;
    }
    case J5_MSG_TCP_CODE_SET_TEST_RECORD_TEST_INFO: {
        test_record::CTestRecordTestInfo info;
        bHandled = info.Serialize(&request) && CJ5NetTcpServerBase::SetTestRecordTestInfo(info);
        break;
    }
    case J5_MSG_TCP_CODE_GET_TEST_RECORD_TEST_INFO: {
        test_record::CTestRecordTestInfo info;
        bHandled = CJ5NetTcpServerBase::GetTestRecordTestInfo(&info) && info.Serialize(&response);
        break;
    }
    default:
        bFound = false;
        break;
    }
    (void)response.Finalize();
    return bHandled;
}

CJ5NetTcpServerBase* j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclGetTcpServer(CTRL_APP_TYPE eType)
{
    if (eType == CTRL_APP_TYPE_NONE || GetAppType(eType) != eType)
        return nullptr;
    TYPE_SERVERS& servers = TypeServers();
    std::lock_guard lock(servers.mtx);
    // Objects are never taken out again, so the pointer stays valid after the lock.
    return servers.apServer[TypeIndex(eType)].get();
}

bool j5_plus::j5_net_tcp_server::CJ5NetTcpServer::LclGetTestFile(std::string* pTestFile)
{
    CJ5NetTcpServerBase* pServer = LclGetTcpServer(sm_eCtrlAppType.load());
    return pServer != nullptr && pServer->GetTestFile(pTestFile);
}
