// The cost of one message of the tree on standard output, as the layer
// prints it: to a pipe whose reader keeps up, and to /dev/null.
#include "vyt/vyt_message_printer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const std::string k_message = "IoT_Velmora.board.flashloader0: FlashLoader: Loaded 977 kB from file 'image.img'";

// Standard output goes to `fd` while this lives.
class standard_output_to {
public:
    explicit standard_output_to(int fd) : saved_(::dup(STDOUT_FILENO))
    {
        std::cout.flush();
        ::dup2(fd, STDOUT_FILENO);
    }
    ~standard_output_to()
    {
        std::cout.flush();
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    standard_output_to(const standard_output_to&) = delete;
    standard_output_to& operator=(const standard_output_to&) = delete;

private:
    int saved_;
};

void BM_MessageToAPipe(benchmark::State& state)
{
    int ends[2];
    if (::pipe(ends) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    // A reader that keeps up, as a terminal or a pager that is read.
    std::thread reader([fd = ends[0]] {
        char buffer[65536];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
    });
    {
        const standard_output_to pipe(ends[1]);
        for (auto _ : state)
            vyt::vyt_print_message(k_message, 1);
    }
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
}
BENCHMARK(BM_MessageToAPipe);

void BM_MessageToDevNull(benchmark::State& state)
{
    const int null = ::open("/dev/null", O_WRONLY);
    {
        const standard_output_to devnull(null);
        for (auto _ : state)
            vyt::vyt_print_message(k_message, 1);
    }
    ::close(null);
}
BENCHMARK(BM_MessageToDevNull);

} // namespace
