// Feeds arbitrary bytes to the scenario reader. Whatever it refuses must say where and why;
// whatever it accepts must hold only what the engine can run: steps with a line, points, pins
// and durations in their ranges.

#include "practicals/ScenarioReader.h"

#include <QByteArray>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vireo::practicals;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::optional<Scenario> s = ScenarioReader::read(text, QStringLiteral("f.yaml"), &error);
    if (!s) {
        if (!error.startsWith(QStringLiteral("f.yaml:"))) std::abort();
        return 0;
    }
    if (s->steps.empty()) std::abort();
    for (const Step& step : s->steps) {
        if (step.line < 1 || step.column < 1 || step.points < 0) std::abort();
        if (step.pin.bit < 0 || step.pin.bit > 7) std::abort();
        if (step.duration.toCycles(s->board.clockHz) > (std::uint64_t(1) << 42)) std::abort();
        if (step.kind == StepKind::ExpectLcd && (step.value < 1 || step.value > 4)) std::abort();
    }
    (void)s->totalPoints();
    return 0;
}
