// game-server: the dedicated game server.
//   game-server --config FILE [--listen ADDRESS]
#include "sim/server_main.h"

int main(int argc, char** argv) { return ServerMain::Main(argc, argv); }
