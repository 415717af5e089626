// Windows: the program started by the test support's child starter, its
// outputs on pipes read by threads of their own, in a console of its own,
// where Ctrl-C can reach it alone.
#include "../program_run.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "win32/child_start.h"
#include "win32/process_text.h"

namespace orvo::test {
namespace {

// Call it straight after the failed call: another Windows call in between may replace the last
// error.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

handle_pair make_sink(sink kind) {
    switch (kind) {
    case sink::pipe: return make_pipe(false);
    case sink::closed_pipe: {
        handle_pair p = make_pipe(false);
        // Closes the reading end before the program starts, so its writes find nobody there.
        p.ours.reset();
        return p;
    }
    // The null device is opened for reading only, so a write to it is refused with "access
    // denied", the error full_disk_reason() words. There is nothing to read back, hence the empty
    // first handle.
    case sink::full_disk: return {unique_handle(), inherited_null(GENERIC_READ)};
    case sink::terminal: break;
    }
    // Reached for terminal, which has a text in unavailable(). A new kind that ends here needs one
    // too, as logic_error cannot be built from null.
    throw std::logic_error(unavailable(kind));
}

}  // namespace

std::filesystem::path native_path(std::string_view bytes) { return wide_of(bytes); }

// Null means that the sink can be made.
const char* unavailable(sink kind) {
    if (kind == sink::terminal)
        return "a Windows console is no byte stream: what a program writes there is read back "
               "from the console's screen, not as the bytes it wrote";
    return nullptr;
}

std::string full_disk_reason() { return std::system_category().message(ERROR_ACCESS_DENIED); }

struct program::state {
    state(unique_handle out_pipe, unique_handle err_pipe)
        : out(std::move(out_pipe)), err(std::move(err_pipe)) {}

    // Empty once finish() has taken the exit code; the destructor goes by this.
    unique_handle process;
    DWORD id = 0;
    unique_handle in;
    pipe_reader out;
    pipe_reader err;
};

// The child's ends stay in the local pairs and go when the constructor returns. If they were kept,
// the output pipes would stay open after the program's end and the readers would not see it.
program::program(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 sinks to) {
    handle_pair in = make_pipe(true);
    handle_pair out = make_sink(to.out);
    handle_pair err = make_sink(to.err);
    started_child started = start_child(beside_this_program(ORVO_PROGRAM), args, environment,
                                        {in.childs.get(), out.childs.get(), err.childs.get()});
    state_ = std::make_unique<state>(std::move(out.ours), std::move(err.ours));
    state_->process = std::move(started.process);
    state_->id = started.id;
    state_->in = std::move(in.ours);
}

// Ends a program that a test left running. TerminateProcess only starts the ending, so the wait
// makes sure that it is over.
program::~program() {
    if (state_->process) {
        ::TerminateProcess(state_->process.get(), 1);
        ::WaitForSingleObject(state_->process.get(), INFINITE);
    }
}

void program::wait_for_error_text(std::string_view text) {
    if (!state_->err.wait_for(text))
        throw std::runtime_error("the program ended before writing " + std::string(text) +
                                 "; it wrote: " + state_->err.text_so_far());
}

void program::write_input(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // At most 1 MiB a call, which also keeps the size within a DWORD. The loop moves on by
        // what was really written.
        const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        if (!::WriteFile(state_->in.get(), bytes.data(), size, &written, nullptr))
            fail("WriteFile");
        bytes.remove_prefix(written);
    }
}

void program::interrupt() const { send_console_event(state_->id, CTRL_C_EVENT); }

// Unlike write_input(), a failed write is no error here: the program may rightly end with input
// left over.
program_result program::finish(std::string_view input) {
    // A program that ends without reading its input ends the writing too.
    while (!input.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(std::min<std::size_t>(input.size(), 1u << 20));
        if (!::WriteFile(state_->in.get(), input.data(), size, &written, nullptr)) break;
        input.remove_prefix(written);
    }
    // Has to come before reading the outputs: a program that reads to the end of its input would
    // wait for more, and text() would wait for the program.
    state_->in.reset();
    program_result result;
    result.out = state_->out.text();
    result.err = state_->err.text();
    if (::WaitForSingleObject(state_->process.get(), INFINITE) != WAIT_OBJECT_0)
        fail("WaitForSingleObject");
    DWORD code = 0;
    if (!::GetExitCodeProcess(state_->process.get(), &code)) fail("GetExitCodeProcess");
    // Marks the program as finished, so that the destructor does not terminate it.
    state_->process.reset();
    result.status = static_cast<int>(code);
    return result;
}

}  // namespace orvo::test
