#include "j5_net_tcp_server/j5_net_tcp_server_engine.h"

j5_plus::j5_net_tcp_server::CJ5NetTcpServerEngine::~CJ5NetTcpServerEngine() = default;
