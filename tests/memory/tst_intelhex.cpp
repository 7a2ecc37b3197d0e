/*
 * Tests the Intel HEX reader and writer over a Memoria. CargarHex parses a file into TablaHex
 * slots and GuardarHex writes the slots back; ImagenATablaHex and TablaHexAImagen move data
 * between the slots and the program image; CargarProgramaPic reads a whole program into a
 * ProgramaPic. Each test starts from a fresh Memoria and an empty message list, writes its input
 * into a temporary folder, and checks the return code, the messages shown and the slot texts. A
 * slot keeps the record bytes in order with each data word's two bytes swapped, so the table holds
 * words high byte first while the file holds them low byte first.
 */
#include "memory/IntelHex.h"
#include "support/core/RecordingAvisos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vireo;
using vireo::test::RecordingAvisos;

namespace {

// Message texts the loaders must show; the recorded entry is mensaje: followed by the whole text.
const QString kChecksum = QStringLiteral("Error de Checksum del formato IntelHex");
const QString kInferior =
    QStringLiteral("Error de Overflow Inferior de la memoria de usuario del pic: las palabras "
                   "0x0000-0x0003 son del monitor y los programas de esta placa empiezan en org 4");
const QString kSuperior =
    QStringLiteral("Error de Overflow Superior de la memoria de usuario del pic");
const QString kImpar =
    QStringLiteral("Error de formato IntelHex: registro con número impar de bytes");
const QString kLargo =
    QStringLiteral("Error de formato IntelHex: registro con más de 18 bytes de datos");
const QString kExtendida = QStringLiteral(
    "Error de formato IntelHex: registro de dirección extendida distinta de 0000; la memoria del "
    "PIC16F877 cabe entera en los primeros 64 KB del fichero");
const QString kNoSeEscriben = QStringLiteral(
    "El fichero trae la palabra de configuración, posiciones ID o datos de la EEPROM: se guardan "
    "con el programa, pero no se escriben en la placa, cuyo monitor fija su configuración");
const QString kDemasiados =
    QStringLiteral("Error de formato IntelHex: el fichero tiene más de 4100 registros");

// A slot as held in memory: count, address, type, data (high byte of each word first),
// checksum, in lower-case hex.
QString TextoSlot(const LineaHex& slot) {
    // Prints bytes 1 to 5 + count: the count, two address bytes, the type, the data and the
    // checksum, each as two lower-case hex digits. The kTamLineaHex bound keeps an oversized count
    // inside the slot.
    QString texto;
    for (int i = 1; i <= 5 + slot[1] && i < kTamLineaHex; ++i)
        texto += QStringLiteral("%1").arg(slot[i], 2, 16, QLatin1Char('0'));
    return texto;
}

// Collects slot texts up to the first slot whose first byte is 0, which ends the table.
QStringList TextosTabla(const Memoria& m) {
    QStringList textos;
    for (const LineaHex& slot : m.TablaHex) {
        if (slot[0] == 0) break;
        textos << TextoSlot(slot);
    }
    return textos;
}

// Returns an empty array when the file cannot be opened.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QByteArray Repetir(const QByteArray& linea, int veces) {
    QByteArray texto;
    for (int i = 0; i < veces; ++i)
        texto += linea;
    return texto;
}

// kDatos8's checksum: 04+00+08+00+83+16+86+01 = 0x12C; its low byte 0x2C, negated mod 256, is
// 0xD4.
const QByteArray kEof = ":00000001FF\n";
const QByteArray kDatos8 = ":0400080083168601D4\n"; // two words at byte address 8
// The same record as a slot, with each data word's two bytes swapped, so 83 16 becomes 16 83.
const QString kSlotDatos8 = QStringLiteral("0400080016830186d4");
const QString kSlotEof = QStringLiteral("00000001ff");

} // namespace

class TstIntelHex : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Replaced by a fresh Memoria before every test.
    std::unique_ptr<Memoria> m;
    // Collects the messages shown; it is cleared before every test.
    RecordingAvisos avisos;

    // Writes the content to a file in the temporary folder and returns its path. The QFile closes
    // and flushes when it goes out of scope on return, before the caller uses the path. The run
    // stops if the file cannot be opened.
    QString Escribir(const QByteArray& contenido, const QString& nombre = "entrada.hex") {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(ruta));
        f.write(contenido);
        return ruta;
    }

private slots:
    void init() {
        m = std::make_unique<Memoria>();
        avisos.shown.clear();
    }

    void cargar_data();
    void cargar();
    void cargarNoAbre();
    void cargarRechazoDejaSlotsTrasElFin();
    void ficheros_data();
    void ficheros();
    void idaYVuelta();
    void especialesNoLleganALaImagen();
    void programaPic();
    void programaPicRechazos_data();
    void programaPicRechazos();
    void guardarTablaVacia();
    void guardarImagenBorrada();
    void guardarReemplaza();
    void guardarFallidoConservaFichero();
    void guardarEnDirectorioInexistente();
    void imagenATablaHex();
    void imagenFicheroImagen();
    void hexAByte_data();
    void hexAByte();
    void byteAHex();
};

// Each row gives the file's bytes, CargarHex's result, the one message expected (if any), how many
// slots the table ends with, and the texts of its first slots.
void TstIntelHex::cargar_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("registros");
    QTest::addColumn<QStringList>("primeros"); // the table's first slots

    QTest::newRow("data then eof")
        << kDatos8 + kEof << 1 << QString() << 1 << QStringList{kSlotDatos8};
    QTest::newRow("lower case, text after the checksum")
        << QByteArray(":0400080083168601d4 ; comentario\n:00000001ff\n") << 1 << QString() << 1
        << QStringList{kSlotDatos8};
    QTest::newRow("crlf") << QByteArray(":0400080083168601D4\r\n:00000001FF\r\n") << 1 << QString()
                          << 1 << QStringList{kSlotDatos8};
    QTest::newRow("no newline at the end")
        << kDatos8 + ":00000001FF" << 1 << QString() << 1 << QStringList{kSlotDatos8};
    QTest::newRow("first character not looked at")
        << QByteArray("X0400080083168601D4\n") + kEof << 1 << QString() << 1
        << QStringList{kSlotDatos8};
    QTest::newRow("nul after the checksum") << QByteArray(":0400080083168601D4\0zz\n", 23) + kEof
                                            << 1 << QString() << 1 << QStringList{kSlotDatos8};
    QTest::newRow("blank lines skipped") << "\n" + kDatos8 + "\r\n  \t\n" + kEof + "\n\n"
                                         << 1 << QString() << 1 << QStringList{kSlotDatos8};
    // A final line is never stored, whatever its type: here the data record with no EOF after it
    // is dropped, and a file holding only an EOF leaves an empty table.
    QTest::newRow("last line data: left out") << kDatos8 + ":020010000800E6\n"
                                              << 1 << QString() << 1 << QStringList{kSlotDatos8};
    // An EOF that is not the last line is stored like any other record.
    QTest::newRow("records after eof: eof stays as a record")
        << kEof + kDatos8 + kEof << 1 << QString() << 2 << QStringList{kSlotEof, kSlotDatos8};
    // A type 01 record carrying data at 0x4000 is accepted, and is stored with its bytes swapped
    // like data.
    QTest::newRow("eof with data outside the user area")
        << ":024000010100BC\n" + kEof << 1 << QString() << 1
        << QStringList{QStringLiteral("024000010001bc")};
    QTest::newRow("empty file empties the table")
        << QByteArray() << 1 << QString() << 0 << QStringList();
    QTest::newRow("only blank lines")
        << QByteArray("\n\r\n \n") << 1 << QString() << 0 << QStringList();
    QTest::newRow("eof only") << kEof << 1 << QString() << 0 << QStringList();
    // 18 data bytes is the most a record may carry; 20 bytes is refused further down.
    QTest::newRow("18 data bytes")
        << ":12000800000102030405060708090A0B0C0D0E0F10114D\n" + kEof << 1 << QString() << 1
        << QStringList{QStringLiteral("120008000100030205040706090"
                                      "80b0a0d0c0f0e11104d")};
    // 0x1FF0 plus 16 bytes ends at byte 8191, the last byte allowed; the 0x1FF2 record below runs
    // to 0x2001 and is refused.
    QTest::newRow("ends at 8191") << ":101FF000000102030405060708090A0B0C0D0E0F69\n" + kEof << 1
                                  << QString() << 1
                                  << QStringList{QStringLiteral(
                                         "101ff000010003020504070609080b0a0d0c0f0e69")};
    // 19 characters of record plus 1004 blanks makes 1023 before the CR LF, and the file loads.
    // With 1005 blanks, in the 1024-character row, the checksum message is shown.
    QTest::newRow("1023 characters") << kDatos8.left(19) + QByteArray(1004, ' ') + "\r\n" + kEof
                                     << 1 << QString() << 1 << QStringList{kSlotDatos8};
    // 4099 records plus the EOF make 4100 lines, which load; one more record is refused with the
    // too-many message.
    QTest::newRow("4100 lines") << Repetir(":020010000800E6\n", 4099) + kEof << 1 << QString()
                                << 4099 << QStringList();

    QTest::newRow("wrong checksum")
        << QByteArray(":0400080083168601D5\n") + kEof << 0 << kChecksum << 0 << QStringList();
    QTest::newRow("wrong checksum on a later record")
        << kDatos8 + kDatos8 + ":0400080083168601D5\n" + kEof << 0 << kChecksum << 0
        << QStringList();
    // Byte address 6 is word 3, inside the monitor's words 0 to 3.
    QTest::newRow("address 6") << ":0200060083165F\n" + kEof << 0 << kInferior << 0
                               << QStringList();
    // A type 04 record of 0000 before the data is accepted and kept as a slot of its own.
    QTest::newRow("extended linear address 0 first (INHX32)")
        << ":020000040000FA\n" + kDatos8 + kEof << 1 << QString() << 2
        << QStringList{QStringLiteral("020000040000fa"), kSlotDatos8};
    QTest::newRow("extended linear address 1")
        << ":020000040001F9\n" + kDatos8 + kEof << 0 << kExtendida << 0 << QStringList();
    QTest::newRow("extended linear address not at 0")
        << ":020002040000F8\n" + kEof << 0 << kChecksum << 0 << QStringList();
    QTest::newRow("extended address with a count of 4")
        << ":0400000400000000F8\n" + kEof << 0 << kExtendida << 0 << QStringList();
    QTest::newRow("past 8191") << ":101FF200000102030405060708090A0B0C0D0E0F67\n" + kEof << 0
                               << kSuperior << 0 << QStringList();
    // The configuration record at 0x400E loads and stays in the table, with one notice.
    QTest::newRow("configuration word: kept, told once")
        << kDatos8 + ":02400E007A3FF7\n" + kEof << 1 << kNoSeEscriben << 2
        << QStringList{kSlotDatos8, QStringLiteral("02400e003f7af7")};
    // Three such records still give a single notice.
    QTest::newRow("id locations, configuration and eeprom: told once")
        << kDatos8 +
               ":084000000100020003000400AE\n:02400E007A3FF7\n:04420000010002"
               "00B7\n" +
               kEof
        << 1 << kNoSeEscriben << 4 << QStringList{kSlotDatos8};
    QTest::newRow("between configuration and eeprom")
        << ":02401000FF3F70\n" + kEof << 0 << kSuperior << 0 << QStringList();
    QTest::newRow("past the eeprom data")
        << ":02440000FF00BB\n" + kEof << 0 << kSuperior << 0 << QStringList();
    QTest::newRow("configuration word running into the next word")
        << ":04400E007A3FFF3FB7\n" + kEof << 0 << kSuperior << 0 << QStringList();
    // The address here is 6, below the user area, yet the wrong checksum is what gets reported.
    QTest::newRow("checksum tested before the address")
        << ":0200060083165E\n" + kEof << 0 << kChecksum << 0 << QStringList();
    QTest::newRow("shorter than its count")
        << ":0400080083168601\n" + kEof << 0 << kChecksum << 0 << QStringList();
    QTest::newRow("shorter than a header")
        << ":040008\n" + kEof << 0 << kChecksum << 0 << QStringList();
    QTest::newRow("not hex in the data")
        << ":04000800831G8601D4\n" + kEof << 0 << kChecksum << 0 << QStringList();
    QTest::newRow("not hex in the count")
        << ":0x00080083168601D4\n" + kEof << 0 << kChecksum << 0 << QStringList();
    QTest::newRow("not hex in the checksum")
        << ":0400080083168601D \n" + kEof << 0 << kChecksum << 0 << QStringList();
    QTest::newRow("text line") << QByteArray("hello world\n") + kEof << 0 << kChecksum << 0
                               << QStringList();
    QTest::newRow("1024 characters") << kDatos8.left(19) + QByteArray(1005, ' ') + "\n" + kEof << 0
                                     << kChecksum << 0 << QStringList();
    QTest::newRow("very long line")
        << QByteArray(5000, 'A') + "\n" + kEof << 0 << kChecksum << 0 << QStringList();
    QTest::newRow("odd count") << ":03000800553086EA\n" + kEof << 0 << kImpar << 0 << QStringList();
    QTest::newRow("20 data bytes") << ":14000800000102030405060708090A0B0C0D0E0F1011121326\n" + kEof
                                   << 0 << kLargo << 0 << QStringList();
    QTest::newRow("4101 lines") << Repetir(":020010000800E6\n", 4100) + kEof << 0 << kDemasiados
                                << 0 << QStringList();
}

// Loads each row's file and checks the result, the messages shown and the table left behind.
void TstIntelHex::cargar() {
    QFETCH(QByteArray, contenido);
    QFETCH(int, resultado);
    QFETCH(QString, mensaje);
    QFETCH(int, registros);
    QFETCH(QStringList, primeros);

    ImagenATablaHex(*m); // a previous table that every load must replace or empty
    QCOMPARE(CargarHex(*m, Escribir(contenido), avisos), resultado);

    QCOMPARE(avisos.shown,
             mensaje.isEmpty() ? QStringList() : QStringList{QStringLiteral("mensaje:") + mensaje});
    const QStringList tabla = TextosTabla(*m);
    QCOMPARE(tabla.size(), registros);
    QCOMPARE(tabla.mid(0, primeros.size()), primeros);
}

// A path that cannot be opened, whether a missing file or a folder, returns 0 with no message and
// leaves the table as it was.
void TstIntelHex::cargarNoAbre() {
    ImagenATablaHex(*m);
    const QStringList antes = TextosTabla(*m);
    QCOMPARE(CargarHex(*m, dir.filePath("no-existe.hex"), avisos), 0);
    QCOMPARE(CargarHex(*m, dir.path(), avisos), 0);
    QCOMPARE(avisos.shown, QStringList());
    QCOMPARE(TextosTabla(*m), antes);
}

// A refused load ends the table at slot 0, but the slots it had filled keep their records,
// including the refused one in slot 2.
void TstIntelHex::cargarRechazoDejaSlotsTrasElFin() {
    const QString ruta = Escribir(kDatos8 + ":020010000800E6\n:0200060083165F\n" + kEof);
    QCOMPARE(CargarHex(*m, ruta, avisos), 0);
    QCOMPARE(m->TablaHex[0][0], std::uint8_t(0));
    QCOMPARE(TextoSlot(m->TablaHex[1]), QStringLiteral("020010000008e6"));
    QCOMPARE(TextoSlot(m->TablaHex[2]), QStringLiteral("0200060016835f"));
}

void TstIntelHex::ficheros_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("parpadeo") << "gpasm_parpadeo" << QString();
    QTest::newRow("tabla") << "gpasm_tabla" << QString();
    QTest::newRow("configuracion") << "gpasm_configuracion" << kNoSeEscriben;
    QTest::newRow("crlf, blank line, records after eof") << "varios" << QString();
    QTest::newRow("inhx32 with configuration, id and eeprom") << "gpasm_inhx32" << kNoSeEscriben;
}

// Loaded and saved again, a file gives the same records in lower case (the gpasm_ files come
// from gpasm -a inhx8m, sources under tests/memory/gpasm).
void TstIntelHex::ficheros() {
    QFETCH(QString, nombre);
    QFETCH(QString, mensaje);
    const QString base = QStringLiteral(VIREO_TEST_DATA "/hex/") + nombre;

    // Each file must load with no message other than the one notice of its row.
    const int cargado = CargarHex(*m, base + ".hex", avisos);
    QCOMPARE(cargado, 1);
    QCOMPARE(avisos.shown,
             mensaje.isEmpty() ? QStringList() : QStringList{QStringLiteral("mensaje:") + mensaje});
    const QString salida = dir.filePath(nombre + ".out.hex");
    QCOMPARE(GuardarHex(*m, salida), 1);
    QCOMPARE(Leer(salida), Leer(base + ".expected.hex"));
}

// The records beyond program memory stay in the table but the board's image never sees them.
void TstIntelHex::especialesNoLleganALaImagen() {
    // The image is erased before the load, so any byte the table does not reach keeps the erased
    // pattern.
    m->BorrarImagenPrograma();
    QCOMPARE(CargarHex(*m, QStringLiteral(VIREO_TEST_DATA "/hex/gpasm_inhx32.hex"), avisos), 1);
    m->TablaHexAImagen();
    auto borrada = std::make_unique<Memoria>();
    borrada->BorrarImagenPrograma();
    // From byte 6 on, the image equals a freshly erased one, and the first word is checked for its
    // value.
    for (int i = 6; i < kTamImagenPrograma; ++i)
        QCOMPARE(m->ImagenPrograma[i], borrada->ImagenPrograma[i]);
    QCOMPARE(m->ImagenPrograma[0], std::uint8_t(0x30));
    QCOMPARE(m->ImagenPrograma[1], std::uint8_t(0x5A));
}

// A whole program for the simulator: code from word 0, configuration, ID locations, EEPROM.
void TstIntelHex::programaPic() {
    ProgramaPic p;
    const QString ruta =
        Escribir(":020000040000FA\n:020000000428D2\n:060008005A30A00006289A\n"
                 ":084000000100020003000400AE\n:02400E00713F00\n:0642000011002200330052\n" +
                 kEof);
    // CargarProgramaPic takes words from address 0, which CargarHex refuses as the monitor's.
    QCOMPARE(CargarProgramaPic(p, ruta, avisos), 1);
    QCOMPARE(avisos.shown, QStringList());
    // Word 0 comes from the bytes 04 28, low byte first, giving 0x2804; a word that no record sets
    // stays -1.
    QCOMPARE(p.palabras[0], 0x2804);
    QCOMPARE(p.palabras[1], -1);
    // The six bytes at byte address 8 fill words 4 to 6.
    QCOMPARE(p.palabras[4], 0x305A);
    QCOMPARE(p.palabras[6], 0x2806);
    QCOMPARE(p.palabras[7], -1);
    // The four ID words come from 01 00 to 04 00 at 0x4000.
    QCOMPARE(p.id, (std::array<int, 4>{1, 2, 3, 4}));
    QVERIFY(p.configuracion.has_value());
    QCOMPARE(*p.configuracion, std::uint16_t(0x3F71));
    // Each EEPROM byte comes from the low byte of its word, so 11 00 22 00 33 00 gives 0x11, 0x22
    // and 0x33.
    QCOMPARE(p.eeprom[0], 0x11);
    QCOMPARE(p.eeprom[2], 0x33);
    QCOMPARE(p.eeprom[3], -1);

    // A second load into the same ProgramaPic clears what the first left: there is no
    // configuration, and word 0 is back to -1.
    QCOMPARE(CargarProgramaPic(p, Escribir(kDatos8 + kEof), avisos), 1);
    QVERIFY(!p.configuracion.has_value());
    QCOMPARE(p.palabras[0], -1);
    QCOMPARE(p.palabras[4], 0x1683);
}

void TstIntelHex::programaPicRechazos_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("extended address 1") << ":020000040001F9\n" + kEof << kExtendida;
    QTest::newRow("between configuration and eeprom") << ":02401000FF3F70\n" + kEof << kSuperior;
    QTest::newRow("wrong checksum") << ":0400080083168601D5\n" + kEof << kChecksum;
}

// Each refusal returns 0 and shows exactly its own message.
void TstIntelHex::programaPicRechazos() {
    QFETCH(QByteArray, contenido);
    QFETCH(QString, mensaje);
    ProgramaPic p;
    QCOMPARE(CargarProgramaPic(p, Escribir(contenido), avisos), 0);
    QCOMPARE(avisos.shown, QStringList{QStringLiteral("mensaje:") + mensaje});
}

// A loaded table, saved and reloaded into a new Memoria, gives the same slots and no messages.
void TstIntelHex::idaYVuelta() {
    const QString entrada = QStringLiteral(VIREO_TEST_DATA "/hex/gpasm_tabla.hex");
    QCOMPARE(CargarHex(*m, entrada, avisos), 1);
    const QStringList primera = TextosTabla(*m);
    QCOMPARE(primera.size(), 3);

    const QString salida = dir.filePath("vuelta.hex");
    QCOMPARE(GuardarHex(*m, salida), 1);
    auto otra = std::make_unique<Memoria>();
    QCOMPARE(CargarHex(*otra, salida, avisos), 1);
    QCOMPARE(TextosTabla(*otra), primera);
    QCOMPARE(avisos.shown, QStringList());
}

// With no slots, the saved file is a single EOF line.
void TstIntelHex::guardarTablaVacia() {
    const QString ruta = dir.filePath("vacia.hex");
    QCOMPARE(GuardarHex(*m, ruta), 1);
    QCOMPARE(Leer(ruta), QByteArray(":00000001ff\n"));
}

// An erased image gives 8184 bytes in 511 records of 16 and one of 8 from byte address 8, then the
// EOF. The first checksum is 0x10 + 0x08 + 8 × (0xFF + 0x3F) = 0xA08, whose low byte 0x08 negates
// to 0xF8.
void TstIntelHex::guardarImagenBorrada() {
    m->BorrarImagenPrograma();
    ImagenATablaHex(*m);
    const QString ruta = dir.filePath("borrada.hex");
    QCOMPARE(GuardarHex(*m, ruta), 1);

    const QList<QByteArray> lineas = Leer(ruta).split('\n');
    QCOMPARE(lineas.size(), 514); // 513 lines and the empty rest after the last line end
    QCOMPARE(lineas.first(), QByteArray(":10000800ff3fff3fff3fff3fff3fff3fff3fff3ff8"));
    QCOMPARE(lineas.at(510), QByteArray(":101fe800ff3fff3fff3fff3fff3fff3fff3fff3ff9"));
    QCOMPARE(lineas.at(511), QByteArray(":081ff800ff3fff3fff3fff3fe9"));
    QCOMPARE(lineas.at(512), QByteArray(":00000001ff"));
    QCOMPARE(lineas.at(513), QByteArray());
}

// Saving over a longer file leaves only the new text, with nothing of the old one after it.
void TstIntelHex::guardarReemplaza() {
    const QString ruta = Escribir(QByteArray(100000, 'x'), "viejo.hex");
    QCOMPARE(GuardarHex(*m, ruta), 1);
    QCOMPARE(Leer(ruta), QByteArray(":00000001ff\n"));
}

// A record that does not fit its slot cannot come from the reader; saving it is refused
// and the file already there stays whole.
void TstIntelHex::guardarFallidoConservaFichero() {
    QTemporaryDir propio;
    const QByteArray viejo = kDatos8 + kEof;
    const QString ruta = propio.filePath("viejo.hex");
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(viejo);
    f.close();
    ImagenATablaHex(*m);
    // Slot 3 is given a count of 20, above the 18 a record may carry.
    m->TablaHex[3][1] = 20;
    QCOMPARE(GuardarHex(*m, ruta), 0);
    QCOMPARE(Leer(ruta), viejo);
    // No temporary or partial file is left beside the old one.
    QCOMPARE(QDir(propio.path()).entryList(QDir::Files), QStringList{"viejo.hex"});
}

// A path in a folder that does not exist, and a path that is itself a folder, both return 0.
void TstIntelHex::guardarEnDirectorioInexistente() {
    QCOMPARE(GuardarHex(*m, dir.filePath("no/existe/salida.hex")), 0);
    QCOMPARE(GuardarHex(*m, dir.path()), 0);
}

// Fills the image with a varied pattern and checks each of the 512 slots against it.
void TstIntelHex::imagenATablaHex() {
    for (int i = 0; i < kTamImagenPrograma; ++i)
        m->ImagenPrograma[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    ImagenATablaHex(*m);

    for (int s = 0; s < 512; ++s) {
        const LineaHex& slot = m->TablaHex[s];
        // Slots 0 to 510 carry 16 bytes from byte address 8 + 16s; slot 511 carries the last 8
        // bytes at 0x1FF8, reaching 8191.
        const int n = s < 511 ? 16 : 8;
        const int direccion = s < 511 ? 8 + 16 * s : 0x1FF8;
        QCOMPARE(slot[0], std::uint8_t(':'));
        QCOMPARE(int(slot[1]), n);
        QCOMPARE(slot[2] * 256 + slot[3], direccion);
        QCOMPARE(int(slot[4]), 0);
        for (int j = 0; j < n; ++j)
            QCOMPARE(slot[5 + j], m->ImagenPrograma[direccion - 8 + j]);
        int suma = 0;
        // The bytes from the count to the checksum must sum to a multiple of 256.
        for (int i = 1; i <= 5 + n; ++i)
            suma += slot[i];
        QCOMPARE(suma % 256, 0);
    }
    // Slot 512's first byte is 0, which ends the table.
    QCOMPARE(m->TablaHex[512][0], std::uint8_t(0));
}

// The user area goes to a file and back unchanged; the four words after it do not travel.
void TstIntelHex::imagenFicheroImagen() {
    // Each even byte is masked to 0x3F, so every word stays within 14 bits.
    for (int i = 0; i < kTamImagenPrograma; ++i)
        m->ImagenPrograma[i] = static_cast<std::uint8_t>((i % 2 == 0 ? 0x3F : 0xFF) & (i * 13));
    ImagenATablaHex(*m);
    const QString ruta = dir.filePath("imagen.hex");
    QCOMPARE(GuardarHex(*m, ruta), 1);
    QVERIFY(Leer(ruta).startsWith(":10000800")); // first word low byte first
    // Image bytes 0 and 1 are 0x3F & 0 = 0x00 and 0xFF & 13 = 0x0D, and the file writes that word
    // low byte first as 0d00. The next word is 0x3F & 26 = 0x1A and 0xFF & 39 = 0x27, written as
    // 271a.
    QCOMPARE(Leer(ruta).mid(9, 4), QByteArray("0d00"));
    QCOMPARE(Leer(ruta).mid(13, 4), QByteArray("271a"));

    auto otra = std::make_unique<Memoria>();
    otra->BorrarImagenPrograma();
    QCOMPARE(CargarHex(*otra, ruta, avisos), 1);
    otra->TablaHexAImagen();
    // Bytes 0 to 8183 come back unchanged. The last eight bytes, four words, are never saved, so
    // they stay erased as 0x3F and 0xFF in the reloaded image.
    for (int i = 0; i < 8184; ++i)
        QCOMPARE(otra->ImagenPrograma[i], m->ImagenPrograma[i]);
    for (int i = 8184; i < 8192; ++i)
        QCOMPARE(otra->ImagenPrograma[i], std::uint8_t(i % 2 == 0 ? 0x3F : 0xFF));
}

void TstIntelHex::hexAByte_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("valor");
    QTest::newRow("00") << QByteArray("00") << 0;
    QTest::newRow("0f") << QByteArray("0f") << 15;
    QTest::newRow("A5") << QByteArray("A5") << 0xA5;
    QTest::newRow("fF") << QByteArray("fF") << 0xFF;
    // Any character outside 0-9, a-f and A-F in either place gives -1.
    QTest::newRow("3g") << QByteArray("3g") << -1;
    QTest::newRow("g3") << QByteArray("g3") << -1;
    QTest::newRow("blank") << QByteArray(" 3") << -1;
    // A lone digit followed by the end of the text is refused as well.
    QTest::newRow("end of text") << QByteArray("3") << -1;
}

void TstIntelHex::hexAByte() {
    QFETCH(QByteArray, texto);
    QFETCH(int, valor);
    QCOMPARE(HexAByte(texto.constData()), valor);
}

void TstIntelHex::byteAHex() {
    // Starts as xxx, so the check proves that ByteAHex writes a terminator after its two digits.
    char texto[4] = "xxx";
    for (int v = 0; v < 256; ++v) {
        ByteAHex(texto, static_cast<std::uint8_t>(v));
        // Two lower-case digits, with a leading zero below 16.
        QCOMPARE(QByteArray(texto), QByteArray::number(v, 16).rightJustified(2, '0'));
    }
}

QTEST_GUILESS_MAIN(TstIntelHex)
#include "tst_intelhex.moc"
