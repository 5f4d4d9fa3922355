// The floor for the windowed benchmarks: the game's window and renderer, clearing and presenting
// an empty frame 60 times a second, nothing else. Usage: build/bench/bare_window [seconds]
#include <cstdlib>

#include "platform/gfx/sdl_renderer.h"
#include "platform/input_events.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/window.h"

using namespace tessera;

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
    WindowOptions options;
    options.title = "bare window";
    auto window = Window::Create(options);
    if (!window) return 1;
    auto renderer = SdlRenderer::CreateForWindow(*window);
    if (!renderer) return 1;
    TLOG_INFO("bare window: renderer " << renderer->Name());
    InputEvents input;
    input.AttachWindow(window.get());
    FramePacer pacer(60);
    RealClock clock;
    bool first = true;
    for (double t = 0; t < seconds; t += clock.NextDelta()) {
        input.BeginFrame();
        if (input.Frame().quitRequested) break;
        renderer->BeginFrame(Color::FromHex(0x1B2338));
        renderer->EndFrame();
        if (first) TLOG_INFO("bare window: first frame on screen");
        first = false;
        pacer.Wait();
    }
    return 0;
}
