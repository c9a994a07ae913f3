// Writes its arguments, one a line, to the file named by LAUNCH_PROBE_OUT;
// with LAUNCH_PROBE_SIGNALS set, then how it found SIGXFSZ and SIGPIPE
// ("SIGXFSZ ignored" or "SIGXFSZ default", one a line).
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const char* path = std::getenv("LAUNCH_PROBE_OUT");
    if (!path)
        return 1;
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    if (std::getenv("LAUNCH_PROBE_SIGNALS") != nullptr) {
        const struct {
            int number;
            const char* name;
        } signals[] = {{SIGXFSZ, "SIGXFSZ"}, {SIGPIPE, "SIGPIPE"}};
        for (const auto& s : signals) {
            struct sigaction action {};
            sigaction(s.number, nullptr, &action);
            std::fprintf(out, "%s %s\n", s.name, action.sa_handler == SIG_IGN ? "ignored" : "default");
        }
    }
    std::fclose(out);
    return 0;
}
