#include "j5_net_udp_client/j5_net_udp_client_list.h"

using namespace j5_plus::j5_net_udp_client;

CJ5NetUdpClientDeviceInfoList::~CJ5NetUdpClientDeviceInfoList() = default;

CJ5NetUdpClientDeviceExInfoList::~CJ5NetUdpClientDeviceExInfoList() = default;
