#include "j5_net_udp_client/j5_net_udp_client_elm.h"

using namespace j5_plus::j5_net_udp_client;

CJ5NetUdpClientDeviceInfoElm::~CJ5NetUdpClientDeviceInfoElm() = default;

CJ5NetUdpClientDeviceExInfoElm::~CJ5NetUdpClientDeviceExInfoElm() = default;
