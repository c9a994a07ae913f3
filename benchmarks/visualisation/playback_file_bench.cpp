// Reading a playback file of 100,000 event records, as every reset does.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "components/visualisation/vis_event_recording.h"
#include "components/visualisation/vis_event_recording_sink.h"

namespace {

struct QuietSink : VisEventRecordingSink {
    void recordingMessage(int severity, const std::string&) override { errors += severity < 0 ? 1 : 0; }
    uint32_t recordingVerbosity() const override { return 0; }
    void setPlaybackTimeBase(uint64_t) override {}
    int errors = 0;
};

std::string writePlaybackFile(int records)
{
    char name[] = "/tmp/velmora_playback_bench_XXXXXX";
    const int fd = mkstemp(name);
    std::FILE* file = fdopen(fd, "wb");
    QuietSink sink;
    VisEventRecording writer(sink, "bench");
    writer.registerVisRegion(nullptr, "NULL");
    std::fputs("T 100000000 # timebase 1/N seconds for 1Hz master clock\n", file);
    for (int i = 0; i < records; ++i) {
        VisEvent e{};
        e.eventType = 1 + i % 6;
        e.keysym = i % 107;
        e.abs_x = i % 640;
        e.abs_y = i % 480;
        std::fputs(writer.formatEventRecord(uint64_t(i) * 1000, uint64_t(i) * 37, e, "\n").c_str(), file);
    }
    std::fclose(file);
    return name;
}

void readPlaybackFile(benchmark::State& state)
{
    const std::string path = writePlaybackFile(static_cast<int>(state.range(0)));
    QuietSink sink;
    VisEventRecording reader(sink, "bench");
    reader.registerVisRegion(nullptr, "NULL");
    for (auto _ : state) {
        reader.initPlayback(path);
        benchmark::DoNotOptimize(reader.playbackList().data());
    }
    if (reader.playbackList().size() != static_cast<size_t>(state.range(0)) || sink.errors != 0)
        state.SkipWithError("the file did not read back whole and clean");
    std::remove(path.c_str());
}
BENCHMARK(readPlaybackFile)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
