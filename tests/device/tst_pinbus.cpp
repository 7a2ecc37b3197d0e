// Outside devices on the PIC's pins: what they hear of the outputs and when, and the levels
// and voltages they put on the inputs, also ones computed from other pins when the PIC looks.

#include "device/Pic16F87x.h"
#include "device/PinBus.h"

#include <QtTest>

#include <initializer_list>
#include <memory>
#include <vector>

using namespace vireo::sim;

namespace {

constexpr int PORTB = 0x06, INTCON = 0x0B;
constexpr std::uint16_t kBsfRp0 = 0x1683, kBcfRp0 = 0x1283;
constexpr std::uint16_t movlw(int k) {
    return std::uint16_t(0x3000 | k);
}
constexpr std::uint16_t movwf(int f) {
    return std::uint16_t(0x0080 | f);
}
constexpr std::uint16_t clrf(int f) {
    return std::uint16_t(0x0180 | f);
}
constexpr std::uint16_t movfW(int f) {
    return std::uint16_t(0x0800 | f);
}

void load(Pic16F87x& pic, std::initializer_list<std::uint16_t> words) {
    int address = 0;
    for (std::uint16_t w : words)
        pic.setProgramWord(address++, w);
}

struct Heard {
    int bit;
    bool driving;
    bool level;
    std::uint64_t cycle;
    friend bool operator==(const Heard&, const Heard&) = default;
};

// Records what it hears; drives its pins to levels the test sets, or to a function of the
// other pins it heard (a keypad column that follows the row the program drives).
class ScriptedDevice : public PinDevice {
public:
    void pinDriven(Pin pin, bool driving, bool level, std::uint64_t cycle) override {
        heard.push_back({pin.bit, driving, level, cycle});
        const std::uint8_t bit = std::uint8_t(1u << pin.bit);
        outputs = std::uint8_t(driving && level ? outputs | bit : outputs & ~bit);
    }
    Drive drive(Pin pin, std::uint64_t cycle) override {
        ++asked;
        lastAsk = cycle;
        if (followRow >= 0 && pin.bit == followRow + 4)
            return (outputs >> followRow) & 1 ? Drive::High : Drive::Low;
        return level;
    }
    std::optional<double> voltage(Pin, std::uint64_t) override { return volts; }

    std::vector<Heard> heard;
    std::uint8_t outputs = 0;
    int followRow = -1;
    Drive level = Drive::None;
    std::optional<double> volts;
    int asked = 0;
    std::uint64_t lastAsk = 0;
};

} // namespace

class TstPinBus : public QObject {
    Q_OBJECT

private slots:
    // A listener hears the pin's state when it attaches, then each change the program makes
    // with the first cycle of the instruction that makes it, and nothing when nothing changes.
    void listenerHearsOutputChanges() {
        Pic16F87x pic;
        load(pic, {kBsfRp0, movlw(0xFE), movwf(0x06), kBcfRp0, movlw(0x01), movwf(PORTB),
                   movwf(PORTB), clrf(PORTB), kBsfRp0, movlw(0xFF), movwf(0x06)});
        ScriptedDevice led;
        pic.pinBus().attach(led, {Port::B, 0}, PinBus::Listens);
        pic.run(11);
        const std::vector<Heard> want = {
            {0, false, false, 0}, // on attaching: an input
            {0, true, false, 2},  // TRISB<0> cleared: drives its latch, 0
            {0, true, true, 5},   // PORTB = 1
            {0, true, false, 7},  // CLRF PORTB (the second write of 1 changed nothing)
            {0, false, false, 10} // an input again
        };
        QCOMPARE(led.heard, want);
    }

    // A device that goes away leaves the bus: its level is gone from the pin and nobody asks it
    // again. A bus that goes away first leaves its devices free to go later.
    void devicesAndBusGoInEitherOrder() {
        Pic16F87x pic;
        auto button = std::make_unique<ScriptedDevice>();
        button->level = Drive::High;
        pic.pinBus().attach(*button, {Port::B, 0}, PinBus::Drives);
        QVERIFY(pic.pinLevel(Port::B, 0));
        button.reset();
        QVERIFY(!pic.pinLevel(Port::B, 0));

        ScriptedDevice copy;
        {
            auto other = std::make_unique<Pic16F87x>();
            ScriptedDevice led;
            other->pinBus().attach(led, {Port::B, 1}, PinBus::Listens | PinBus::Drives);
            copy = led; // a copy is on no bus
            QVERIFY(other->pinBus().attached(led));
            QVERIFY(!other->pinBus().attached(copy));
            auto outlives = std::make_unique<ScriptedDevice>();
            other->pinBus().attach(*outlives, {Port::B, 2}, PinBus::Drives);
            other.reset();
            outlives.reset(); // its bus is gone: nothing to leave
        }
    }

    // RA4 is open drain: it drives only a low.
    void openDrainDrivesOnlyLow() {
        Pic16F87x pic;
        ScriptedDevice probe;
        pic.pinBus().attach(probe, {Port::A, 4}, PinBus::Listens);
        pic.writeRegister(0x85, 0x2F); // TRISA<4> an output
        QCOMPARE(probe.heard.back().driving, true);
        QCOMPARE(probe.heard.back().level, false);
        pic.writeRegister(0x05, 0x10);
        QCOMPARE(probe.heard.back().driving, false);
    }

    // A keypad: the column on RB4 follows the row on RB0 at the moment the program reads
    // PORTB, and a change of the row that changes the column raises RBIF.
    void levelComputedFromOtherPins() {
        Pic16F87x pic;
        load(pic, {kBsfRp0, movlw(0xF0), movwf(0x06), kBcfRp0, movlw(0x01), movwf(PORTB),
                   movfW(PORTB), movwf(0x20), clrf(PORTB), movfW(PORTB), movwf(0x21)});
        ScriptedDevice keypad;
        keypad.followRow = 0;
        pic.pinBus().attach(keypad, {Port::B, 0}, PinBus::Listens);
        pic.pinBus().attach(keypad, {Port::B, 4}, PinBus::Drives);
        pic.run(11);
        QCOMPARE(int(pic.readRegister(0x20)) & 0x10, 0x10);
        QCOMPARE(int(pic.readRegister(0x21)) & 0x10, 0x00);
        QVERIFY(pic.readRegister(INTCON) & 0x01); // RBIF: RB4 changed after the read
    }

    // A device that changes its level by itself says so, and the PIC sees the edge at once.
    void deviceEdgeRaisesInt() {
        Pic16F87x pic;
        ScriptedDevice button;
        pic.pinBus().attach(button, {Port::B, 0}, PinBus::Drives);
        button.level = Drive::Low;
        pic.pinBus().levelsChanged();
        QVERIFY(!(pic.readRegister(INTCON) & 0x02));
        button.level = Drive::High;
        pic.pinBus().levelsChanged();
        QVERIFY(pic.readRegister(INTCON) & 0x02); // INTEDG set after reset: rising edge
        QVERIFY(pic.pinLevel(Port::B, 0));
        pic.pinBus().detach(button);
        QVERIFY(!pic.pinLevel(Port::B, 0)); // floats: no pull-ups after reset
    }

    // Devices win over the fixed level; among devices a low wins.
    void driversCombine_data() {
        QTest::addColumn<int>("fixed"); // -1 none, 0, 1
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("want");
        auto d = [](Drive v) { return int(v); };
        QTest::newRow("fixed high alone") << 1 << d(Drive::None) << d(Drive::None) << true;
        QTest::newRow("device low over fixed high")
            << 1 << d(Drive::Low) << d(Drive::None) << false;
        QTest::newRow("device high over fixed low")
            << 0 << d(Drive::High) << d(Drive::None) << true;
        QTest::newRow("low wins among devices") << -1 << d(Drive::High) << d(Drive::Low) << false;
        QTest::newRow("both high") << 0 << d(Drive::High) << d(Drive::High) << true;
        QTest::newRow("nothing: floats low") << -1 << d(Drive::None) << d(Drive::None) << false;
    }

    void driversCombine() {
        QFETCH(int, fixed);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, want);
        Pic16F87x pic;
        ScriptedDevice a, b;
        a.level = Drive(first);
        b.level = Drive(second);
        if (fixed >= 0) pic.setInputLevel(Port::C, 3, fixed == 1);
        pic.pinBus().attach(a, {Port::C, 3}, PinBus::Drives);
        pic.pinBus().attach(b, {Port::C, 3}, PinBus::Drives);
        QCOMPARE(pic.pinLevel(Port::C, 3), want);
        QCOMPARE(bool(pic.readRegister(0x07) & 0x08), want);
    }

    // Analog voltages: a device's first, else the fixed one, else none.
    void voltages() {
        Pic16F87x pic;
        PinBus& bus = pic.pinBus();
        const Pin an0{Port::A, 0};
        QVERIFY(!bus.voltage(an0, 0).has_value());
        bus.setVoltage(an0, 2.5);
        QCOMPARE(*bus.voltage(an0, 0), 2.5);
        ScriptedDevice pot;
        bus.attach(pot, an0, PinBus::Analog);
        QCOMPARE(*bus.voltage(an0, 0), 2.5); // the device sets none
        pot.volts = 4.0;
        QCOMPARE(*bus.voltage(an0, 0), 4.0);
        bus.detach(pot);
        bus.clearVoltage(an0);
        QVERIFY(!bus.voltage(an0, 0).has_value());
    }

    // Nothing attached: no device is ever asked, the fixed levels behave as before, and they
    // travel with the saved state.
    void fixedLevelsAlone() {
        Pic16F87x pic;
        ScriptedDevice elsewhere;
        pic.pinBus().attach(elsewhere, {Port::D, 7}, PinBus::Drives);
        const int askedBefore = elsewhere.asked;
        pic.setInputLevel(Port::B, 1, true);
        QVERIFY(pic.inputLevel(Port::B, 1));
        QVERIFY(pic.readRegister(PORTB) & 0x02);
        QCOMPARE(elsewhere.asked, askedBefore); // PORTD was not looked at
        const QByteArray state = pic.saveState();
        pic.setInputLevel(Port::B, 1, false);
        QVERIFY(pic.loadState(state));
        QVERIFY(pic.inputLevel(Port::B, 1));
    }
};

QTEST_GUILESS_MAIN(TstPinBus)
#include "tst_pinbus.moc"
