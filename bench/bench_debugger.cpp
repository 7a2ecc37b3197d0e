// What a debugging session costs on the mixed program of bench_pic (calls, a table, indirect
// addressing, bank switching and a TMR0 interrupt): the device alone; a session with nothing
// set; ten breakpoints and a data breakpoint that never stop it; the history on (with the
// diagnostics, as a session starts); a step back after 100 M cycles; the session's memory.

#include "debugger/Debugger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

using vireo::sim::DataBreakpoint;
using vireo::sim::Debugger;
using vireo::sim::DiagnosticKind;
using vireo::sim::kDiagnosticKinds;
using vireo::sim::Pic16F87x;

namespace {

void load(Pic16F87x& pic, int origin, std::initializer_list<std::uint16_t> words) {
    for (std::uint16_t w : words)
        pic.setProgramWord(origin++, w);
}

void mixedProgram(Pic16F87x& pic) {
    load(pic, 0x0000, {0x2820});
    load(pic, 0x0004,
         {0x00F0, 0x0E03, 0x00F1, 0x110B, 0x0AF2, 0x0E71, 0x0083, 0x0EF0, 0x0E70, 0x0009});
    load(pic, 0x0020,
         {0x1683, 0x3000, 0x0081, 0x1283, 0x30A0, 0x008B, 0x3020, 0x0084, 0x0800, 0x3E01, 0x0080,
          0x0A84, 0x2040, 0x1F04, 0x2828, 0x3003, 0x2043, 0x07D0, 0x1703, 0x0AA0, 0x1303, 0x2826});
    load(pic, 0x0040, {0x0DE0, 0x03E1, 0x0008, 0x0782, 0x3401, 0x3402, 0x3403, 0x3404});
    pic.powerOnReset();
}

// Cycles per processor second of run().
double rate(const std::function<std::uint64_t()>& run) {
    const std::clock_t start = std::clock();
    const std::uint64_t done = run();
    return double(done) / (double(std::clock() - start) / CLOCKS_PER_SEC);
}

void quiet(Debugger& dbg) {
    dbg.setHistoryEnabled(false);
    for (int k = 0; k < kDiagnosticKinds; ++k)
        dbg.setSilenced(DiagnosticKind(k), true);
}

} // namespace

int main(int argc, char** argv) {
    const std::uint64_t cycles = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;

    // Each configuration runs in turn, several rounds, and keeps its best: on a shared machine
    // the others' load comes and goes, and the rounds run the sessions past the snapshots they
    // keep (128 M cycles), where old ones are dropped.
    struct Config {
        const char* name;
        double goal; // % slower than the device alone at most
        std::function<void(Debugger&)> setUp;
        std::unique_ptr<Pic16F87x> pic;
        std::unique_ptr<Debugger> dbg;
        double best = 0;
    };
    std::vector<Config> configs;
    configs.push_back({"session, nothing set", 5, quiet, {}, {}});
    configs.push_back({"10 breakpoints + 1 data",
                       15,
                       [](Debugger& dbg) {
                           quiet(dbg);
                           // Never reached, and a register nothing writes.
                           for (int i = 0; i < 10; ++i)
                               dbg.addBreakpoint(0x0100 + i);
                           dbg.addDataBreakpoint(0x0A0, DataBreakpoint::Kind::Written);
                       },
                       {},
                       {}});
    configs.push_back({"history and diagnostics", 25, [](Debugger&) {}, {}, {}});
    Pic16F87x alone;
    mixedProgram(alone);
    alone.run(1'000'000);
    for (Config& c : configs) {
        c.pic = std::make_unique<Pic16F87x>();
        mixedProgram(*c.pic);
        c.dbg = std::make_unique<Debugger>(*c.pic);
        c.setUp(*c.dbg);
        c.dbg->begin(false);
        c.dbg->continueRun(1'000'000);
    }
    constexpr int kRounds = 3;
    double base = 0;
    for (int round = 0; round < kRounds; ++round) {
        base = std::max(base, rate([&] { return alone.run(cycles); }));
        for (Config& c : configs)
            c.best = std::max(c.best, rate([&] {
                                  const std::uint64_t start = c.pic->cycles();
                                  c.dbg->continueRun(cycles);
                                  return c.pic->cycles() - start;
                              }));
    }
    std::printf("device alone               %12.0f cycles/s (best of %d)\n", base, kRounds);
    for (const Config& c : configs) {
        const double slower = 100.0 * (base - c.best) / base;
        std::printf("%-26s %12.0f cycles/s  %5.1f %% slower than the device alone "
                    "(goal: under %.0f %%) %s\n",
                    c.name, c.best, slower, c.goal, slower < c.goal ? "ok" : "MISSED");
    }
    configs.clear();

    // Step back after 100 M cycles (history on), and the session's memory then.
    Pic16F87x pic;
    mixedProgram(pic);
    Debugger dbg(pic);
    dbg.begin(false);
    dbg.continueRun(100'000'000);
    double worst = 0, total = 0;
    constexpr int kBacks = 20;
    for (int i = 0; i < kBacks; ++i) {
        const auto start = std::chrono::steady_clock::now();
        dbg.stepBack();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        worst = std::max(worst, ms);
        total += ms;
    }
    std::printf("step back after 100 M cycles: %.1f ms mean, %.1f ms worst of %d (goal: under "
                "50 ms) %s\n",
                total / kBacks, worst, kBacks, worst < 50 ? "ok" : "MISSED");
    const double mb = double(dbg.memoryBytes()) / 1e6;
    std::printf("session memory: %.1f MB (history of %zu instructions: %.1f MB) (goal: under "
                "64 MB) %s\n",
                mb, dbg.history().size(), double(dbg.history().memoryBytes()) / 1e6,
                mb < 64 ? "ok" : "MISSED");
    return 0;
}
