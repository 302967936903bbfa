#include "vib_ctrl_server/vib_ctrl_server_options.h"

#include <charconv>
#include <cstdint>

namespace {

bool ParsePort(const std::string& strText, uint16_t& ui16Port)
{
    uint32_t ui32 = 0;
    const char* pEnd = strText.data() + strText.size();
    const auto [p, ec] = std::from_chars(strText.data(), pEnd, ui32);
    if (strText.empty() || ec != std::errc() || p != pEnd || ui32 > 65535)
        return false;
    ui16Port = static_cast<uint16_t>(ui32);
    return true;
}

}  // namespace

bool j5_plus::vib_ctrl_server::ParseVibCtrlServerArgs(const std::vector<std::string>& args,
                                                      VibCtrlServerOptions& options, bool& bHelp,
                                                      std::string& strError)
{
    bHelp = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& strOption = args[i];
        if (strOption == "--help" || strOption == "-h") {
            bHelp = true;
            continue;
        }
        if (strOption == "--emulate") {
            options.bEmulation = true;
            continue;
        }
        if (strOption == "--with-gpio") {
            options.bWithGpio = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            strError = strOption.rfind("--", 0) == 0 && strOption.size() > 2 ? "missing value of " + strOption
                                                                             : "unknown option " + strOption;
            return false;
        }
        const std::string& strValue = args[++i];
        bool bOk = true;
        if (strOption == "--connection")
            options.strConnectionName = strValue;
        else if (strOption == "--interface")
            options.strInterfaceName = strValue;
        else if (strOption == "--identity-folder")
            options.strIdentityFolder = strValue;
        else if (strOption == "--control-port")
            bOk = ParsePort(strValue, options.ui16PortCtrl);
        else if (strOption == "--status-port")
            bOk = ParsePort(strValue, options.ui16PortStat);
        else if (strOption == "--udp-port")
            bOk = ParsePort(strValue, options.udp.ui16ListenPort);
        else if (strOption == "--udp-answer-port")
            bOk = ParsePort(strValue, options.udp.ui16AnswerPort);
        else if (strOption == "--udp-address")
            options.udp.strListenAddress = strValue;
        else if (strOption == "--udp-allow")
            options.udp.astrAllowedPeers.push_back(strValue);
        else {
            strError = "unknown option " + strOption;
            return false;
        }
        if (!bOk) {
            strError = "not a port number: " + strOption + " " + strValue;
            return false;
        }
    }
    return true;
}

const char* j5_plus::vib_ctrl_server::VibCtrlServerUsage()
{
    return "usage: OzmDevVCtrlAppVibCtrlServer [options]\n"
           "  --emulate               run the tests on the emulated board\n"
           "  --with-gpio             a controller unit: watch the power button and the fan\n"
           "  --control-port N        TCP control port (default 7760)\n"
           "  --status-port N         TCP status port (default 7761)\n"
           "  --udp-address ADDR      address of the device protocol (default 127.0.0.1;\n"
           "                          0.0.0.0 lets PCs on the network find the unit)\n"
           "  --udp-port N            port of the device protocol's requests (default 7760)\n"
           "  --udp-answer-port N     port its answers go to (default 7761)\n"
           "  --udp-allow ADDR        a PC whose set-up and shutdown requests are taken (repeatable)\n"
           "  --identity-folder DIR   folder of identification.json and firmware_version.json\n"
           "  --connection NAME       network connection that set-up requests change\n"
           "  --interface NAME        network interface of the unit\n"
           "The TCP server listens on 127.0.0.1 unless J5_NET_TCP_LISTEN_ADDRESS names another\n"
           "address; J5_NET_TCP_ALLOWED_PEERS lists the PCs it admits.\n";
}
