// textfilecheck -d DIR [-j N] INPUT...: one report per input, DIR/NAME.report
// (NAME.json with --format=json), made by up to N threads of this process,
// each analysis one library call. With --summary=FILE every input's figures
// also go into one table, in the order of the inputs; without -d only the
// table is written. A JSON report and the table are made from the text
// report read back: each thread's library calls write into one scratch
// report of that thread (in memory where it can be), rewritten for each
// input, so that no file is created per input. Where the scratch's bytes are
// the library's own (host_platform.h), a text report whose name DIR did not
// hold when the run began is copied from it into a new file, made with one
// exclusive creation; every other report replaces its file only when whole,
// through a file written aside.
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
#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "command.h"
#include "console_redirect.h"
#include "host_messages.h"
#include "platform/thread_start.h"
#include "report_data.h"
#include "report_target.h"
#include "terminal_progress.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck_cli {

namespace {

enum class Outcome : unsigned char { PENDING, WRITTEN, FAILED };

struct Task {
    NativeString input;
    NativeString report;  // empty when only the summary is written
    bool refused;         // not analysed; the reason has been printed
    std::string reason;   // why it was refused, for the summary
    bool newReport;       // DIR had no file of the report's name: it is created
};

// What each analysis writes, the same for every task.
struct BatchSettings {
    Analysis analyse;
    bool json;     // reports as JSON, made from the text report
    bool summary;  // a row for the summary
    bool force;    // an existing file is replaced whatever it holds
    textfilecheck::SummaryFormat summaryFormat;
    bool summaryExists;  // the summary's file exists already, as summaryId
    FileId summaryId;
};

// Shared by the worker threads and the thread that writes the lines. A
// worker wakes that thread only for what it waits for: the next input in
// order, or any finished input while a progress line is shown. Each side
// stores its own atomic before it loads the other's (sequentially
// consistent), so one of them always sees the other: either the writing
// thread finds the input finished, or the worker sees it awaited and
// notifies under the mutex, which the writing thread holds until it waits.
struct BatchProgress {
    BatchProgress(std::size_t count, bool everyFinish)
        : outcomes(new std::atomic<Outcome>[count]), rows(count), wakeOnEveryFinish(everyFinish) {
        for (std::size_t i = 0; i < count; ++i) outcomes[i].store(Outcome::PENDING, std::memory_order_relaxed);
    }
    std::atomic<std::size_t> next{0};  // the next task to take
    std::unique_ptr<std::atomic<Outcome>[]> outcomes;
    std::atomic<std::size_t> finished{0};
    std::atomic<std::size_t> lastFinished{0};
    std::atomic<std::size_t> awaited{0};  // the input whose line is written next
    std::mutex mutex;
    std::condition_variable changed;
    // Each task's row of the summary, written by the thread that ran it and
    // read after every thread has been joined.
    std::vector<std::string> rows;
    const bool wakeOnEveryFinish;
};

// The row of a task whose figures could not be had.
std::string FailedRow(const Task& task, const BatchSettings& settings, const std::string& reason) {
    std::string row;
    const std::string path = ToDataPath(task.input);
    textfilecheck::AppendSummaryRow(row, settings.summaryFormat, nullptr, path.data(), path.size(),
                                    reason.empty() ? "not analysed" : reason.c_str());
    return row;
}

std::string FiguresRow(const Task& task, const BatchSettings& settings, const ReadReport& report) {
    std::string row;
    const std::string path = ToDataPath(task.input);
    textfilecheck::AppendSummaryRow(row, settings.summaryFormat, report.figures.get(), path.data(), path.size(),
                                    nullptr);
    return row;
}

// Puts the bytes of a report from the scratch report into the task's file:
// a new file when DIR had none of its name; else, as when a file of that
// name has come since, one that replaces the old file (if that may be
// replaced) only when whole.
bool WriteReportBytes(const Task& task, const BatchSettings& settings, const std::string& bytes) {
    if (task.newReport) {
        const int error = WriteNewReportFile(task.report, bytes);
        if (error != EEXIST) return error == 0;
        if (!settings.force && RefuseToReplace(task.report)) return false;
    }
    return WriteOutputFile(task.report, bytes);
}

// One input: the library's call into the task's report (written aside) or
// into the thread's scratch report, then the report's file, the JSON report
// or the summary's row from the text read back. Returns whether everything
// wanted was written; row gets the task's row when there is a summary.
bool Analyse(const Task& task, const BatchSettings& settings, const ScratchReport* scratch, PathRenames& renames,
             std::string& row) {
    const bool toScratch = settings.json || task.report.empty() || task.newReport;
    std::unique_ptr<ReportTarget> target;
    if (!toScratch) {
        target.reset(new ReportTarget(task.report, false));
        if (target->IsAside()) renames.Add(ToDisplay(target->WrittenPath()), ToDisplay(task.report));
    }
    const NativeString none;
    const NativeString& written = !toScratch ? target->WrittenPath() : scratch != nullptr ? scratch->Path() : none;
    if (written.empty()) {
        if (settings.summary) row = FailedRow(task, settings, "no temporary file for its report");
        return false;
    }
    const bool analysed = settings.analyse(ToLibraryPath(task.input).c_str(), ToLibraryPath(written).c_str()) ==
                          TEXTFILECHECK_RESULT_SUCCESS;
    if (!analysed) {
        const std::string reason = FailureReason(task.input, toScratch ? NativeString() : task.report);
        if (!reason.empty()) PrintHostMessage(reason);
        if (settings.summary) row = FailedRow(task, settings, reason.empty() ? "analysis failed" : reason);
        return false;
    }
    if (!toScratch) {
        if (settings.summary) {
            ReadReport report;
            if (!ReadBackReport(written, report)) {
                row = FailedRow(task, settings, "its report could not be read back");
                return false;
            }
            row = FiguresRow(task, settings, report);
        }
        return target->Finish();
    }
    ReadReport report;
    if (!scratch->Read(report)) {
        if (settings.summary) row = FailedRow(task, settings, "its report could not be read back");
        return false;
    }
    if (settings.summary) row = FiguresRow(task, settings, report);
    if (task.report.empty()) return true;
    return WriteReportBytes(task, settings, settings.json ? JsonReport(report, ToDataPath(task.input)) : report.text);
}

// Marks a task done and wakes the thread that writes the lines when it
// waits for this one (see BatchProgress).
void Finish(BatchProgress& progress, std::size_t index, bool written) {
    progress.outcomes[index].store(written ? Outcome::WRITTEN : Outcome::FAILED);
    progress.lastFinished.store(index);
    progress.finished.fetch_add(1);
    if (progress.wakeOnEveryFinish || progress.awaited.load() == index) {
        const std::lock_guard<std::mutex> lock(progress.mutex);
        progress.changed.notify_one();
    }
}

void RunTasks(const std::vector<Task>& tasks, const BatchSettings& settings, PathRenames& renames,
              BatchProgress& progress) {
    // Made when the first task that needs it comes, and kept for the
    // thread's later tasks.
    std::unique_ptr<ScratchReport> scratch;
    for (;;) {
        const std::size_t index = progress.next.fetch_add(1);
        if (index >= tasks.size()) return;
        const Task& task = tasks[index];
        if (!scratch && !task.refused && (settings.json || task.report.empty() || task.newReport))
            scratch.reset(new ScratchReport);
        std::string row;
        bool written = false;
        FileId input{};
        if (task.refused) {
            if (settings.summary) row = FailedRow(task, settings, task.reason);
        } else if (settings.summaryExists && IdentifyFile(task.input, input) && input == settings.summaryId) {
            // Read while it is being replaced, it would give the figures of
            // half a table. Looked at here, by each thread for its inputs,
            // rather than for all of them before any thread starts.
            const std::string reason = Quoted(task.input) + ": is the summary that this run writes; not analysed";
            PrintHostMessage(reason);
            row = FailedRow(task, settings, reason);
        } else {
            written = Analyse(task, settings, scratch.get(), renames, row);
        }
        progress.rows[index] = std::move(row);
        Finish(progress, index, written);
    }
}

// The stack of a batch thread: a library call takes at most 16 KiB of it,
// the host's own work around it a few more. Threads of the default size
// (8 MiB of address space each) fail to start under a limit on the
// process's memory, where these do not.
constexpr std::size_t BATCH_THREAD_STACK_BYTES = 256 * 1024;

struct BatchWork {
    const std::vector<Task>* tasks;
    const BatchSettings* settings;
    PathRenames* renames;
    BatchProgress* progress;
};

void RunBatchWork(void* argument) {
    const BatchWork& work = *static_cast<const BatchWork*>(argument);
    RunTasks(*work.tasks, *work.settings, *work.renames, *work.progress);
}

// Writes the lines of the finished inputs in input order, as they become
// ready, and the progress line; returns the errno of a failed write or 0.
int WriteResultLines(const std::vector<Task>& tasks, BatchProgress& progress, int output, bool quiet,
                     TerminalProgress& progressLine) {
    int writeError = 0;
    std::size_t printed = 0;
    std::size_t shown = 0;
    while (printed < tasks.size()) {
        {
            std::unique_lock<std::mutex> lock(progress.mutex);
            progress.awaited.store(printed);
            progress.changed.wait(lock, [&] {
                return progress.outcomes[printed].load() != Outcome::PENDING ||
                       (progress.wakeOnEveryFinish && progress.finished.load() != shown);
            });
        }
        std::string lines;
        for (; printed < tasks.size(); ++printed) {
            const Outcome outcome = progress.outcomes[printed].load();
            if (outcome == Outcome::PENDING) break;
            if (outcome == Outcome::WRITTEN && !tasks[printed].report.empty())
                lines += ToDisplay(tasks[printed].report) + "\n";
        }
        shown = progress.finished.load();
        if (!quiet && !lines.empty() && writeError == 0) writeError = progressLine.Write(output, lines);
        progressLine.Show(shown, tasks.size(), ToDisplay(FileNameOf(tasks[progress.lastFinished.load()].input)));
    }
    return writeError;
}

// Refuses the inputs that are this run's own output: a report in DIR (from
// this run or an earlier one), or the very file of a report this run
// writes. Reading one while it is being replaced would give a report of
// half a report.
void Refuse(Task& task, const std::string& message) {
    PrintHostMessage(message);
    task.refused = true;
    task.reason = message;
}

void RefuseOwnOutput(std::vector<Task>& tasks, const NativeString& folder, const NativeString& suffix) {
    FileId folderId{};
    const bool folderKnown = IdentifyFile(folder, folderId);
    // A report DIR did not hold is no file that an input could be.
    std::map<FileId, std::size_t> reports;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        FileId id{};
        if (!tasks[i].newReport && IdentifyFile(tasks[i].report, id)) reports.emplace(id, i);
    }
    for (Task& task : tasks) {
        if (task.refused) continue;
        const NativeString name = FileNameOf(task.input);
        FileId inputFolder{};
        if (folderKnown && name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            IdentifyFile(FolderOf(task.input), inputFolder) && inputFolder == folderId) {
            Refuse(task,
                   Quoted(task.input) + ": is a report in the output directory " + Quoted(folder) + "; not analysed");
            continue;
        }
        FileId input{};
        if (reports.empty() || !IdentifyFile(task.input, input)) continue;
        const auto report = reports.find(input);
        if (report != reports.end()) {
            Refuse(task, Quoted(task.input) + ": is the report of " + Quoted(tasks[report->second].input) +
                             " that this run writes; not analysed");
        }
    }
}

// The summary: the header, then each task's row in the order of the inputs.
bool WriteSummary(const CommandOptions& options, textfilecheck::SummaryFormat format,
                  const std::vector<std::string>& rows) {
    std::string table;
    textfilecheck::AppendSummaryHeader(table, format);
    for (const std::string& row : rows) table += row;
    return WriteOutputFile(options.summary, table);
}

// One task per input, each with its report's name in DIR (none without -d).
// Every input needs a file name of its own there, which is settled before
// anything runs; returns false with the usage error's status in *status.
bool NameTasks(const std::vector<NativeString>& inputs, const CommandOptions& options, const NativeString& suffix,
               std::vector<Task>& tasks, int* status) {
    std::map<NativeString, std::size_t> byName;
    for (const NativeString& input : inputs) {
        if (input == FromAscii("-")) {
            *status = UsageError(std::string("standard input ('-') cannot be an input of ") +
                                 (options.toFolder ? "--output-dir" : "--summary"));
            return false;
        }
        if (!options.toFolder) {
            tasks.push_back(Task{input, NativeString(), false, std::string(), false});
            continue;
        }
        const NativeString name = FileNameOf(input);
        if (name.empty()) {
            *status = UsageError(Quoted(input) + " has no file name to name its report after");
            return false;
        }
        const auto known = byName.emplace(FileNameKey(name), tasks.size());
        if (!known.second) {
            *status = UsageError(Quoted(inputs[known.first->second]) + " and " + Quoted(input) +
                                 " have the same file name; their reports would both be " +
                                 Quoted(JoinPath(options.folder, name + suffix)));
            return false;
        }
        tasks.push_back(Task{input, JoinPath(options.folder, name + suffix), false, std::string(), false});
    }
    return true;
}

// DIR made if it is missing; false, said, when it cannot be had.
bool HaveFolder(const NativeString& folder) {
    const FileState state = InspectFile(folder);
    if (state.kind == FileKind::MISSING) {
        const int error = state.error != 0 ? state.error : MakeFolder(folder);
        if (error != 0) {
            PrintHostMessage("cannot create directory " + Quoted(folder) + ": " + ErrorText(error));
            return false;
        }
    } else if (state.kind != FileKind::DIRECTORY) {
        PrintHostMessage(Quoted(folder) + ": Not a directory");
        return false;
    }
    return true;
}

// Marks the tasks whose report names DIR does not hold, when their reports
// are copied into new files (host_platform.h): nothing of theirs needs to be
// looked at, and their files are created only where still no file is. A
// report that the library would refuse to write (a path past its limit, a
// folder that may not be written) is left to the library, whose error line
// says so as it does for a single report.
void MarkNewReports(std::vector<Task>& tasks, const NativeString& folder) {
    std::set<NativeString> names;
    if (!REPORTS_COPIED_FROM_SCRATCH || ProbeFolderWritable(folder) != 0 || !ListFolder(folder, names)) return;
    for (Task& task : tasks) {
        task.newReport = LibraryPathLength(task.report) <= LIBRARY_PATH_LIMIT &&
                         names.count(FileNameKey(FileNameOf(task.report))) == 0;
    }
}

// The tasks whose reports may not be written: a name with a newline, a
// report that is one of the inputs or another's output, an existing file
// that is no report (unless --force).
void RefuseReports(std::vector<Task>& tasks, const CommandOptions& options, const NativeString& suffix) {
    MarkNewReports(tasks, options.folder);
    for (Task& task : tasks) {
        // The written reports are listed one per line.
        if (task.report.find(static_cast<NativeChar>('\n')) != NativeString::npos) {
            Refuse(task, Quoted(task.input) +
                             ": a file name with a newline cannot be listed as one line of the written reports; "
                             "not analysed");
        }
    }
    RefuseOwnOutput(tasks, options.folder, suffix);
    if (options.force) return;
    for (Task& task : tasks) {
        std::string reason;
        if (!task.refused && !task.newReport && RefuseToReplace(task.report, &reason)) {
            task.refused = true;
            task.reason = reason;
        }
    }
}

// Runs the tasks on up to threadCount threads while this thread writes
// the result lines; returns the error of writing them, 0 when none.
int RunBatchThreads(const std::vector<Task>& tasks, const BatchSettings& settings, const CommandOptions& options,
                    bool summaryToOutput, std::size_t threadCount, BatchProgress& progress) {
    PathRenames renames;
    int writeError = 0;
    const int terminal = progress.wakeOnEveryFinish ? DuplicateDescriptor(STANDARD_ERROR) : -1;
    {
        TerminalProgress progressLine(terminal);
        const ConsoleRedirect redirect(ConsoleTarget::NOWHERE, &renames, &progressLine);
        // With the summary on standard output, the list of written reports
        // goes to standard error.
        int output = redirect.SavedOutput() >= 0 ? redirect.SavedOutput() : STANDARD_OUTPUT;
        if (summaryToOutput) output = STANDARD_ERROR;
        BatchWork work{&tasks, &settings, &renames, &progress};
        std::vector<textfilecheck::StartedThread> threads(threadCount);
        std::size_t started = 0;
        // The threads that did start take all the tasks.
        while (started < threadCount &&
               textfilecheck::StartThread(threads[started], RunBatchWork, &work, BATCH_THREAD_STACK_BYTES, nullptr))
            ++started;
        if (started == 0) RunTasks(tasks, settings, renames, progress);
        // Quiet and with no progress line, there is nothing to write.
        if (!options.quiet || terminal >= 0)
            writeError = WriteResultLines(tasks, progress, output, options.quiet, progressLine);
        for (std::size_t thread = 0; thread < started; ++thread) textfilecheck::JoinThread(threads[thread]);
    }
    if (terminal >= 0) CloseDescriptor(terminal);
    return writeError;
}

}  // namespace

int RunBatchAnalysis(const std::vector<NativeString>& inputs, const CommandOptions& options, Analysis analyse) {
    const NativeString suffix = ReportSuffix(options.format);
    std::vector<Task> tasks;
    int status = EXIT_ANALYSED;
    if (!NameTasks(inputs, options, suffix, tasks, &status)) return status;

    const bool summaryToOutput =
        options.summaryGiven && (options.summary == FromAscii("-") || IsStandardOutputFile(options.summary));
    if (options.summaryGiven && !summaryToOutput && !options.force && RefuseToReplace(options.summary))
        return EXIT_FAILED;
    if (options.toFolder) {
        if (!HaveFolder(options.folder)) return EXIT_FAILED;
        RefuseReports(tasks, options, suffix);
    }
    FileId summaryId{};
    const bool summaryExists = options.summaryGiven && !summaryToOutput && IdentifyFile(options.summary, summaryId);

    const BatchSettings settings{
        analyse,
        options.format == ReportFormat::JSON,
        options.summaryGiven,
        options.force,
        textfilecheck::SummaryFormatOf(ToDisplay(options.summary).c_str(), ToDisplay(options.summary).size()),
        summaryExists,
        summaryId};
    BatchProgress progress(tasks.size(), !options.quiet && IsTerminal(STANDARD_ERROR));
    const std::size_t threadCount = std::min<std::size_t>(options.jobs, tasks.size());
    // Told before any thread starts: the library reads it at every call.
    SetLibraryThreads(options, threadCount);
    const int writeError = RunBatchThreads(tasks, settings, options, summaryToOutput, threadCount, progress);
    if (writeError != 0) {
        PrintHostMessage("write error: " + ErrorText(writeError));
        return EXIT_FAILED;
    }
    if (options.summaryGiven && !WriteSummary(options, settings.summaryFormat, progress.rows)) return EXIT_FAILED;
    for (std::size_t task = 0; task < tasks.size(); ++task) {
        if (progress.outcomes[task].load() != Outcome::WRITTEN) return EXIT_FAILED;
    }
    return EXIT_ANALYSED;
}

}  // namespace textfilecheck_cli
