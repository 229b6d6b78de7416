// Sends what the process writes to standard output (descriptor 1, where the
// library prints its console lines) elsewhere for the life of the object:
// to the null device or to standard error. The redirection is of the whole
// process, so it is set up before any analysis thread starts and undone after
// the last has ended; the host's own output goes to the saved descriptor.
#ifndef TEXTFILECHECK_CLI_CONSOLE_REDIRECT_H
#define TEXTFILECHECK_CLI_CONSOLE_REDIRECT_H

namespace textfilecheck_cli {

enum class ConsoleTarget { UNCHANGED, NOWHERE, STANDARD_ERROR };

class ConsoleRedirect {
public:
    explicit ConsoleRedirect(ConsoleTarget target);
    ~ConsoleRedirect();
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;

    // A duplicate of standard output as it was before, or -1 when unchanged.
    int SavedOutput() const { return saved_; }

private:
    int saved_ = -1;
};

}  // namespace textfilecheck_cli

#endif
