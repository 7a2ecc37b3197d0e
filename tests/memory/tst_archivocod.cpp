// The .cod reader against gpvc, gputils' own printer of the format, on programs gpasm
// assembles here; and the files it must refuse or call stale.

#include "memory/ArchivoCod.h"
#include "memory/ProcesadorFuente.h"

#include <QtTest>

#include <map>

using namespace vireo;

namespace {

// Runs a program to the end, optionally in a given folder, and returns its standard output and
// error together. A run that does not finish within 60 seconds, or that exits non-zero, gives an
// empty string, which callers then see as no lines at all.
QString Ejecutar(const QString& programa, const QStringList& args, const QString& carpeta = {}) {
    QProcess p;
    if (!carpeta.isEmpty()) p.setWorkingDirectory(carpeta);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromLocal8Bit(p.readAll());
}

// What gpvc prints of a file.
struct Gpvc {
    // Source names in the order gpvc lists them, which is the order ArchivoCod::Fuentes must give.
    QStringList fuentes;
    std::map<int, std::pair<QString, int>> lineas;           // address -> (source name, line)
    std::map<int, int> palabras;                             // address -> word, used addresses only
    std::map<QString, std::pair<QString, quint32>> simbolos; // name -> (type, value)
};

// Parses the text that gpvc -a prints for a .cod: the source list under its heading, one source
// line per address, the symbols with their type and value, the ROM ranges and the hex dump of
// words. Each line is tried against the patterns in turn, and the first match wins.
Gpvc LeerGpvc(const QString& cod) {
    Gpvc g;
    const QStringList todo =
        Ejecutar(QStringLiteral("gpvc"), {QStringLiteral("-a"), cod}).split(QLatin1Char('\n'));
    // Captures the line number, the six-digit upper-case address, a two-digit flag and the source
    // name from a row of the line table.
    static const QRegularExpression linea(
        QStringLiteral(R"(^\s+\d+\s+(\d+)\s+([0-9A-F]{6})\s+([0-9a-f]{2})\s+\S+\s+(\S.*?)\s*$)"));
    static const QRegularExpression simbolo(
        QStringLiteral(R"(^(\S+) = ([0-9a-f]+), type = (\w+))"));
    // Each ROM range is inclusive at both ends, as the loop over tramos below shows.
    static const QRegularExpression rom(QStringLiteral(R"(^using ROM ([0-9a-f]+) to ([0-9a-f]+))"));
    // A dump row is a six-digit address followed by space-separated hex words at consecutive
    // addresses.
    static const QRegularExpression volcado(QStringLiteral(R"(^([0-9a-f]{6}):\s+(.*)$)"));
    std::vector<std::pair<int, int>> tramos;
    // True from the source heading until the first blank line; dashed rule lines inside it are
    // skipped.
    bool enFuentes = false;
    for (const QString& l : todo) {
        if (l.startsWith(QLatin1String("Source File Information"))) {
            enFuentes = true;
            continue;
        }
        if (enFuentes) {
            if (l.startsWith(QLatin1String("---"))) continue;
            if (l.trimmed().isEmpty()) {
                enFuentes = false;
                continue;
            }
            g.fuentes << l.trimmed();
            continue;
        }
        if (const auto m = linea.match(l); m.hasMatch()) {
            const int direccion = m.captured(2).toInt(nullptr, 16);
            // Only rows whose flag reads 80 are kept, and only the first for each address, so a
            // later row for the same address never overrides it.
            if (m.captured(3) == QLatin1String("80") && !g.lineas.count(direccion))
                g.lineas[direccion] = {m.captured(4), m.captured(1).toInt()};
        } else if (const auto s = simbolo.match(l); s.hasMatch()) {
            // The value is read as hex; a name printed twice keeps its last value.
            g.simbolos[s.captured(1)] = {s.captured(3), s.captured(2).toUInt(nullptr, 16)};
        } else if (const auto r = rom.match(l); r.hasMatch()) {
            tramos.emplace_back(r.captured(1).toInt(nullptr, 16), r.captured(2).toInt(nullptr, 16));
        } else if (const auto v = volcado.match(l); v.hasMatch()) {
            // The address counts up by one per word, so a row of eight words starting at 000010
            // fills 0x10 to 0x17.
            int a = v.captured(1).toInt(nullptr, 16);
            for (const QString& w : v.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                g.palabras[a++] = w.toInt(nullptr, 16);
        }
    }
    // The dump leaves out rows of zeros; only the ROM ranges say which words are there.
    std::map<int, int> usadas;
    // Afterwards palabras holds exactly the addresses inside the ranges, with zero where the dump
    // had no row; any dumped word outside every range is dropped.
    for (const auto& [a, b] : tramos)
        for (int w = a; w <= b; ++w)
            usadas[w] = g.palabras.count(w) ? g.palabras[w] : 0;
    g.palabras = usadas;
    return g;
}

} // namespace

// Checks ArchivoCod against gpvc on two programs assembled in a temporary folder, plus hand-made
// broken files, a missing file and the staleness check against the HEX.
class TstArchivoCod : public QObject {
    Q_OBJECT

private slots:
    // Skips the whole class when gputils is absent. Otherwise it copies the two sources and their
    // include into the temporary folder and assembles each for p16f877, so every later test reads
    // .cod and .hex files made by the installed gpasm.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("gpasm")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("gpvc")).isEmpty())
            QSKIP("gputils no está instalado (scripts/setup.sh lo instala)");
        QVERIFY(dir_.isValid());
        // The inc folder has to exist before defs.inc can be copied into it.
        QDir(dir_.path()).mkpath(QStringLiteral("inc"));
        for (const char* f : {"retardo.asm", "varios.asm", "inc/defs.inc"})
            QVERIFY(QFile::copy(QStringLiteral(VIREO_TEST_DATA "/cod/") + QLatin1String(f),
                                dir_.filePath(QLatin1String(f))));
        for (const char* f : {"retardo", "varios"}) {
            const QString salida =
                Ejecutar(QStringLiteral("gpasm"),
                         {QStringLiteral("-p"), QStringLiteral("p16f877"), QStringLiteral("-w"),
                          QStringLiteral("2"), QLatin1String(f) + QStringLiteral(".asm")},
                         dir_.path());
            // gpasm's output text is not checked; the existence of the .cod is what the rest of
            // the tests rely on.
            QVERIFY(QFileInfo::exists(dir_.filePath(QLatin1String(f) + QStringLiteral(".cod"))));
            Q_UNUSED(salida);
        }
    }

    // Every source, line, word and symbol gpvc prints, and nothing else.
    void comoGpvc_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("retardo") << QStringLiteral("retardo");
        QTest::newRow("varios") << QStringLiteral("varios");
    }
    // For each program, parses gpvc's view of the file. ArchivoCod must then agree with it on the
    // sources, on which of the kPalabras addresses hold code and what their words are, on the
    // source line of each address, and on every symbol's value and kind.
    void comoGpvc() {
        QFETCH(QString, nombre);
        const QString ruta = dir_.filePath(nombre + QStringLiteral(".cod"));
        const Gpvc g = LeerGpvc(ruta);
        // Guards against gpvc output the parser did not understand, which would otherwise let
        // every comparison below pass on empty maps.
        QVERIFY(!g.lineas.empty() && !g.simbolos.empty() && !g.palabras.empty());
        ArchivoCod cod;
        QCOMPARE(cod.Leer(ruta), ArchivoCod::Lectura::Leido);
        QCOMPARE(cod.Fuentes(), g.fuentes);
        // Checks both ways: an address with code that gpvc leaves out fails here, just as one that
        // gpvc has and the reader lacks.
        for (int w = 0; w < ArchivoCod::kPalabras; ++w) {
            const auto it = g.palabras.find(w);
            QVERIFY2(cod.TieneCodigo(w) == (it != g.palabras.end()),
                     qPrintable(QString::number(w)));
            if (it != g.palabras.end()) QCOMPARE(int(cod.Palabra(w)), it->second);
        }
        for (const auto& [direccion, linea] : g.lineas) {
            const auto l = cod.Linea(direccion);
            QVERIFY2(l.has_value(), qPrintable(QString::number(direccion, 16)));
            QCOMPARE(cod.Fuentes().value(l->fuente), linea.first);
            QCOMPARE(l->linea, linea.second);
            // Direccion maps a source line back to an address no later than this one, since
            // several words, such as the two of a dw, share one line.
            QCOMPARE(cod.Direccion(l->fuente, l->linea) <= direccion, true);
        }
        // Equal counts, plus each gpvc name being found, means the reader holds no extra symbols.
        QCOMPARE(int(cod.Simbolos().size()), int(g.simbolos.size()));
        for (const auto& [n, tipoValor] : g.simbolos) {
            const auto s = cod.Simbolo(n);
            QVERIFY2(s.has_value(), qPrintable(n));
            QCOMPARE(s->valor, tipoValor.second);
            // gpvc's type address becomes a label and c_short becomes a register; every other type
            // is expected as a constant.
            const TipoSimboloCod tipo =
                tipoValor.first == QLatin1String("address")   ? TipoSimboloCod::Etiqueta
                : tipoValor.first == QLatin1String("c_short") ? TipoSimboloCod::Registro
                                                              : TipoSimboloCod::Constante;
            QCOMPARE(s->tipo, tipo);
        }
    }

    // Labels and their offsets, lines of a macro and of data, an included file's relative path.
    void nombresYLineas() {
        // Reads varios.cod and checks names and lines at fixed addresses of that program, such as
        // principal at 0x10 and lejos at 0x800.
        ArchivoCod cod;
        QCOMPARE(cod.Leer(dir_.filePath(QStringLiteral("varios.cod"))), ArchivoCod::Lectura::Leido);
        QCOMPARE(cod.Etiqueta(0x10), QStringLiteral("principal"));
        // Etiqueta answers only for the exact address of a label.
        QCOMPARE(cod.Etiqueta(0x11), QString());
        QCOMPARE(cod.EtiquetaYDesplazamiento(0x10), QStringLiteral("principal"));
        // EtiquetaYDesplazamiento takes the nearest label at or below the address and adds the
        // distance: 0x13 - 0x10 = 3 past principal.
        QCOMPARE(cod.EtiquetaYDesplazamiento(0x13), QStringLiteral("principal+3"));
        QCOMPARE(cod.EtiquetaYDesplazamiento(0x0801), QStringLiteral("lejos+1"));
        QCOMPARE(cod.EtiquetaYDesplazamiento(0x0004), QString()); // no label before it
        QCOMPARE(cod.DireccionEtiqueta(QStringLiteral("lejos")), std::optional<int>(0x800));
        // DireccionEtiqueta gives addresses for labels only; a register symbol has no such
        // address.
        QCOMPARE(cod.DireccionEtiqueta(QStringLiteral("cuenta")), std::nullopt); // a register
        QCOMPARE(cod.Simbolo(QStringLiteral("VALOR"))->valor, 0x2Au);
        QCOMPARE(cod.Simbolo(QStringLiteral("PORTB"))->valor, 0x06u);
        // Symbol names are matched with their case.
        QCOMPARE(cod.Simbolo(QStringLiteral("portb")), std::nullopt);
        // The second word of a dw line belongs to that line.
        QCOMPARE(cod.Linea(0x17), cod.Linea(0x16));
        QCOMPARE(cod.Linea(0x17)->linea, 18);
        const int defs = int(cod.Fuentes().indexOf(QStringLiteral("inc/defs.inc")));
        // Index 0 is the main source, so the include must come later in the list.
        QVERIFY(defs > 0);
        // A relative include path is resolved against the folder of the .cod and then cleaned.
        QCOMPARE(cod.RutaFuente(defs),
                 QDir::cleanPath(dir_.filePath(QStringLiteral("inc/defs.inc"))));
        QCOMPARE(cod.Linea(0x1FFF)->linea, 24);
        QCOMPARE(cod.Direccion(0, 24), 0x1FFF);
        // A line that holds no code gives -1.
        QCOMPARE(cod.Direccion(0, 12), -1); // a label alone on its line
        // An address without code has no line.
        QVERIFY(!cod.Linea(0x0FFF));
    }

    // The processor gpasm was told, by the source's directive or by -p over it, as the .cod
    // and the source say it.
    void procesador_data() {
        // deFuente is what ProcesadorDeFuente reads from the text, kept as written. deCod is what
        // the .cod says, in lower case and without the p or PIC prefix, and it follows -p when
        // that option is given.
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QString>("deFuente");
        QTest::addColumn<QString>("deCod");
        QTest::newRow("list p=") << QStringLiteral("\tlist p=16f877a, r=dec ; un comentario\n")
                                 << QStringList() << "16f877a"
                                 << "16f877a";
        // Upper-case keywords are read, and the processor is found even when it is not the first
        // option.
        QTest::newRow("list con otras opciones")
            << QStringLiteral("  LIST r=hex, P=PIC16F874\n") << QStringList() << "PIC16F874"
            << "16f874";
        // The commented-out list line is ignored, and the processor directive is used instead.
        QTest::newRow("processor") << QStringLiteral("; list p=16f877\n\tprocessor p16f876a\n")
                                   << QStringList() << "p16f876a"
                                   << "16f876a";
        QTest::newRow("-p sobre la fuente")
            << QStringLiteral("\tlist p=16f877a\n") << QStringList{"-p", "p16f873"} << "16f877a"
            << "16f873";
        // With no processor in the source, ProcesadorDeFuente gives an empty string while the .cod
        // still carries the -p value.
        QTest::newRow("solo -p") << QStringLiteral("\tlist r=dec\n") << QStringList{"-p", "p16f877"}
                                 << QString() << "16f877";
    }
    void procesador() {
        QFETCH(QString, fuente);
        QFETCH(QStringList, opciones);
        QFETCH(QString, deFuente);
        QFETCH(QString, deCod);
        // The directive lines are completed into a whole program so that gpasm produces a .cod.
        const QString texto = fuente + QStringLiteral("\torg 0\n\tnop\n\tend\n");
        QCOMPARE(ProcesadorDeFuente(texto), deFuente);
        QFile f(dir_.filePath(QStringLiteral("proc.asm")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toLatin1());
        f.close();
        // Removed first, so that a gpasm run that fails cannot leave the previous row's proc.cod
        // to be read.
        QFile::remove(dir_.filePath(QStringLiteral("proc.cod")));
        Ejecutar(QStringLiteral("gpasm"), opciones + QStringList{QStringLiteral("proc.asm")},
                 dir_.path());
        ArchivoCod cod;
        QCOMPARE(cod.Leer(dir_.filePath(QStringLiteral("proc.cod"))), ArchivoCod::Lectura::Leido);
        QCOMPARE(cod.Procesador(), deCod);
        // A reader with nothing loaded reports no processor.
        QCOMPARE(ArchivoCod().Procesador(), QString());
    }

    // Each row is a file built from zeroed 512-byte blocks with a few bytes set, together with the
    // kind of result and a piece of the error text that Leer must give.
    void errores_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<int>("lectura");
        QTest::addColumn<QString>("texto");
        // A single zeroed block, which on its own reads as a valid empty file (the last row).
        QByteArray directorio(512, '\0');
        QByteArray fuera = directorio + QByteArray(512, '\0');
        fuera[434] = 1; // line table from block 1 to block 9 of a file of two
        fuera[436] = 9;
        QByteArray codigoFuera = directorio;
        // Setting only the first byte of the lone block is enough to make the code point outside
        // the file.
        codigoFuera[0] = 7;
        QByteArray simboloCortado = directorio + QByteArray(512, '\0');
        simboloCortado[462] = 1;
        simboloCortado[464] = 1;
        simboloCortado[512] = char(250); // a whole symbol, then one running past its block
        simboloCortado[512 + 257] = char(250);
        QByteArray nombreLargo = directorio + QByteArray(512, '\0');
        nombreLargo[430] = 1;
        nombreLargo[432] = 1;
        nombreLargo[512] = char(200);
        // A line record in a file that lists no sources must be refused.
        QByteArray lineaSinFuente = directorio + QByteArray(512, '\0');
        lineaSinFuente[434] = 1;
        lineaSinFuente[436] = 1;
        lineaSinFuente[512] = 3; // file 3 of none
        lineaSinFuente[513] = char(0x80);
        lineaSinFuente[514] = 1;
        QTest::newRow("vacío") << QByteArray() << int(ArchivoCod::Lectura::Danado)
                               << QStringLiteral("dañado: no está hecho de bloques");
        // 700 bytes is one whole block and part of another.
        QTest::newRow("medio bloque") << QByteArray(700, 'x') << int(ArchivoCod::Lectura::Danado)
                                      << QStringLiteral("bloques");
        QTest::newRow("tabla fuera") << fuera << int(ArchivoCod::Lectura::Danado)
                                     << QStringLiteral("una tabla apunta fuera del fichero");
        QTest::newRow("código fuera") << codigoFuera << int(ArchivoCod::Lectura::Danado)
                                      << QStringLiteral("el código apunta fuera");
        QTest::newRow("símbolo cortado")
            << simboloCortado << int(ArchivoCod::Lectura::Danado) << QStringLiteral("cortado");
        QTest::newRow("nombre largo")
            << nombreLargo << int(ArchivoCod::Lectura::Danado) << QStringLiteral("más largo");
        QTest::newRow("línea sin fuente")
            << lineaSinFuente << int(ArchivoCod::Lectura::Danado) << QStringLiteral("no figura");
        // texto is empty here, and every error text contains the empty string, so this row checks
        // only the result.
        QTest::newRow("directorio solo")
            << directorio << int(ArchivoCod::Lectura::Leido) << QString();
    }
    // Writes each row's bytes to one file, overwriting the previous row's, and reads that file
    // with a fresh ArchivoCod.
    void errores() {
        QFETCH(QByteArray, contenido);
        QFETCH(int, lectura);
        QFETCH(QString, texto);
        const QString ruta = dir_.filePath(QStringLiteral("roto.cod"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        f.close();
        ArchivoCod cod;
        QCOMPARE(int(cod.Leer(ruta)), lectura);
        QVERIFY2(cod.Error().contains(texto), qPrintable(cod.Error()));
        // A refused file must name its path in native form and leave nothing behind: no symbols,
        // no code at word 0 and no line for it.
        if (!texto.isEmpty()) {
            QVERIFY(cod.Error().contains(QDir::toNativeSeparators(ruta)));
            QVERIFY(cod.Simbolos().empty() && !cod.TieneCodigo(0) && !cod.Linea(0));
        }
    }

    // A missing file is its own result, with a message naming the path in native form.
    void noExiste() {
        ArchivoCod cod;
        const QString ruta = dir_.filePath(QStringLiteral("ninguno.cod"));
        QCOMPARE(cod.Leer(ruta), ArchivoCod::Lectura::NoExiste);
        QCOMPARE(cod.Error(), QStringLiteral("No existe el fichero de símbolos %1.")
                                  .arg(QDir::toNativeSeparators(ruta)));
    }

    // Older than the HEX, a word that differs, and one in step.
    void desfase() {
        // Desfase compares the words of the .cod with a word source over an address range, and
        // also checks that the .cod is not older than the HEX. An empty result means the two are
        // in step.
        ArchivoCod cod;
        const QString ruta = dir_.filePath(QStringLiteral("retardo.cod"));
        const QString hex = dir_.filePath(QStringLiteral("retardo.hex"));
        QCOMPARE(cod.Leer(ruta), ArchivoCod::Lectura::Leido);
        // Builds a word source from the .cod itself: -1 where it has no code and its word
        // elsewhere, except at cambiada, where the word has its lowest bit flipped. Passing -1 as
        // cambiada changes nothing, since no address is negative.
        const auto palabras = [&](int cambiada) {
            return [&cod, cambiada](int w) {
                if (!cod.TieneCodigo(w)) return -1;
                return w == cambiada ? cod.Palabra(w) ^ 1 : int(cod.Palabra(w));
            };
        };
        QCOMPARE(cod.Desfase(hex, palabras(-1), 0, 0x1FFF), QString());
        // The message gives the differing address as four hex digits followed by h.
        QVERIFY(cod.Desfase(hex, palabras(0x0006), 0, 0x1FFF).contains(QStringLiteral("0006 h")));
        // A range starting at 7 leaves address 6 out, so the same difference goes unseen.
        QCOMPARE(cod.Desfase(hex, palabras(0x0006), 0x0007, 0x1FFF), QString());
        // An erased word in the HEX where the .cod has nothing is no difference.
        QCOMPARE(cod.Desfase(
                     hex, [&](int w) { return cod.TieneCodigo(w) ? int(cod.Palabra(w)) : 0x3FFF; },
                     0, 0x1FFF),
                 QString());
        // The HEX is opened only so that its modification time can be set.
        QFile h(hex);
        QVERIFY(h.open(QIODevice::ReadWrite));
        // Making the HEX one second newer than the .cod makes the .cod stale, whatever its words
        // say.
        QVERIFY(h.setFileTime(QFileInfo(ruta).lastModified().addSecs(1),
                              QFileDevice::FileModificationTime));
        QCOMPARE(cod.Desfase(hex, palabras(-1), 0, 0x1FFF),
                 QStringLiteral("El fichero de símbolos %1 es más antiguo que %2.")
                     .arg(QDir::toNativeSeparators(ruta), QDir::toNativeSeparators(hex)));
        QVERIFY(h.setFileTime(QFileInfo(ruta).lastModified(), QFileDevice::FileModificationTime));
        QCOMPARE(cod.Desfase(hex, palabras(-1), 0, 0x1FFF), QString()); // same time: not older
    }

private:
    // Temporary folder for every file of the class; it is removed together with the test object.
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TstArchivoCod)
#include "tst_archivocod.moc"
