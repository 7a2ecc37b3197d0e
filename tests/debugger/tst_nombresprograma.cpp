// Instructions written with the program's own names from the .cod gpasm writes: the special
// registers and their bits, the program's registers by bank, CALL/GOTO targets by label.

#include "debugger/NombresPrograma.h"
#include "memory/ArchivoCod.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vireo;

// Checks the text InstruccionConNombres gives for instructions of a program assembled once at
// start, with the .cod's names, and without any .cod.
class TstNombresPrograma : public QObject {
    Q_OBJECT

private slots:
    // Assembles the test program into a temporary directory and reads its .cod into cod_, which
    // every row of instruccion then uses; without gpasm the whole class is skipped.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty())
            QSKIP("gputils no está instalado (scripts/setup.sh lo instala)");
        QVERIFY(dir_.isValid());
        QVERIFY(QFile::copy(QStringLiteral(VIREO_TEST_DATA "/depuracion/nombres.asm"),
                            dir_.filePath(QStringLiteral("nombres.asm"))));
        // gpasm runs in the temporary directory so that nombres.cod is written beside the copied
        // source, where Leer looks for it.
        QProcess gpasm;
        gpasm.setWorkingDirectory(dir_.path());
        gpasm.start(QStringLiteral("gpasm"), {QStringLiteral("nombres.asm")});
        QVERIFY(gpasm.waitForFinished(30000));
        QCOMPARE(gpasm.exitCode(), 0);
        QCOMPARE(cod_.Leer(dir_.filePath(QStringLiteral("nombres.cod"))),
                 ArchivoCod::Lectura::Leido);
    }

    void instruccion_data() {
        QTest::addColumn<int>("direccion");
        QTest::addColumn<int>("banco");
        QTest::addColumn<QString>("texto");

        // Passed as the bank, kBancoDesconocido stands for a bank that is not known: a register's
        // name then comes only where the address names the same thing in every bank, or as all its
        // names joined by '/'.
        const int todos = kBancoDesconocido;
        QTest::newRow("STATUS and its bit, any bank") << 0x04 << todos << "BSF STATUS,RP0";
        QTest::newRow("TRISB in bank 1") << 0x05 << 1 << "BCF TRISB,TRISB0";
        QTest::newRow("PORTB in bank 0, bit named") << 0x05 << 0 << "BCF PORTB,RB0";
        // Without the bank, what the address is in each one.
        QTest::newRow("bank unknown") << 0x05 << todos << "BCF PORTB/TRISB,0";
        QTest::newRow("cblock in bank 1") << 0x06 << 1 << "MOVWF copia";
        QTest::newRow("same f in bank 0") << 0x06 << 0 << "MOVWF contador";
        QTest::newRow("same f in bank 2, unnamed") << 0x06 << 2 << "MOVWF 0x20";
        QTest::newRow("destination F") << 0x08 << 0 << "INCF contador,F";
        QTest::newRow("destination W") << 0x09 << 0 << "MOVF contador,W";
        QTest::newRow("CALL by label") << 0x0A << 0 << "CALL rutina";
        QTest::newRow("GOTO by label") << 0x0B << 0 << "GOTO bucle";
        QTest::newRow("a literal stays") << 0x0C << 0 << "MOVLW 0x2a";
        QTest::newRow("no name anywhere") << 0x0D << todos << "CLRF 0x7f";
        QTest::newRow("target past a label") << 0x0E << 0 << "GOTO bucle+7";
        QTest::newRow("PORTB bit 7") << 0x0F << 0 << "BTFSS PORTB,RB7";
        QTest::newRow("no operand") << 0x10 << 0 << "RETURN";
        QTest::newRow("CLRW") << 0x11 << 0 << "CLRW";
        // PCLATH unknown: a target is taken in the instruction's own page.
        QTest::newRow("GOTO in page 1") << 0x800 << 0 << "GOTO lejos";
    }
    void instruccion() {
        QFETCH(int, direccion);
        QFETCH(int, banco);
        QFETCH(QString, texto);
        // Checks first that the .cod has code at the address, so a wrong address in a row fails
        // here rather than as a text mismatch.
        QVERIFY(cod_.TieneCodigo(direccion));
        QCOMPARE(InstruccionConNombres(cod_.Palabra(direccion), direccion, banco, &cod_), texto);
    }

    // Without a .cod the text is the plain disassembly's, as it always was.
    void sinCod_data() {
        QTest::addColumn<int>("palabra");
        QTest::addColumn<QString>("texto");
        QTest::newRow("BSF") << 0x1683 << "BSF 0x3,0x5";
        QTest::newRow("INCF") << 0x0AA0 << "INCF 0x20,0x1";
        QTest::newRow("GOTO") << 0x2808 << "GOTO 0x8";
        QTest::newRow("CLRW") << 0x0103 << "CLRW";
    }
    void sinCod() {
        QFETCH(int, palabra);
        QFETCH(QString, texto);
        // With no .cod, the address and bank passed are only placeholders; operands stay as hex
        // numbers, e.g. 0x1683 gives "BSF 0x3,0x5".
        QCOMPARE(InstruccionConNombres(std::uint16_t(palabra), 4, 0, nullptr), texto);
    }

private:
    // Lives as long as the test object, so the assembled files last through every test.
    QTemporaryDir dir_;
    // Read once in initTestCase and shared, unchanged, by every row.
    ArchivoCod cod_;
};

QTEST_GUILESS_MAIN(TstNombresPrograma)
#include "tst_nombresprograma.moc"
