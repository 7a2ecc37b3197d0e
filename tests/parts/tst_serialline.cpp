// The PC's end of the serial line on RC6/RC7: it decodes the USART's frames at 38400 8N1, gets
// framing garbage from a program at another baud rate, and sends bytes back to back by board
// time, which a program that echoes returns.

#include "device/Pic16F87x.h"
#include "parts/SerialLine.h"

#include <QtTest>

using namespace vireo::sim;

namespace {

enum : int { TRISC = 0x87, RCSTA = 0x18, TXSTA = 0x98, SPBRG = 0x99 };

// The USART as a program sets it up: TX and RX pins inputs, SPBRG, BRGH, SPEN and CREN.
void openPort(Pic16F87x& pic, int spbrg) {
    pic.writeRegister(TRISC, 0xFF);
    pic.writeRegister(SPBRG, std::uint8_t(spbrg));
    pic.writeRegister(TXSTA, 0x24);
    pic.writeRegister(RCSTA, 0x90);
}

// At 0: wait for RCIF; give RCREG to TXREG (waiting for TXIF first); again.
void loadEcho(Pic16F87x& pic) {
    const std::uint16_t words[] = {
        0x1E8C, // BTFSS PIR1,RCIF
        0x2800, // GOTO 0
        0x1E0C, // BTFSS PIR1,TXIF
        0x2802, // GOTO 2
        0x081A, // MOVF RCREG,W
        0x0099, // MOVWF TXREG
        0x2800, // GOTO 0
    };
    for (int i = 0; i < int(std::size(words)); ++i)
        pic.setProgramWord(i, words[i]);
    pic.setPc(0);
}

// A program that sends `text` from 0: MOVLW c; BTFSS PIR1,TXIF; GOTO $-1; MOVWF TXREG; ...
void loadPrinter(Pic16F87x& pic, const QByteArray& text) {
    int at = 0;
    for (char c : text) {
        pic.setProgramWord(at, std::uint16_t(0x3000 | std::uint8_t(c)));
        pic.setProgramWord(at + 1, 0x1E0C);
        pic.setProgramWord(at + 2, std::uint16_t(0x2800 | (at + 1)));
        pic.setProgramWord(at + 3, 0x0099);
        at += 4;
    }
    pic.setProgramWord(at, std::uint16_t(0x2800 | at)); // GOTO $
    pic.setPc(0);
}

} // namespace

class TstSerialLine : public QObject {
    Q_OBJECT

private slots:
    // At the board's setting (SPBRG 32 with BRGH: 37 879 baud, 1.4 % from 38 400) the PC gets
    // the bytes; at 9600 baud, what a PC at 38 400 would get: other bytes, framing errors.
    void receivesWhatTheProgramSends_data() {
        QTest::addColumn<int>("spbrg");
        QTest::addColumn<bool>("same");
        QTest::newRow("38400 baud") << 32 << true;
        QTest::newRow("9600 baud") << 129 << false;
    }
    void receivesWhatTheProgramSends() {
        QFETCH(int, spbrg);
        QFETCH(bool, same);
        Pic16F87x pic;
        SerialLine line(pic);
        openPort(pic, spbrg);
        const QByteArray text("Hola\r\n");
        loadPrinter(pic, text);
        pic.run(100'000);
        const QByteArray got = line.takeReceived(pic.cycles());
        if (same) {
            QCOMPARE(got, text);
            QCOMPARE(line.framingErrors(), 0);
        } else {
            QVERIFY(!got.isEmpty());
            QVERIFY(got != text);
            QVERIFY(line.framingErrors() > 0);
        }
        QVERIFY(line.takeReceived(pic.cycles()).isEmpty()); // taken once
    }

    // The PC's bytes on RC7: the first start bit where asked, then back to back, each bit
    // 20 MHz / 4 / 38 400 = 130.2 cycles, the edges placed from the frame's start.
    void sendsByBoardTime() {
        Pic16F87x pic;
        SerialLine line(pic);
        QVERIFY(pic.pinLevel(Port::C, 7)); // the line rests high
        line.send("U\x01", 1000);
        const auto levelAt = [&](std::uint64_t cycle) {
            pic.run(cycle - pic.cycles());
            return pic.pinLevel(Port::C, 7);
        };
        QCOMPARE(levelAt(999), true);
        QCOMPARE(levelAt(1000), false);        // start bit
        QCOMPARE(levelAt(1000 + 131), true);   // 'U' = 0x55, bit 0
        QCOMPARE(levelAt(1000 + 261), false);  // bit 1
        QCOMPARE(levelAt(1000 + 1302), true);  // the stop bit's last cycle
        QCOMPARE(levelAt(1000 + 1303), false); // the second start bit, at 10 bits
        QCOMPARE(levelAt(2303 + 131), true);   // 0x01, bit 0
        QCOMPARE(levelAt(2303 + 261), false);
        QCOMPARE(levelAt(2303 + 1303), true); // after the second stop bit: at rest
        QVERIFY(!line.sending());
    }

    // A program that echoes: what the PC sends comes back, byte for byte, through RCREG and
    // TXREG; the PC's bytes wait in its queue, never in the PIC's FIFO.
    void echo() {
        Pic16F87x pic;
        SerialLine line(pic);
        openPort(pic, 32);
        loadEcho(pic);
        line.send("r\r\n\xF0", 500);
        pic.run(20'000);
        QCOMPARE(line.takeReceived(pic.cycles()), QByteArray("r\r\n\xF0"));
        QCOMPARE(pic.readRegister(RCSTA) & 0x06, 0); // no overrun, no framing error
    }

    // A power-on reset counts cycles from 0 again: the PC's byte starts over, and no frame is
    // made of the time before.
    void powerOnResetStartsTheLineOver() {
        Pic16F87x pic;
        SerialLine line(pic);
        openPort(pic, 32);
        loadEcho(pic);
        line.send("ab", 0);
        pic.run(600); // in the middle of 'a'
        pic.powerOnReset();
        openPort(pic, 32);
        loadEcho(pic);
        pic.run(20'000);
        QCOMPARE(line.takeReceived(pic.cycles()), QByteArray("ab"));
    }
};

QTEST_GUILESS_MAIN(TstSerialLine)
#include "tst_serialline.moc"
