// game-server: the dedicated game server.
//   game-server --config FILE [--listen ADDRESS]
#include "server/server_main.h"

int main(int argc, char** argv) { return ServerMain::Main(argc, argv); }
