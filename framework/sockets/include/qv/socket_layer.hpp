#pragma once
// Service access points and the socket client: traffic for a partner with an access point goes
// to the gateway server "TCPIP" through the object "VSL3" and the internal connection "MYCON".

#include <cstddef>
#include <string_view>

namespace qv {

class FunctionRegistry;
class Runtime;

namespace access_point {
inline constexpr std::size_t kServerName = 1;
inline constexpr std::size_t kAddress = 2;
inline constexpr std::size_t kPort = 3;
inline constexpr std::size_t kFieldCount = 3;
}  // namespace access_point

inline constexpr std::string_view kGatewayServer = "TCPIP";
inline constexpr std::string_view kSocketClass = "VSL3";
// The storage folder of the socket layer, read from the current folder.
inline constexpr std::string_view kStoragePathFile = "VETOPATH.TXT";

void register_socket_operations(FunctionRegistry& registry);
// Fills the core's socket hooks: storage level 3 and the connection routing reach the layer there.
void install_socket_layer(Runtime& rt);

}  // namespace qv
