// textfilecheck -d DIR [-j N] INPUT...: one report per input, DIR/NAME.report,
// made by up to N threads of this process, each analysis one library call.
//
// The library prints its console lines to the process's standard output;
// from several threads at once they would interleave, so for the whole batch
// descriptor 1 is the null device (set before the first thread starts, reset
// after the last has ended, so no thread sees it change). The host writes its
// own lines, one per finished input in the order the inputs were given, to a
// duplicate of the original standard output. Every library error line
// reaches standard error, each followed by the host's reason line for that
// input (which names the input, as threads may interleave whole lines); they
// pass through a relay (console_redirect.h) that names each report rather
// than the temporary file it was written to, and that takes a progress line
// on the terminal out of their way.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "command.h"
#include "console_redirect.h"
#include "host_messages.h"
#include "report_target.h"
#include "terminal_progress.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck_cli {

namespace {

enum class Outcome : unsigned char { PENDING, WRITTEN, FAILED };

struct Task {
    NativeString input;
    NativeString report;
    bool refused;  // not analysed; the reason has been printed
};

// Shared by the worker threads and the thread that writes the lines.
struct BatchProgress {
    explicit BatchProgress(std::size_t count) : outcomes(count, Outcome::PENDING) {}
    std::atomic<std::size_t> next{0};  // the next task to take
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Outcome> outcomes;  // guarded by mutex
    std::size_t finished = 0;       // guarded by mutex
    std::size_t lastFinished = 0;   // guarded by mutex
};

bool Analyse(const Task& task, Analysis analyse, PathRenames& renames) {
    ReportTarget target(task.report, false);
    if (target.IsAside()) renames.Add(ToDisplay(target.WrittenPath()), ToDisplay(task.report));
    const bool written = analyse(ToLibraryPath(task.input).c_str(), ToLibraryPath(target.WrittenPath()).c_str()) ==
                         TEXTFILECHECK_RESULT_SUCCESS;
    if (!written) {
        PrintFailureReason(task.input, task.report);
        return false;
    }
    return target.Finish();
}

void RunTasks(const std::vector<Task>& tasks, Analysis analyse, PathRenames& renames, BatchProgress& progress) {
    for (;;) {
        const std::size_t index = progress.next.fetch_add(1);
        if (index >= tasks.size()) return;
        const Task& task = tasks[index];
        const bool written = !task.refused && Analyse(task, analyse, renames);
        {
            const std::lock_guard<std::mutex> lock(progress.mutex);
            progress.outcomes[index] = written ? Outcome::WRITTEN : Outcome::FAILED;
            ++progress.finished;
            progress.lastFinished = index;
        }
        progress.changed.notify_one();
    }
}

// Writes the lines of the finished inputs in input order, as they become
// ready, and the progress line; returns the errno of a failed write or 0.
int WriteResultLines(const std::vector<Task>& tasks, BatchProgress& progress, int output, bool quiet,
                     TerminalProgress& progressLine) {
    int writeError = 0;
    std::size_t printed = 0;
    std::size_t shown = 0;
    std::unique_lock<std::mutex> lock(progress.mutex);
    while (printed < tasks.size()) {
        progress.changed.wait(
            lock, [&] { return progress.outcomes[printed] != Outcome::PENDING || progress.finished != shown; });
        std::string lines;
        for (; printed < tasks.size() && progress.outcomes[printed] != Outcome::PENDING; ++printed) {
            if (progress.outcomes[printed] == Outcome::WRITTEN) lines += ToDisplay(tasks[printed].report) + "\n";
        }
        shown = progress.finished;
        const NativeString name = FileNameOf(tasks[progress.lastFinished].input);
        lock.unlock();
        if (!quiet && !lines.empty() && writeError == 0) writeError = progressLine.Write(output, lines);
        progressLine.Show(shown, tasks.size(), ToDisplay(name));
        lock.lock();
    }
    return writeError;
}

// Refuses the inputs that are this run's own output: a report in DIR (from
// this run or an earlier one), or the very file of a report this run
// writes. Reading one while it is being replaced would give a report of
// half a report.
void RefuseOwnOutput(std::vector<Task>& tasks, const NativeString& folder) {
    const NativeString suffix = FromAscii(".report");
    FileId folderId{};
    const bool folderKnown = IdentifyFile(folder, folderId);
    std::map<FileId, std::size_t> reports;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        FileId id{};
        if (IdentifyFile(tasks[i].report, id)) reports.emplace(id, i);
    }
    for (Task& task : tasks) {
        if (task.refused) continue;
        const NativeString name = FileNameOf(task.input);
        FileId inputFolder{};
        if (folderKnown && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            IdentifyFile(FolderOf(task.input), inputFolder) && inputFolder == folderId) {
            PrintHostMessage(Quoted(task.input) + ": is a report in the output directory " + Quoted(folder) +
                             "; not analysed");
            task.refused = true;
            continue;
        }
        FileId input{};
        if (!IdentifyFile(task.input, input)) continue;
        const auto report = reports.find(input);
        if (report != reports.end()) {
            PrintHostMessage(Quoted(task.input) + ": is the report of " + Quoted(tasks[report->second].input) +
                             " that this run writes; not analysed");
            task.refused = true;
        }
    }
}

}  // namespace

int RunBatchAnalysis(const std::vector<NativeString>& inputs, const CommandOptions& options, Analysis analyse) {
    // Every input needs a file name of its own in DIR; that is settled
    // before anything runs.
    std::vector<Task> tasks;
    std::map<NativeString, std::size_t> byName;
    for (const NativeString& input : inputs) {
        if (input == FromAscii("-")) return UsageError("standard input ('-') cannot be an input of --output-dir");
        const NativeString name = FileNameOf(input);
        if (name.empty()) return UsageError(Quoted(input) + " has no file name to name its report after");
        const auto known = byName.emplace(FileNameKey(name), tasks.size());
        if (!known.second) {
            return UsageError(Quoted(inputs[known.first->second]) + " and " + Quoted(input) +
                              " have the same file name; their reports would both be " +
                              Quoted(JoinPath(options.folder, name + FromAscii(".report"))));
        }
        tasks.push_back(Task{input, JoinPath(options.folder, name + FromAscii(".report")), false});
    }

    const FileState folder = InspectFile(options.folder);
    if (folder.kind == FileKind::MISSING) {
        const int error = folder.error != 0 ? folder.error : MakeFolder(options.folder);
        if (error != 0) {
            PrintHostMessage("cannot create directory " + Quoted(options.folder) + ": " + ErrorText(error));
            return EXIT_FAILED;
        }
    } else if (folder.kind != FileKind::DIRECTORY) {
        PrintHostMessage(Quoted(options.folder) + ": Not a directory");
        return EXIT_FAILED;
    }
    for (Task& task : tasks) {
        // The written reports are listed one per line.
        if (task.report.find(static_cast<NativeChar>('\n')) != NativeString::npos) {
            PrintHostMessage(Quoted(task.input) +
                             ": a file name with a newline cannot be listed as one line of the written reports; "
                             "not analysed");
            task.refused = true;
        }
    }
    RefuseOwnOutput(tasks, options.folder);
    if (!options.force) {
        for (Task& task : tasks) {
            if (!task.refused) task.refused = RefuseToReplace(task.report);
        }
    }

    BatchProgress progress(tasks.size());
    PathRenames renames;
    int writeError = 0;
    const std::size_t threadCount = std::min<std::size_t>(options.jobs, tasks.size());
    // Told before any thread starts: the library reads it at every call.
    SetLibraryThreads(options, threadCount);
    const int terminal = !options.quiet && IsTerminal(STANDARD_ERROR) ? DuplicateDescriptor(STANDARD_ERROR) : -1;
    {
        TerminalProgress progressLine(terminal);
        const ConsoleRedirect redirect(ConsoleTarget::NOWHERE, &renames, &progressLine);
        const int output = redirect.SavedOutput() >= 0 ? redirect.SavedOutput() : STANDARD_OUTPUT;
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < threadCount; ++i) {
            try {
                threads.emplace_back(RunTasks, std::cref(tasks), analyse, std::ref(renames), std::ref(progress));
            } catch (const std::system_error&) {
                break;  // the threads that did start take all the tasks
            }
        }
        if (threads.empty()) RunTasks(tasks, analyse, renames, progress);
        writeError = WriteResultLines(tasks, progress, output, options.quiet, progressLine);
        for (std::thread& thread : threads) thread.join();
    }
    if (terminal >= 0) CloseDescriptor(terminal);
    if (writeError != 0) {
        PrintHostMessage("write error: " + ErrorText(writeError));
        return EXIT_FAILED;
    }
    for (const Outcome outcome : progress.outcomes) {
        if (outcome != Outcome::WRITTEN) return EXIT_FAILED;
    }
    return EXIT_ANALYSED;
}

}  // namespace textfilecheck_cli
