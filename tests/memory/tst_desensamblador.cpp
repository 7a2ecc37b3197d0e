/*
 * Tests the disassembler of 14-bit PIC words and its bit helpers. There is one table row per
 * instruction, with operands at their widest, and a sweep over all 65536 words checking that every
 * text ends and stays short. A program written by gpasm is loaded from HEX, through the table into
 * the program image, and read back word by word. A word that matches no instruction comes out as
 * its own hex value with no operands.
 */
#include "memory/Desensamblador.h"
#include "memory/IntelHex.h"
#include "support/core/RecordingAvisos.h"

#include <QtTest>
#include <cstring>
#include <memory>

using namespace vireo;

namespace {

// Texts the disassembler wrote, each cut at its terminator.
struct Texto {
    QByteArray nemonico;
    QByteArray operandos;
};

// Splits the word into its high and low byte for vireo::Desensamblar and reads both buffers back
// up to the first zero byte. Without a terminator, strnlen stops at 1024 and the text is 1024
// marks, which fails any comparison.
Texto Desensamblar(int palabra) {
    // Filled with marks so that a missing terminator shows.
    char nemonico[1024];
    char operandos[1024];
    std::memset(nemonico, '#', sizeof nemonico);
    std::memset(operandos, '#', sizeof operandos);
    vireo::Desensamblar(static_cast<std::uint8_t>(palabra >> 8),
                        static_cast<std::uint8_t>(palabra & 0xFF), nemonico, operandos);
    return {QByteArray(nemonico, static_cast<int>(strnlen(nemonico, sizeof nemonico))),
            QByteArray(operandos, static_cast<int>(strnlen(operandos, sizeof operandos)))};
}

} // namespace

class TstDesensamblador : public QObject {
    Q_OBJECT

private slots:
    void palabra_data() {
        QTest::addColumn<int>("palabra");
        QTest::addColumn<QByteArray>("nemonico");
        QTest::addColumn<QByteArray>("operandos");
        // Adds one row named by the word in hex and its expected mnemonic.
        auto fila = [](int palabra, const char* nemonico, const char* operandos) {
            QTest::addRow("%04x %s", palabra, nemonico)
                << palabra << QByteArray(nemonico) << QByteArray(operandos);
        };
        fila(0x3FFF, "ADDLW", "0xff"); // erased word
        fila(0x0000, "NOP", "");
        fila(0x0060, "NOP", "");
        fila(0x0008, "RETURN", "");
        fila(0x0064, "CLRWDT", "");
        // ADDWF takes d from bit 7 and f from the low seven bits: 0x07A0 has bit 7 set and f =
        // 0x20, while 0x0720 clears d.
        fila(0x07A0, "ADDWF", "0x20,0x1");
        fila(0x0720, "ADDWF", "0x20,0x0");
        fila(0x0183, "CLRF", "0x3");
        // For BSF, 0x1683 >> 7 is 0x2D, whose low three bits give bit 5, and the low seven bits
        // give register 0x3.
        fila(0x1683, "BSF", "0x3,0x5");
        fila(0x2805, "GOTO", "0x5");
        fila(0x2FFF, "GOTO", "0x7ff");
        fila(0x3455, "RETLW", "0x55");
        fila(0x3A55, "XORLW", "0x55");
        fila(0x3855, "IORLW", "0x55");
        // A word that matches no instruction is printed as its own hex value, with no leading
        // zeros and no operands.
        fila(0x3B00, "3b00", "");
        fila(0x0001, "1", "");
        fila(0x0062, "62", "");
        fila(0x4080, "MOVWF", "0x0"); // bits 14 and 15 play no part below 14 opcode bits
        fila(0x4064, "4064", "");     // ... but a 14-bit opcode is compared whole
        // One of each remaining instruction, operands at their widest.
        fila(0x05FF, "ANDWF", "0x7f,0x1");
        // CLRW ignores its low seven bits, so 0x0100 and 0x017F read the same.
        fila(0x0100, "CLRW", "");
        fila(0x017F, "CLRW", "");
        fila(0x0980, "COMF", "0x0,0x1");
        fila(0x0301, "DECF", "0x1,0x0");
        fila(0x0BA0, "DECFSZ", "0x20,0x1");
        fila(0x0A7F, "INCF", "0x7f,0x0");
        fila(0x0FA0, "INCFSZ", "0x20,0x1");
        fila(0x0485, "IORWF", "0x5,0x1");
        fila(0x0805, "MOVF", "0x5,0x0");
        fila(0x00FF, "MOVWF", "0x7f");
        fila(0x0D85, "RLF", "0x5,0x1");
        fila(0x0C05, "RRF", "0x5,0x0");
        fila(0x0285, "SUBWF", "0x5,0x1");
        fila(0x0E05, "SWAPF", "0x5,0x0");
        fila(0x06A0, "XORWF", "0x20,0x1");
        fila(0x1383, "BCF", "0x3,0x7");
        fila(0x1803, "BTFSC", "0x3,0x0");
        fila(0x1F7F, "BTFSS", "0x7f,0x6");
        fila(0x3E00, "ADDLW", "0x0");
        fila(0x3900, "ANDLW", "0x0");
        fila(0x2000, "CALL", "0x0");
        fila(0x27FF, "CALL", "0x7ff");
        fila(0x3000, "MOVLW", "0x0");
        fila(0x33AB, "MOVLW", "0xab");
        fila(0x0009, "RETFIE", "");
        fila(0x37FF, "RETLW", "0xff");
        fila(0x0063, "SLEEP", "");
        fila(0x3C10, "SUBLW", "0x10");
        fila(0x3DFF, "SUBLW", "0xff");
        // With bits 14 and 15 set, the word still gives the instruction of its low 14 bits, as
        // 0x4080 does.
        fila(0xFFFF, "ADDLW", "0xff");
        fila(0xC000, "NOP", "");
        fila(0x0010, "10", "");
        fila(0x0065, "65", "");
    }

    void palabra() {
        QFETCH(int, palabra);
        QFETCH(QByteArray, nemonico);
        QFETCH(QByteArray, operandos);
        const Texto t = Desensamblar(palabra);
        QCOMPARE(t.nemonico, nemonico);
        QCOMPARE(t.operandos, operandos);
    }

    // Over all 65536 values of two bytes, every word must give a non-empty mnemonic, and neither
    // text may exceed 15 characters.
    void todasLasPalabras() {
        for (int palabra = 0; palabra <= 0xFFFF; ++palabra) {
            const Texto t = Desensamblar(palabra);
            if (t.nemonico.isEmpty() || t.nemonico.size() > 15 || t.operandos.size() > 15)
                QFAIL(qPrintable(
                    QStringLiteral("%1: \"%2\" \"%3\"")
                        .arg(palabra, 4, 16)
                        .arg(QString::fromLatin1(t.nemonico), QString::fromLatin1(t.operandos))));
        }
    }

    // Every word that the assembler wrote comes back as the instruction of its source line.
    void programaDelEnsamblador() {
        auto m = std::make_unique<Memoria>();
        test::RecordingAvisos avisos;
        QCOMPARE(CargarHex(*m, QStringLiteral(VIREO_TEST_DATA "/hex/gpasm_parpadeo.hex"), avisos),
                 1);
        // The image is erased before the table is copied in, so words the file does not set read
        // as erased. ADDLW 0xff, the last expected text, is also how the erased word 0x3FFF reads.
        m->BorrarImagenPrograma();
        m->TablaHexAImagen();
        const QList<QByteArray> esperado = {
            "BSF 0x3,0x5",  "CLRF 0x6", "BCF 0x3,0x5",     "MOVLW 0x55", "MOVWF 0x6", "CALL 0xc",
            "COMF 0x6,0x1", "GOTO 0x7", "DECFSZ 0x20,0x1", "GOTO 0xc",   "RETURN",    "ADDLW 0xff"};
        for (int k = 0; k < esperado.size(); ++k) {
            // Word k of the image is held high byte first, at bytes 2k and 2k + 1.
            const int palabra = m->ImagenPrograma[2 * k] * 256 + m->ImagenPrograma[2 * k + 1];
            const Texto t = Desensamblar(palabra);
            const QByteArray linea =
                t.operandos.isEmpty() ? t.nemonico : t.nemonico + ' ' + t.operandos;
            QCOMPARE(linea, esperado[k]);
        }
    }

    void compararOpcode_data() {
        QTest::addColumn<int>("palabra");
        QTest::addColumn<int>("patron");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("igual");
        // CompararOpcode compares the top bits of the 14-bit word. With 3 bits, 0x2000 and 0x27FF
        // both start 100, while 0x2800 starts 101.
        QTest::newRow("top 3 bits agree") << 0x27FF << 0x2000 << 3 << 1;
        QTest::newRow("top 3 bits differ") << 0x2800 << 0x2000 << 3 << 0;
        QTest::newRow("bit 14 ignored below 14") << 0x4700 << 0x0700 << 6 << 1;
        QTest::newRow("low bits ignored") << 0x07FF << 0x0700 << 6 << 1;
        QTest::newRow("14 bits equal") << 0x0064 << 0x0064 << 14 << 1;
        // At 14 bits the whole value counts, so bit 14 of 0x4064 makes it differ.
        QTest::newRow("14 bits compare whole") << 0x4064 << 0x0064 << 14 << 0;
        // At 13 bits the lowest bit is left out, so 0x0065 matches 0x0064.
        QTest::newRow("13 bits") << 0x0065 << 0x0064 << 13 << 1;
    }

    void compararOpcode() {
        QFETCH(int, palabra);
        QFETCH(int, patron);
        QFETCH(int, bits);
        QFETCH(int, igual);
        QCOMPARE(CompararOpcode(palabra, patron, bits), igual);
    }

    void bitsBajosYLeerBit() {
        // BitsBajos(v, n) keeps bits 0 to n inclusive, n + 1 bits in all: n = 2 gives 0x7 and n =
        // 10 gives 0x7FF.
        QCOMPARE(BitsBajos(0xFFFF, 2), 0x7);
        QCOMPARE(BitsBajos(0xFFFF, 6), 0x7F);
        QCOMPARE(BitsBajos(0xFFFF, 7), 0xFF);
        QCOMPARE(BitsBajos(0xFFFF, 10), 0x7FF);
        // LeerBit(v, n) gives bit n of v as 0 or 1.
        QCOMPARE(LeerBit(0x80, 7), 1);
        QCOMPARE(LeerBit(0x7F, 7), 0);
        QCOMPARE(LeerBit(0x01, 0), 1);
    }
};

QTEST_GUILESS_MAIN(TstDesensamblador)
#include "tst_desensamblador.moc"
