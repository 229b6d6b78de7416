// analyze_batch(inputs, want_texts, threads): many analyses in one call,
// for the package's tables. The files are analysed on threads of their own
// with the GIL released, and each gives one row of figures, formatted from
// the table of fields exactly as its report prints them and read back as
// numbers, so that no report text has to be parsed in Python. The text
// report is made only for the rows that ask for it.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bindings.h"
#include "entry/call_block.h"
#include "entry/call_lines.h"
#include "platform/memory_stream.h"
#include "report/report_fields.h"
#include "report/report_figures.h"
#include "report/report_writer.h"
#include "scan/text_scanner.h"

namespace py = pybind11;

namespace textfilecheck::python {

namespace {

// The figures of every row, column by column: a count as a 64-bit integer,
// a fraction as the double nearest to its printed digits, a text as the
// index of its reading level. missing is 1 where the report leaves the
// figure out or the row failed.
struct Columns {
    explicit Columns(std::size_t rowCount)
        : rows(rowCount),
          counts(rows * FIELD_COUNT),
          fractions(rows * FIELD_COUNT),
          levels(rows * FIELD_COUNT),
          missing(rows * FIELD_COUNT, 1) {}

    std::size_t rows;  // each column's rows follow one another, field by field
    std::vector<std::int64_t> counts;
    std::vector<double> fractions;
    std::vector<std::int32_t> levels;
    std::vector<std::uint8_t> missing;
};

// How one row ended; the error line names the input as the library's does.
struct RowOutcome {
    CallError error = CallError::NONE;
    int systemError = 0;
    std::string errorLine;
    std::string text;  // the report, where it was asked for
};

// The work of one call: read by every thread, each row written by the one
// thread that took it.
struct Batch {
    std::vector<std::u16string> inputs;
    std::vector<bool> wantTexts;
    Columns columns;
    std::vector<RowOutcome> outcomes;
    std::atomic<std::size_t> next{0};

    Batch(std::vector<std::u16string> paths, std::vector<bool> texts)
        : inputs(std::move(paths)), wantTexts(std::move(texts)), columns(inputs.size()), outcomes(inputs.size()) {}
};

// What one thread needs for every file it takes: the call's block and the
// figures of the file in hand, in one heap allocation.
struct ThreadState {
    CallBlock* block = nullptr;
    ReportFigures figures;

    ThreadState() : block(NewCallBlock()) {}
    ~ThreadState() {
        if (block != nullptr) DeleteCallBlock(block);
    }
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;
};

int LevelIndex(const char* text) {
    for (int level = 0; level < READING_LEVEL_COUNT; ++level) {
        if (std::strcmp(READING_LEVELS[level].name, text) == 0) return level;
    }
    return -1;
}

// Reads each figure's printed text back into its column; false when a
// text is not a number of its kind, which the table of fields rules out.
bool StoreFigures(const ReportFigures& figures, Columns& columns, std::size_t row) {
    for (int field = 0; field < FIELD_COUNT; ++field) {
        const char* text = figures.values[field].text;
        const std::size_t at = static_cast<std::size_t>(field) * columns.rows + row;
        if (text[0] == '\0') continue;  // a section the report leaves out
        const char* end = text + std::strlen(text);
        switch (REPORT_FIELDS[field].kind) {
        case FieldKind::Count:
            if (std::from_chars(text, end, columns.counts[at]).ptr != end) return false;
            break;
        case FieldKind::Decimal:
        case FieldKind::Percentage:
        case FieldKind::Ratio:
            if (std::from_chars(text, end, columns.fractions[at]).ptr != end) return false;
            break;
        case FieldKind::Text:
            columns.levels[at] = LevelIndex(text);
            if (columns.levels[at] < 0) return false;
            break;
        }
        columns.missing[at] = 0;
    }
    return true;
}

// The report's text of figures, or false when there was no memory for it.
bool ReportText(const char* inputPath, const ReportFigures& figures, std::string& text) {
    MemoryStream memory;
    if (!OpenMemoryStream(memory)) return false;
    WriteReportText(memory.stream, inputPath, figures);
    const bool written = CloseMemoryStream(memory);
    if (written) text.assign(memory.data, memory.size);
    ReleaseMemoryText(memory);
    return written;
}

void Fail(RowOutcome& outcome, CallError error, int systemError, CallBlock& block, const ConvertedPath& input) {
    outcome.error = error;
    outcome.systemError = systemError;
    outcome.errorLine = FormatPathLine(block, FindErrorLine(error).format, input);
}

// A row that ran out of memory, or that no thread could take for want of
// memory for its state (block null: the line shows what fits its buffer).
void FailForMemory(Batch& batch, std::size_t row, CallBlock* block) noexcept {
    RowOutcome& outcome = batch.outcomes[row];
    outcome.error = CallError::NO_MEMORY;
    outcome.systemError = ENOMEM;
    outcome.text.clear();
    outcome.text.shrink_to_fit();
    try {
        if (block != nullptr) {
            ConvertPath(batch.inputs[row].c_str(), block->input);
            outcome.errorLine = FormatPathLine(*block, TEXTFILECHECK_ERROR_NO_MEMORY, block->input);
        } else {
            char line[NO_BLOCK_LINE_SIZE];
            FormatWithoutBlock(line, TEXTFILECHECK_ERROR_NO_MEMORY, batch.inputs[row].c_str());
            outcome.errorLine = line;
        }
    } catch (const std::bad_alloc&) {
        outcome.errorLine.clear();  // the error's name still says what happened
    }
}

void AnalyseRow(Batch& batch, std::size_t row, ThreadState& state) {
    RowOutcome& outcome = batch.outcomes[row];
    CallBlock& block = *state.block;
    ConvertedPath& input = block.input;
    ConvertPath(batch.inputs[row].c_str(), input);
    ResetStatistics(block.stats);

    std::FILE* stream = OpenInput(input);
    if (stream == nullptr) return Fail(outcome, CallError::OPEN_INPUT, errno, block, input);
    errno = 0;
    const bool readFailed = !ScanText(stream, block.stats, block.scan) || std::ferror(stream) != 0;
    const int readError = errno;
    std::fclose(stream);
    if (readFailed) return Fail(outcome, CallError::READ_INPUT, readError, block, input);

    FillReportFigures(block.stats, state.figures, block.listing);
    if (batch.wantTexts[row] && !ReportText(input.narrow, state.figures, outcome.text)) {
        return Fail(outcome, CallError::NO_MEMORY, ENOMEM, block, input);
    }
    if (!StoreFigures(state.figures, batch.columns, row)) {
        // Not a figure of the table's kinds: no row rather than a wrong one.
        return Fail(outcome, CallError::NO_MEMORY, EINVAL, block, input);
    }
}

// One thread's share: rows taken one at a time until none is left, so that
// a long file on one thread does not hold back the rest.
void RunThread(Batch& batch) {
    std::unique_ptr<ThreadState> state;
    try {
        state = std::make_unique<ThreadState>();
    } catch (const std::bad_alloc&) {
        return;  // the other threads, or the calling thread, take the rows
    }
    if (state->block == nullptr) return;
    for (std::size_t row = batch.next++; row < batch.inputs.size(); row = batch.next++) {
        try {
            AnalyseRow(batch, row, *state);
        } catch (const std::bad_alloc&) {
            FailForMemory(batch, row, state->block);
        }
    }
}

void RunBatch(Batch& batch, std::size_t threadCount) {
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < threadCount; ++i) {
        try {
            threads.emplace_back(RunThread, std::ref(batch));
        } catch (const std::system_error&) {
            break;  // fewer threads take the rows
        }
    }
    RunThread(batch);
    for (std::thread& thread : threads) thread.join();
    // Rows that no thread could take, for want of memory for its state.
    for (std::size_t row = batch.next; row < batch.inputs.size(); ++row) FailForMemory(batch, row, nullptr);
}

std::vector<std::u16string> WidePaths(const py::list& inputs) {
    std::vector<std::u16string> paths;
    paths.reserve(inputs.size());
    for (const py::handle& item : inputs) {
        const std::string bytes = py::cast<py::bytes>(item);
        if (bytes.size() % sizeof(char16_t) != 0) throw py::value_error("a UTF-16 path has an even number of bytes");
        std::u16string wide(bytes.size() / sizeof(char16_t), u'\0');
        std::memcpy(wide.data(), bytes.data(), bytes.size());
        paths.push_back(std::move(wide));
    }
    return paths;
}

template <typename T>
py::bytes ColumnBytes(const std::vector<T>& values, int field, std::size_t rows) {
    return py::bytes(reinterpret_cast<const char*>(values.data() + static_cast<std::size_t>(field) * rows),
                     rows * sizeof(T));
}

py::tuple AnalyzeBatch(const py::list& inputs, const py::object& wantTexts, std::size_t threads) {
    std::vector<bool> texts(inputs.size(), false);
    if (!wantTexts.is_none()) {
        const py::list wanted = wantTexts;
        if (wanted.size() != inputs.size()) throw py::value_error("want_texts has one entry for each input");
        for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = py::cast<bool>(wanted[i]);
    }
    Batch batch(WidePaths(inputs), std::move(texts));
    const std::size_t rows = batch.inputs.size();
    {
        const py::gil_scoped_release released;
        RunBatch(batch, std::max<std::size_t>(1, std::min(threads, rows)));
    }

    // key -> (kind, values, missing): the values of a count as int64, of a
    // fraction as float64, of a text as int32 indices into LEVELS.
    py::dict columns;
    for (int field = 0; field < FIELD_COUNT; ++field) {
        const FieldKind kind = REPORT_FIELDS[field].kind;
        py::bytes values;
        const char* name = "fraction";
        if (kind == FieldKind::Count) {
            values = ColumnBytes(batch.columns.counts, field, rows);
            name = "count";
        } else if (kind == FieldKind::Text) {
            values = ColumnBytes(batch.columns.levels, field, rows);
            name = "level";
        } else {
            values = ColumnBytes(batch.columns.fractions, field, rows);
        }
        columns[py::str(REPORT_FIELDS[field].key)] =
            py::make_tuple(py::str(name), values, ColumnBytes(batch.columns.missing, field, rows));
    }
    py::list errors;
    py::list errnos;
    py::list lines;
    py::list reports;
    for (const RowOutcome& outcome : batch.outcomes) {
        errors.append(outcome.error == CallError::NONE ? py::object(py::none())
                                                       : py::object(py::str(FindErrorLine(outcome.error).name)));
        errnos.append(outcome.systemError);
        lines.append(py::bytes(outcome.errorLine));
        reports.append(outcome.error == CallError::NONE && !outcome.text.empty() ? py::object(py::bytes(outcome.text))
                                                                                 : py::object(py::none()));
    }
    return py::make_tuple(columns, errors, errnos, lines, reports);
}

}  // namespace

void BindBatch(py::module_& module) {
    module.def("analyze_batch", &AnalyzeBatch, py::arg("inputs"), py::arg("want_texts") = py::none(),
               py::arg("threads") = 1,
               "analyze_batch(inputs, want_texts=None, threads=1) -> (columns, errors, errnos, error_lines, "
               "reports)\n\n"
               "Analyses every input (UTF-16 code units in the machine's byte order) on up to threads threads, "
               "with the GIL released. columns maps each figure's key, in the report's order, to (kind, values, "
               "missing): kind 'count' (values int64), 'fraction' (float64, the value as printed) or 'level' "
               "(int32 indices into LEVELS), in the machine's byte order, and missing one byte a row, 1 where "
               "the row has no such figure. errors holds None or the name of each row's error line, errnos "
               "its cause or 0, error_lines the line as the library writes it (b'' on success), reports the "
               "report's text where want_texts asked for it (else None).");
    py::list levels;
    for (const ReadingLevelInfo& level : READING_LEVELS) levels.append(py::str(level.name));
    module.attr("LEVELS") = py::tuple(levels);
}

}  // namespace textfilecheck::python
