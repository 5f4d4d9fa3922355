#pragma once
// The composition root: parses the command line, picks the backends and runs the game.
namespace tessera {

int RunApp(int argc, char** argv);

}  // namespace tessera
