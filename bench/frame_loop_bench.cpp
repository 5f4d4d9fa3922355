// The frame loop under a game-sized load: 2,000 objects (one updating component each), 500
// running routines and 500 running tweens. Reports microseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

using namespace tessera;

namespace {

// Times Engine::Step on 2,000 Spinner components spread over 200 group objects. The first 500 also
// run the Pulse routine and the next 500 are moved by tweens, so no object carries both extra
// loads. The manual clock is built with a fixed 1/60 step, which keeps the simulated time
// independent of how fast the machine runs.
struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += Time::deltaTime() * 90.0f;
        GetObject()->SetLocalRotation(angle);
    }
    // Never returns, so the number of running routines holds for the whole measurement.
    Routine Pulse(float period) {
        for (;;) {
            co_await Wait(period);
            GetObject()->SetLocalScale(GetObject()->LocalScale().x > 1 ? 1.0f : 1.1f);
            co_await NextFrame();
        }
    }
};

void BM_FrameLoop(benchmark::State& state) {
    Log::SetConsole(false);
    Engine::ResetWorld();
    Time::ResetForTests();
    Engine engine(std::make_unique<ManualClock>(1.0 / 60.0));
    std::vector<Spinner*> spinners;
    Object* root = Object::Create("root");
    Object* parent = nullptr;
    for (int i = 0; i < 2000; ++i) {
        if (i % 10 == 0) parent = Object::Create("group", root);  // a shallow hierarchy, as in play
        Object* o = Object::Create("o", parent);
        o->SetLocalPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
        spinners.push_back(o->AddComponent<Spinner>());
    }
    // Periods run from 0.05 to 0.549, so the routines do not all wake in the same frame.
    for (int i = 0; i < 500; ++i) spinners[i]->StartRoutine(spinners[i]->Pulse(0.05f + 0.001f * i));
    for (int i = 0; i < 500; ++i) {
        Object* o = spinners[500 + i]->GetObject();
        // Endless loops keep all 500 tweens alive however many frames are timed.
        Tweens::MoveLocal(o, o->LocalPosition() + Vec3{0, 1, 0}, 0.5f + 0.001f * i)
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }
    engine.Run(2);  // starts
    for (auto _ : state) engine.Step();
    state.SetLabel("2000 objects, 500 routines, 500 tweens");
    Engine::ResetWorld();
}

}  // namespace

BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
