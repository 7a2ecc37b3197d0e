#pragma once
// One scenario run on one program, on a simulated board of its own: a fresh PIC with the
// program, the board's parts as the scenario wires them, and the PC on the serial line. The
// steps run in order; each wait and expectation leaves a CheckResult.

#include "practicals/Scenario.h"

#include "memory/ArchivoCod.h"
#include "memory/ProgramaPic.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vireo::practicals {

struct CheckResult {
    int step = 0; // from 1, in the scenario's order
    QString key;
    int line = 0;
    bool passed = false;
    QString expected, got;
    double seconds = 0; // board time when it was decided
    std::uint64_t cycle = 0;
    int points = 0; // the step's worth
    QString message;

    int earned() const { return passed ? points : 0; }
    // "paso 4 (línea 12): wait-serial"
    QString title() const;
};

class ScenarioRun {
public:
    // `cod` may be empty (a HEX without its .cod): names and labels then go unresolved.
    ScenarioRun(const Scenario& scenario, const ProgramaPic& program, const ArchivoCod& cod);
    ~ScenarioRun();
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;

    // Every step, in order.
    std::vector<CheckResult> run();

private:
    struct Board;
    CheckResult check(const Step& step, int index);
    // Runs to `end` (a cycle), feeding square waves; stops early, returning true, once
    // `done` says so (asked every slice of about half a byte on the serial line) or at a
    // breakpoint.
    template <typename Done> bool runUntil(std::uint64_t end, Done done);
    void runFor(std::uint64_t cycles);
    void collectSerial();
    std::optional<int> labelAddress(const QString& label) const;
    // Runs until the program reaches `address` or `end`; true when it got there.
    bool runToAddress(int address, std::uint64_t end);
    double seconds() const;

    const Scenario& scenario_;
    const ArchivoCod& cod_;
    std::unique_ptr<Board> board_;
    QByteArray pending_; // what the program sent that no serial wait has matched yet
};

} // namespace vireo::practicals
