#include "j5_net_tcp_server/j5_net_tcp_server.h"
#include "vibctl_daemon_lib/vib_ctrld_server.h"

namespace {

using j5_plus::j5_net_tcp_server::CJ5NetTcpServer;

class CVibCtrldTcpServer final : public j5_plus::vibctl_daemon_lib::CVibCtrldServer {
public:
    void SetEmulationMode(bool bEmulation) override { m_Server.SetEmulationMode(bEmulation); }
    bool AcceptStartCtrl(uint16_t ui16Port) override { return m_Server.AcceptStartCtrl(ui16Port); }
    bool AcceptStartStat(uint16_t ui16Port) override { return m_Server.AcceptStartStat(ui16Port); }
    bool AcceptStopCtrl() override { return m_Server.AcceptStopCtrl(); }
    bool AcceptStopStat() override { return m_Server.AcceptStopStat(); }
    bool IsControl() override { return m_Server.IsControl(); }
    bool IsStart() override { return m_Server.IsStart(); }
    void InterruptTest() override { m_Server.InterruptTest(); }
    bool InterruptTestEnd() override { return m_Server.InterruptTestEnd(); }

private:
    CJ5NetTcpServer m_Server;
};

}  // namespace

std::unique_ptr<j5_plus::vibctl_daemon_lib::CVibCtrldServer>
j5_plus::vibctl_daemon_lib::MakeVibCtrldTcpServer()
{
    return std::make_unique<CVibCtrldTcpServer>();
}
