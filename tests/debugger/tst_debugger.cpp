// The debugging session on programs gpasm assembles here: stepping, breakpoints with conditions
// and hit counts, data breakpoints, the stopwatch, going back in time exactly (registers,
// EEPROM, pins), and the diagnostics.

#include "debugger/Debugger.h"
#include "device/RegisterNames.h"
#include "memory/ArchivoCod.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

using namespace vireo;
using namespace vireo::sim;

namespace {

// Everything a step back must give back: the device's volatile state and its EEPROM.
QByteArray everything(const Pic16F87x& pic) {
    QByteArray out = pic.saveState();
    for (int a = 0; a < Pic16F87x::kEepromSize; ++a)
        out += char(pic.eeprom(a));
    return out;
}

void load(Pic16F87x& pic, const ArchivoCod& cod, std::uint16_t start) {
    for (int a = 0; a < Pic16F87x::kProgramWords; ++a)
        pic.setProgramWord(a, cod.Palabra(a));
    pic.powerOnReset();
    pic.setPc(start);
}

} // namespace

class TstDebugger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
            QSKIP("gpasm no está instalado (scripts/setup.sh lo instala)");
        QVERIFY(dir_.isValid());
        for (const char* f : {"retardo", "eeprom"}) {
            const QString asm_ = QLatin1String(f) + QStringLiteral(".asm");
            QVERIFY(
                QFile::copy(QStringLiteral(VIREO_TEST_DATA "/cod/") + asm_, dir_.filePath(asm_)));
            QProcess as;
            as.setWorkingDirectory(dir_.path());
            as.start(QStringLiteral("gpasm"), {QStringLiteral("-p"), QStringLiteral("p16f877"),
                                               QStringLiteral("-w"), QStringLiteral("2"), asm_});
            QVERIFY(as.waitForFinished(60000));
            QCOMPARE(as.exitCode(), 0);
        }
        QCOMPARE(retardo_.Leer(dir_.filePath(QStringLiteral("retardo.cod"))),
                 ArchivoCod::Lectura::Leido);
        QCOMPARE(eeprom_.Leer(dir_.filePath(QStringLiteral("eeprom.cod"))),
                 ArchivoCod::Lectura::Leido);
    }

    // Into the table's CALL, over the delay's CALL, out of a subroutine; the stack on the way.
    void stepping() {
        Pic16F87x pic;
        load(pic, retardo_, 0x0004);
        Debugger dbg(pic);
        dbg.setSymbols(&retardo_);
        dbg.begin();
        const int tabla = *retardo_.DireccionEtiqueta(QStringLiteral("tabla"));
        const int llamada = tabla - 4; // call tabla
        QCOMPARE(dbg.runTo(llamada, 1000).reason, Stop::Reason::Reached);
        QCOMPARE(int(pic.pc()), llamada);
        Stop s = dbg.stepInto();
        QCOMPARE(s.reason, Stop::Reason::Step);
        QCOMPARE(int(s.pc), tabla);
        QCOMPARE(dbg.stack(), std::vector<std::uint16_t>{std::uint16_t(llamada + 1)});
        s = dbg.stepOut(1000);
        QCOMPARE(s.reason, Stop::Reason::Reached);
        QCOMPARE(int(s.pc), llamada + 1);
        QCOMPARE(pic.w(), std::uint8_t(0x22)); // contador 1: the table's second entry
        QVERIFY(dbg.wChanged());
        QVERIFY(dbg.stack().empty());
        dbg.stepInto(); // movwf resultado
        QVERIFY(dbg.changedRegisters().test(0x23));
        QVERIFY(!dbg.changedRegisters().test(0x20));
        // Over the delay: the stopwatch times it. call 2, movlw/movwf 2, two turns of the loop
        // 3 each, the last decfsz 2, return 2.
        dbg.zeroStopwatch();
        s = dbg.stepOver(1000);
        QCOMPARE(s.reason, Stop::Reason::Step);
        QCOMPARE(int(s.pc), llamada + 3);
        QCOMPARE(dbg.stopwatchCycles(), std::uint64_t(14));
        QCOMPARE(dbg.stopwatchSeconds(), 14 * 4.0 / 20e6);
        QCOMPARE(dbg.cyclesSinceReset(), pic.cycles());
        // A plain instruction is stepped over as it is stepped into.
        QCOMPARE(int(dbg.stepOver(1000).pc), *retardo_.DireccionEtiqueta(QStringLiteral("bucle")));
    }

    void breakpoints_data() {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("hitCount");
        QTest::addColumn<int>("contador"); // when it stops, at bucle
        QTest::newRow("always") << QString() << 0 << 0;
        QTest::newRow("contador == 3") << QStringLiteral("contador == 3") << 0 << 3;
        QTest::newRow("by address") << QStringLiteral("0x20 >= 5") << 0 << 5;
        QTest::newRow("bit test") << QStringLiteral("contador & 0x04") << 0 << 4;
        QTest::newRow("fifth arrival") << QString() << 5 << 4;
        QTest::newRow("condition and count") << QStringLiteral("contador != 1") << 3 << 3;
        QTest::newRow("W") << QStringLiteral("W == 3") << 0 << 1; // after the first delay
    }
    void breakpoints() {
        QFETCH(QString, condition);
        QFETCH(int, hitCount);
        QFETCH(int, contador);
        Pic16F87x pic;
        load(pic, retardo_, 0x0004);
        Debugger dbg(pic);
        dbg.setSymbols(&retardo_);
        dbg.begin();
        const int bucle = *retardo_.DireccionEtiqueta(QStringLiteral("bucle"));
        QString error;
        const int id = dbg.addBreakpoint(bucle, condition, hitCount, &error);
        QVERIFY2(id > 0, qPrintable(error));
        const Stop s = dbg.continueRun(100000);
        QCOMPARE(s.reason, Stop::Reason::Breakpoint);
        QCOMPARE(s.id, id);
        QCOMPARE(int(pic.pc()), bucle);
        QCOMPARE(int(pic.readRegister(0x20)), contador);
        // Continuing from a breakpoint does not stop at once on it.
        const Stop again = dbg.continueRun(100000);
        QCOMPARE(again.reason, Stop::Reason::Breakpoint);
        QVERIFY(again.cycle > s.cycle);
    }

    void conditionErrors_data() {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown name")
            << QStringLiteral("cuenta == 3") << QStringLiteral("desconocido: cuenta");
        QTest::newRow("label") << QStringLiteral("bucle == 3")
                               << QStringLiteral("desconocido: bucle");
        QTest::newRow("too big") << QStringLiteral("contador == 300")
                                 << QStringLiteral("Valor no válido");
        QTest::newRow("no value") << QStringLiteral("contador ==")
                                  << QStringLiteral("Valor no válido");
    }
    void conditionErrors() {
        QFETCH(QString, condition);
        QFETCH(QString, error);
        Pic16F87x pic;
        Debugger dbg(pic);
        dbg.setSymbols(&retardo_);
        QString e;
        QCOMPARE(dbg.addBreakpoint(4, condition, 0, &e), 0);
        QVERIFY2(e.contains(error), qPrintable(e));
        QVERIFY(dbg.breakpoints().empty());
    }

    void dataBreakpoints() {
        Pic16F87x pic;
        load(pic, retardo_, 0x0004);
        Debugger dbg(pic);
        dbg.setSymbols(&retardo_);
        dbg.begin();
        const int resultado = *dbg.registerNamed(QStringLiteral("resultado"));
        // Written: the instruction that wrote it has run.
        const int escrito = dbg.addDataBreakpoint(resultado, DataBreakpoint::Kind::Written);
        Stop s = dbg.continueRun(100000);
        QCOMPARE(s.reason, Stop::Reason::DataBreakpoint);
        QCOMPARE(s.id, escrito);
        QCOMPARE(pic.readRegister(resultado), std::uint8_t(0x22));
        QCOMPARE(int(pic.pc()), *retardo_.DireccionEtiqueta(QStringLiteral("tabla")) - 2);
        dbg.setEnabled(escrito, false);
        // Changed: d1 from the delay, through its bank 2 mirror... d1 is at 0x21 in bank 0; a
        // mirror address of a shared register would name the same.
        const int cambia = dbg.addDataBreakpoint(*dbg.registerNamed(QStringLiteral("d1")),
                                                 DataBreakpoint::Kind::Changed);
        s = dbg.continueRun(100000);
        QCOMPARE(s.id, cambia);
        QCOMPARE(pic.readRegister(0x21), std::uint8_t(3));
        s = dbg.continueRun(100000);
        QCOMPARE(pic.readRegister(0x21), std::uint8_t(2));
        QVERIFY(dbg.removeBreakpoint(cambia));
        // STATUS answers in every bank: a write to 0x83 is a write to it.
        dbg.addDataBreakpoint(0x183, DataBreakpoint::Kind::Written);
        s = dbg.continueRun(100000);
        QCOMPARE(s.reason, Stop::Reason::Budget); // nothing writes STATUS as a file
    }

    // Step back after a long run with pins changed on the way, EEPROM written all along, and
    // forward again: every state exactly as it was.
    void stepBackExactly() {
        Pic16F87x pic;
        load(pic, eeprom_, 0x0000);
        Debugger dbg(pic);
        dbg.begin(false);
        bool level = false;
        for (int i = 0; i < 25; ++i) {
            QCOMPARE(dbg.continueRun(100'003).reason, Stop::Reason::Budget);
            dbg.setInputLevel(Port::B, i % 8, level = !level);
        }
        QVERIFY(pic.cycles() > 2 * Debugger::kSnapshotCycles);
        QVERIFY(pic.eeprom(3) != 0xFF);
        std::vector<QByteArray> states{everything(pic)};
        for (int i = 0; i < 40; ++i) {
            dbg.stepInto();
            states.push_back(everything(pic));
        }
        for (int i = 39; i >= 0; --i) {
            QCOMPARE(dbg.stepBack().reason, Stop::Reason::Step);
            QVERIFY2(everything(pic) == states[std::size_t(i)], qPrintable(QString::number(i)));
        }
        for (int i = 1; i <= 40; ++i) {
            dbg.stepInto();
            QVERIFY(everything(pic) == states[std::size_t(i)]);
        }
        QCOMPARE(dbg.history().back().cycle + 1 <= pic.cycles(), true);
    }

    // A state from long ago, reached by running backwards to a breakpoint, is the one the run
    // passed through; a pin changed after it is undone, and changed again when running on.
    void reverseContinue() {
        Pic16F87x pic;
        load(pic, eeprom_, 0x0000);
        Debugger dbg(pic);
        dbg.setSymbols(&eeprom_);
        dbg.begin(false);
        const int bucle = *eeprom_.DireccionEtiqueta(QStringLiteral("bucle"));
        dbg.addBreakpoint(bucle, QStringLiteral("n == 40"));
        QCOMPARE(dbg.continueRun(10'000'000).reason, Stop::Reason::Breakpoint);
        const QByteArray at40 = everything(pic);
        QCOMPARE(dbg.continueRun(1000).reason, Stop::Reason::Budget);
        dbg.setInputLevel(Port::B, 7, true);
        dbg.addBreakpoint(bucle, QStringLiteral("n == 100"));
        QCOMPARE(dbg.continueRun(10'000'000).reason, Stop::Reason::Breakpoint);
        QCOMPARE(pic.readRegister(0x71), std::uint8_t(0x80)); // copia of PORTB
        const QByteArray at100 = everything(pic);
        QCOMPARE(dbg.reverseContinue().reason, Stop::Reason::Breakpoint);
        QVERIFY(everything(pic) == at40);
        QVERIFY(!pic.inputLevel(Port::B, 7));
        QCOMPARE(dbg.continueRun(10'000'000).reason, Stop::Reason::Breakpoint);
        QVERIFY(everything(pic) == at100);
        // Nothing before the first hit: back to where the recording starts.
        dbg.reverseContinue();
        QCOMPARE(dbg.reverseContinue().reason, Stop::Reason::HistoryStart);
        QCOMPARE(pic.cycles(), std::uint64_t(0));
    }

    void history() {
        Pic16F87x pic;
        load(pic, retardo_, 0x0004);
        Debugger dbg(pic, 64);
        dbg.begin();
        for (int i = 0; i < 12; ++i)
            dbg.stepInto();
        const ExecutionHistory& h = dbg.history();
        QCOMPARE(int(h.size()), 12);
        QCOMPARE(int(h.at(0).address), 4);
        QCOMPARE(int(h.at(0).word), 0x01A0); // clrf contador
        QCOMPARE(int(h.at(0).status) & 0x04, 0x04);
        QCOMPARE(int(h.at(5).w), 0x01); // addwf PCL,f leaves W
        QCOMPARE(int(h.at(6).w), 0x22); // retlw 0x22
        dbg.continueRun(10000);
        QCOMPARE(int(h.size()), 64); // the ring keeps the last ones
        for (std::size_t i = 1; i < h.size(); ++i)
            QVERIFY(h.at(i).cycle > h.at(i - 1).cycle);
        // A skipped instruction never ran: after decfsz's last turn comes return, not goto.
        for (std::size_t i = 1; i < h.size(); ++i)
            if (h.at(i - 1).word == 0x0BA1 && h.at(i).cycle - h.at(i - 1).cycle == 2)
                QCOMPARE(int(h.at(i).word), 0x0008);
    }

    // A write where the running part has no register, by the part's own map: the A parts'
    // comparator registers, the 28-pin parts' missing ports, the 4K parts' mirrored banks.
    void unimplementedRegisterFollowsThePart_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("address"); // written with MOVWF in its bank
        QTest::addColumn<bool>("diagnosed");
        const auto m = [](PicModel p) { return int(p); };
        QTest::newRow("CMCON on a 16F877") << m(PicModel::F877) << 0x9C << true;
        QTest::newRow("CMCON on a 16F877A") << m(PicModel::F877A) << 0x9C << false;
        QTest::newRow("CVRCON on a 16F874A") << m(PicModel::F874A) << 0x9D << false;
        QTest::newRow("CVRCON on a 16F874") << m(PicModel::F874) << 0x9D << true;
        QTest::newRow("PORTD on a 16F877") << m(PicModel::F877) << 0x08 << false;
        QTest::newRow("PORTD on a 16F876") << m(PicModel::F876) << 0x08 << true;
        QTest::newRow("TRISE on a 16F873A") << m(PicModel::F873A) << 0x89 << true;
        QTest::newRow("bank 2 reaching bank 0 on a 16F874") << m(PicModel::F874) << 0x120 << false;
        QTest::newRow("bank 3 reaching bank 1 on a 16F873") << m(PicModel::F873) << 0x1A0 << false;
        QTest::newRow("bank 3's own RAM on a 16F877") << m(PicModel::F877) << 0x190 << false;
    }
    void unimplementedRegisterFollowsThePart() {
        QFETCH(int, model);
        QFETCH(int, address);
        QFETCH(bool, diagnosed);
        Pic16F87x pic(PicModel(model), Pic16F87x::kDefaultClockHz);
        std::vector<std::uint16_t> words;
        if (address & 0x80) words.push_back(0x1683);               // bsf STATUS,RP0
        if (address & 0x100) words.push_back(0x1703);              // bsf STATUS,RP1
        words.push_back(std::uint16_t(0x0080 | (address & 0x7F))); // movwf
        const int end = 4 + int(words.size());
        words.push_back(std::uint16_t(0x2800 | end)); // goto $
        int at = 4;
        for (std::uint16_t w : words)
            pic.setProgramWord(at++, w);
        pic.powerOnReset();
        pic.setPc(4);
        Debugger dbg(pic);
        dbg.begin();
        for (int i = 0; i < int(words.size()); ++i)
            dbg.stepInto();
        QCOMPARE(int(pic.pc()), end);
        const bool found = std::any_of(
            dbg.diagnostics().begin(), dbg.diagnostics().end(),
            [](const Diagnostic& d) { return d.kind == DiagnosticKind::UnimplementedRegister; });
        QCOMPARE(found, diagnosed);
    }

    void diagnostics_data() {
        QTest::addColumn<QList<int>>("words"); // from 0x0004
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("adcon1");
        QTest::addColumn<int>("kind"); // -1: none
        QTest::addColumn<int>("address");
        const auto k = [](DiagnosticKind d) { return int(d); };
        QTest::newRow("ninth call")
            << QList<int>{0x2004} << 4 << 20 << 0 << k(DiagnosticKind::StackOverflow) << 4;
        QTest::newRow("eight calls")
            << QList<int>{0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x200B, 0x200C, 0x0000}
            << 4 << 9 << 0 << -1 << 0;
        QTest::newRow("return with nothing called")
            << QList<int>{0x0000, 0x0008} << 4 << 2 << 0 << k(DiagnosticKind::StackUnderflow) << 5;
        QTest::newRow("past the program")
            << QList<int>{0x0000} << 4 << 3 << 0 << k(DiagnosticKind::ErasedMemory) << 5;
        QTest::newRow("analog pin")
            << QList<int>{0x1805} << 4 << 1 << 0 << k(DiagnosticKind::AnalogPinRead) << 4;
        QTest::newRow("digital pin")
            << QList<int>{0x1805, 0x0000, 0x2804} << 4 << 3 << 6 << -1 << 0;
        QTest::newRow("RA4 is never analog")
            << QList<int>{0x1A05, 0x0000, 0x2804} << 4 << 3 << 0 << -1 << 0;
        QTest::newRow("unimplemented 0x8F") << QList<int>{0x1683, 0x008F, 0x2806} << 4 << 3 << 0
                                            << k(DiagnosticKind::UnimplementedRegister) << 5;
        QTest::newRow("falling into the vector")
            << QList<int>{0x2804} << 3 << 2 << 0 << k(DiagnosticKind::InterruptFallThrough) << 3;
        QTest::newRow("GIE without RETFIE") << QList<int>{0x178B, 0x2805} << 4 << 2 << 0
                                            << k(DiagnosticKind::InterruptNoHandler) << 4;
        QTest::newRow("GIE with RETFIE")
            << QList<int>{0x178B, 0x2805, 0x0009} << 4 << 2 << 0 << -1 << 0;
        QTest::newRow("EEPROM write not unlocked")
            << QList<int>{0x1683, 0x1703, 0x150C, 0x148C, 0x2808} << 4 << 5 << 0
            << k(DiagnosticKind::EepromUnlock) << 7;
        // bank 3, WREN, movlw 55, movwf EECON2, movlw AA, movwf EECON2, bsf WR
        QTest::newRow("EEPROM write unlocked")
            << QList<int>{0x1683, 0x1703, 0x150C, 0x3055, 0x008D, 0x30AA, 0x008D, 0x148C, 0x280C}
            << 4 << 9 << 0 << -1 << 0;
    }
    void diagnostics() {
        QFETCH(QList<int>, words);
        QFETCH(int, start);
        QFETCH(int, steps);
        QFETCH(int, adcon1);
        QFETCH(int, kind);
        QFETCH(int, address);
        Pic16F87x pic;
        int at = 4;
        for (int w : words)
            pic.setProgramWord(at++, std::uint16_t(w));
        if (start == 3) pic.setProgramWord(3, 0x0000);
        pic.powerOnReset();
        pic.setPc(std::uint16_t(start));
        Debugger dbg(pic);
        dbg.begin();
        dbg.writeRegister(0x9F, std::uint8_t(adcon1));
        for (int i = 0; i < steps; ++i)
            dbg.stepInto();
        if (kind < 0) {
            QVERIFY2(dbg.diagnostics().empty(),
                     qPrintable(dbg.diagnostics().empty() ? QString() : dbg.diagnostics()[0].text));
            return;
        }
        QCOMPARE(int(dbg.diagnostics().size()), 1); // once per place
        const Diagnostic& d = dbg.diagnostics().front();
        QCOMPARE(int(d.kind), kind);
        QCOMPARE(d.address, address);
        QCOMPARE(d.text, diagnosticText(DiagnosticKind(kind)));
        QVERIFY(!diagnosticName(DiagnosticKind(kind)).isEmpty());

        // Silenced, it is not listed; asked to, it stops the run where it happens.
        Pic16F87x again;
        for (int a = 0; a < Pic16F87x::kProgramWords; ++a)
            again.setProgramWord(a, pic.programWord(a));
        again.powerOnReset();
        again.setPc(std::uint16_t(start));
        Debugger quiet(again);
        quiet.setSilenced(DiagnosticKind(kind), true);
        quiet.begin();
        for (int i = 0; i < steps; ++i)
            quiet.stepInto();
        QVERIFY(quiet.diagnostics().empty());
        quiet.setSilenced(DiagnosticKind(kind), false);
        quiet.setStopOn(DiagnosticKind(kind), true);
        quiet.resetPowerOn(std::uint16_t(start));
        quiet.writeRegister(0x9F, std::uint8_t(adcon1));
        const Stop s = quiet.continueRun(1000);
        QCOMPARE(s.reason, Stop::Reason::Diagnostic);
        QCOMPARE(int(quiet.history().back().address), address);
    }

    // A budget leaves the goal for resume(); pause() ends it.
    void budgetAndPause() {
        Pic16F87x pic;
        load(pic, retardo_, 0x0004);
        Debugger dbg(pic);
        dbg.begin();
        const int r1 = *retardo_.DireccionEtiqueta(QStringLiteral("r1"));
        QCOMPARE(dbg.runTo(r1, 3).reason, Stop::Reason::Budget);
        QVERIFY(dbg.busy());
        QCOMPARE(dbg.resume(1000).reason, Stop::Reason::Reached);
        QCOMPARE(int(pic.pc()), r1);
        QVERIFY(!dbg.busy());
        dbg.continueRun(10);
        dbg.pause();
        QCOMPARE(dbg.resume(1000).reason, Stop::Reason::Paused);
        QVERIFY(!dbg.busy());
        // MCLR: PC 0, registers kept, the stopwatch since reset from here.
        pic.setProgramWord(0, 0x2804);
        dbg.resetMclr();
        QCOMPARE(int(pic.pc()), 0);
        QCOMPARE(dbg.cyclesSinceReset(), std::uint64_t(0));
        dbg.stepInto();
        QCOMPARE(int(pic.pc()), 4);
        QCOMPARE(dbg.stepBack().reason, Stop::Reason::Step);
        QCOMPARE(int(pic.pc()), 0);
    }

    void names() {
        Pic16F87x pic;
        Debugger dbg(pic);
        QCOMPARE(dbg.registerNamed(QStringLiteral("contador")), std::nullopt); // no .cod yet
        QCOMPARE(dbg.registerNamed(QStringLiteral("PORTB")), std::optional<int>(6));
        QCOMPARE(dbg.registerNamed(QStringLiteral("eecon1")), std::optional<int>(0x18C));
        QCOMPARE(dbg.registerNamed(QStringLiteral("1A0h")), std::optional<int>(0x1A0));
        QCOMPARE(dbg.registerNamed(QStringLiteral("w")), std::optional<int>(-1));
        dbg.setSymbols(&retardo_);
        QCOMPARE(dbg.registerNamed(QStringLiteral("contador")), std::optional<int>(0x20));
        QCOMPARE(dbg.registerNamed(QStringLiteral("OPTION_REG")), std::optional<int>(0x81));
        QCOMPARE(sfrName(0x183), QStringLiteral("STATUS"));
        QCOMPARE(QLatin1String(sfrAt(0x03)->bits[5]), QLatin1String("Z"));
        QCOMPARE(QLatin1String(sfrAt(0x10B)->bits[0]), QLatin1String("GIE"));
        QVERIFY(!implementedRegister(0x8F) && !implementedRegister(0x105) &&
                implementedRegister(0x1F0) && implementedRegister(0x10C));
        // The A parts' comparators and reference, by name and by bit; still nothing on a 16F877.
        QCOMPARE(dbg.registerNamed(QStringLiteral("CMCON")), std::optional<int>(0x9C));
        QCOMPARE(dbg.registerNamed(QStringLiteral("cvrcon")), std::optional<int>(0x9D));
        QCOMPARE(sfrName(0x9C), QStringLiteral("CMCON"));
        QCOMPARE(QLatin1String(sfrAt(0x9C)->bits[1]), QLatin1String("C1OUT"));
        QCOMPARE(QLatin1String(sfrAt(0x9D)->bits[0]), QLatin1String("CVREN"));
        QVERIFY(!implementedRegister(0x9C) && !implementedRegister(0x9D));
    }

private:
    QTemporaryDir dir_;
    ArchivoCod retardo_;
    ArchivoCod eeprom_;
};

QTEST_GUILESS_MAIN(TstDebugger)
#include "tst_debugger.moc"
