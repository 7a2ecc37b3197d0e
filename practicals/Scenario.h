#pragma once
// A graded practical's scenario: the board it runs on and its steps, as read from a teacher's
// YAML file by ScenarioReader. Plain data: the engine (ScenarioRun) gives it meaning.

#include "device/PicPart.h"
#include "device/Pin.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace vireo::practicals {

// A span of board time as written: seconds, or instruction cycles whatever the clock.
struct Duration {
    double seconds = 0;
    std::uint64_t cycles = 0;
    bool inCycles = false;

    std::uint64_t toCycles(std::uint32_t clockHz) const;
    QString text() const; // "200ms", "1000cycles"
};

enum class StepKind {
    // Actions.
    Delay,
    WriteSerial,
    SetPin,
    SetAnalog,
    PressKey,
    SquareWave,
    Reset,
    // Waits and expectations: each is a graded check.
    WaitSerial,
    WaitLabel,
    ExpectPin,
    ExpectLcd,
    ExpectLcdScreen,
    ExpectRegister,
    ExpectEeprom,
    ExpectI2cEeprom,
    ExpectSerial,
    ExpectWaveform,
    ExpectCycles,
};

enum class SerialMatch { Exact, Contains, Regex };

struct Step {
    StepKind kind = StepKind::Delay;
    QString key; // as written: "wait-serial"
    int line = 0, column = 0;

    Duration duration; // delay, press-key's hold, the waits' timeout
    QByteArray bytes;  // write-serial; wait-serial and expect-serial's text
    SerialMatch match = SerialMatch::Exact;
    QString text;       // expect-lcd's text, expect-serial's regex
    QStringList screen; // expect-lcd-screen
    sim::Pin pin{};     // set-pin, expect-pin, square-wave, expect-waveform
    int channel = 0;    // set-analog
    double volts = 0;
    int value = 0; // set-pin, expect-pin, expect-register, expect-eeprom
    QChar keyLabel;
    QString name; // expect-register's name (empty: by address)
    int address = 0;
    std::vector<std::uint8_t> values; // expect-i2c-eeprom
    double frequencyHz = 0;           // square-wave
    double dutyPercent = 50;
    // expect-waveform: the quantities checked and the tolerance (relative; points for duty).
    std::optional<double> expectFrequency, expectPeriod, expectDuty;
    double tolerance = 0.01;
    QString label; // wait-label
    QString from, to;
    std::optional<std::uint64_t> minCycles, maxCycles;

    int points = 1;
    QString message;

    bool graded() const { return kind >= StepKind::WaitSerial; }
};

struct BoardSetup {
    std::optional<sim::PicModel> pic;
    std::uint32_t clockHz = 20'000'000;
    std::optional<std::uint16_t> config;
    bool lcd = true;
    bool lcdLarge = false;
    bool keypad = true;
    bool i2cEeprom = true;
    bool displays = false;
};

struct Scenario {
    QString file;
    QString name, version, author, description;
    BoardSetup board;
    std::vector<Step> steps;

    int totalPoints() const;
};

} // namespace vireo::practicals
