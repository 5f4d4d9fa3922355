// Throughput of the store: stored settings written through on the main thread, and saved
// objects through the worker. Runs against a temporary data folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/storage/prefs.h"
#include "platform/storage/save_system.h"
#include "platform/storage/store.h"

namespace {

using namespace tessera;

class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessera-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) ? pattern : "";
        Log::SetConsole(false);
        Storage::Open(dir_);
    }
    ~TempStore() {
        Storage::Close();
        MainThread::Clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::string dir_;
};

void BM_PrefsSetInt(benchmark::State& state) {
    TempStore store;
    int i = 0;
    for (auto _ : state) Prefs::SetInt("VANTOR_COINS", ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetInt)->UseRealTime();

void BM_PrefsGetInt(benchmark::State& state) {
    TempStore store;
    Prefs::SetInt("VANTOR_COINS", 7);
    for (auto _ : state) benchmark::DoNotOptimize(Prefs::GetInt("VANTOR_COINS"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetInt);

nlohmann::json Object(size_t payloadBytes, int n) {
    return {{"counter", n}, {"payload", std::string(payloadBytes, 'x')}};
}

// Each save waits for its completion, as a game that saves and then acts on the result.
void BM_SaveSystemSaveAndWait(benchmark::State& state) {
    TempStore store;
    const auto bytes = static_cast<size_t>(state.range(0));
    int n = 0;
    for (auto _ : state) {
        bool ok = false;
        SaveSystem::Save("Match3", Object(bytes, ++n), [&](bool result) { ok = result; });
        SaveSystem::Flush();
        MainThread::RunPending();
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SaveSystemSaveAndWait)->Arg(256)->Arg(8 << 10)->Arg(256 << 10)->UseRealTime();

// Saves queued back to back; the main thread only pays for queuing.
void BM_SaveSystemSaveQueued(benchmark::State& state) {
    TempStore store;
    const auto bytes = static_cast<size_t>(state.range(0));
    int n = 0;
    for (auto _ : state) SaveSystem::Save("USER_PROFILE", Object(bytes, ++n));
    SaveSystem::Flush();
    MainThread::RunPending();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveSystemSaveQueued)->Arg(8 << 10)->Iterations(5000);  // bounded: the queue grows

}  // namespace

BENCHMARK_MAIN();
