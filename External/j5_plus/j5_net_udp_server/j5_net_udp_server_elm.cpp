#include "j5_net_udp_server/j5_net_udp_server_elm.h"

using namespace j5_plus::j5_net_udp_server;

CJ5NetUdpServerDeviceInfoElm::~CJ5NetUdpServerDeviceInfoElm() = default;

CJ5NetUdpServerDeviceExInfoElm::~CJ5NetUdpServerDeviceExInfoElm() = default;
