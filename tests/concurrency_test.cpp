// Calls on many threads at once, each on its own input, give the same reports
// as the same calls made one after another.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::Utf16;
using testing::WriteFile;

// Runs TextFileCheck on 32 different inputs one after another and keeps each report's text, then
// runs the same inputs again on 32 threads, 20 rounds each, and compares every report with the
// kept one. The sequential pass must come first, because its reports are the expected values.
constexpr int THREADS = 32;
constexpr int ROUNDS = 20;

std::string InputText(int index) {
    std::string text;
    for (int line = 0; line < 40 + index; ++line) {
        text += "Thread " + std::to_string(index) + " writes line " + std::to_string(line) + "; words (";
        for (int word = 0; word <= (line * 7 + index) % 30; ++word) text += "w" + std::to_string(word * index) + " ";
        text += ") don't stop!\n";
        if (line % 9 == 0) text += "\n";
    }
    return text;
}

TEST(Concurrency, ParallelCallsMatchSequentialOnes) {
    ScratchFolder folder;
    std::vector<std::u16string> inputs;
    std::vector<std::string> expected;
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < THREADS; ++i) {
        const std::string input = folder.Path("in" + std::to_string(i) + ".txt");
        const std::string report = folder.Path("seq" + std::to_string(i) + ".txt");
        WriteFile(input, InputText(i));
        inputs.push_back(Utf16(input));
        EXPECT_EQ(TextFileCheck(inputs.back().c_str(), Utf16(report).c_str()), 999);
        expected.push_back(ReadFile(report));
    }

    // Each thread counts in its own element, so no lock is needed; the main thread reads the
    // counts after the joins.
    std::vector<int> failures(THREADS, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        // The index is captured by value because the loop changes it while threads run.
        threads.emplace_back([&, i] {
            const std::string report = folder.Path("par" + std::to_string(i) + ".txt");
            const std::u16string wideReport = Utf16(report);
            for (int round = 0; round < ROUNDS; ++round) {
                if (TextFileCheck(inputs[i].c_str(), wideReport.c_str()) != 999 || ReadFile(report) != expected[i])
                    ++failures[i];
            }
        });
    }
    // The threads hold references to locals of this test, so all must end before those go away.
    for (std::thread& thread : threads) thread.join();
    ::testing::internal::GetCapturedStdout();
    for (int i = 0; i < THREADS; ++i) EXPECT_EQ(failures[i], 0) << "thread " << i;
}

}  // namespace
}  // namespace textfilecheck
