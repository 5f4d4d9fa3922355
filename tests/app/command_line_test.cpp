// The command line as a user types it: the real binary, one process per case.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tessera {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;  // exit code, or -1 when the process did not exit normally
    std::string output;  // standard output and error together
};

// Runs the binary through the shell, so args is split and unquoted there: a '' inside it arrives
// as an empty argument. The timeout command stops a run that hangs after 20 seconds, and 2>&1 puts
// error messages into the pipe being read. If the pipe cannot be opened, status stays -1.
GameRun RunGame(const std::string& args) {
    GameRun run;
    const std::string command = std::string("timeout 20 ") + TESSERA_BINARY + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    // pclose waits for the process and returns a wait status, which has to be unpacked before it
    // can be compared with an exit code.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so the string has to be writable and holds the
        // real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "tessera-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code a failed clean-up does not throw out of the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Script(const std::string& text) {
        const std::string path = dir_ + "/script.txt";
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the game opens it. A second call in a test overwrites the first script.
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
};

TEST_F(CommandLineTest, NonsenseIsRefusedWithAReasonAndANonZeroExit) {
    struct Case {
        std::string args;
        std::string says;  // part of the message
    };
    const std::string data = " --data-dir " + dir_ + "/data";
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit number holds, and the first
    // --script case names a directory, not a file.
    const Case cases[] = {
        {"--headless --autoplay -1" + data, "--autoplay"},
        {"--headless --autoplay 0" + data, "--autoplay"},
        {"--frames -5" + data, "--frames"},
        {"--headless --seed -5" + data, "--seed"},
        {"--headless --seed 18446744073709551616" + data, "--seed"},
        {"--headless --seed 12abc" + data, "--seed"},
        {"--headless --frames 1 --data-dir ''", "--data-dir"},
        {"--headless --script " + dir_ + data, "--script"},
        {"--headless --script " + dir_ + "/missing.txt" + data, "--script"},
        {"--headless --mode Match3 --frames 1" + data, "--mode"},
        {"--headless --churn --frames 1" + data, "--churn"},
        {"--headless --max-game-time 0" + data, "--max-game-time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun run = RunGame(c.args);
        EXPECT_GT(run.status, 0);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

// The largest unsigned 64-bit value, 2^64 - 1, must come back digit for digit; a detour through a
// double would round it up to 2^64.
TEST_F(CommandLineTest, TheLargestSeedIsTakenAsItIs) {
    const GameRun run = RunGame("--headless --frames 2 --seed 18446744073709551615 --data-dir " + dir_ + "/data");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("seed 18446744073709551615"), std::string::npos) << run.output;
}

// A script that would wait for ever is refused line by line, and the game-time limit ends a run
// that frames alone would keep going.
TEST_F(CommandLineTest, ScriptsCannotHangAHeadlessRun) {
    GameRun run = RunGame("--headless --script " + Script("wait nan\nwait inf\nwait 1e30\nwait -1\nframes -3\n") +
                      " --data-dir " + dir_ + "/data");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n') >= 5, true);
    // Five messages with their own line numbers show that reading goes on after the first bad
    // line.
    for (int line = 1; line <= 5; ++line) {
        EXPECT_NE(run.output.find("scenario line " + std::to_string(line) + ": usage"), std::string::npos) << run.output;
    }

    run = RunGame("--headless --max-game-time 5 --script " + Script("frames 1000000\n") + " --data-dir " + dir_ +
                  "/data");
    EXPECT_EQ(run.status, 5) << run.output;
    EXPECT_NE(run.output.find("--max-game-time"), std::string::npos);

    // A huge line is not copied whole into the log.
    run = RunGame("--headless --script " + Script(std::string(1 << 20, 'x') + "\n") + " --data-dir " + dir_ + "/data");
    EXPECT_EQ(run.status, 3);
    EXPECT_LT(run.output.size(), 64u * 1024u);
    EXPECT_NE(run.output.find("more bytes"), std::string::npos);
}

}  // namespace
}  // namespace tessera
