// Highlighting of PIC assembly: each row is a source line and, under it, the class of every
// character (N mnemonic, D directive, E label, R register, B bit, # number, S string,
// C comment, blank for none). The lines follow an include of p16f877.inc.
#include "source/ResaltadorAsm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using namespace vireo;
using Clase = ResaltadorAsm::Clase;

namespace {

const QList<std::pair<Clase, QChar>> kLetras{
    {Clase::Nemonico, 'N'}, {Clase::Directiva, 'D'},  {Clase::Etiqueta, 'E'},
    {Clase::Registro, 'R'}, {Clase::Bit, 'B'},        {Clase::Numero, '#'},
    {Clase::Cadena, 'S'},   {Clase::Comentario, 'C'},
};

// One letter a character, from the formats the highlighter put on the block's layout.
QString Mapa(const ResaltadorAsm& r, const QTextBlock& b) {
    QString mapa(b.text().size(), QLatin1Char(' '));
    for (const QTextLayout::FormatRange& f : b.layout()->formats()) {
        QChar letra = QLatin1Char('?');
        for (const auto& [clase, l] : kLetras)
            if (r.formato(clase) == f.format) letra = l;
        for (int i = f.start; i < f.start + f.length; ++i)
            mapa[i] = letra;
    }
    // Trailing blanks say nothing.
    while (mapa.endsWith(QLatin1Char(' ')))
        mapa.chop(1);
    return mapa;
}

// A document as an editor holds it: with a layout, without which it announces no change.
struct Documento : QTextDocument {
    Documento() { documentLayout(); }
};

void EscribirFichero(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

} // namespace

class TstResaltadorAsm : public QObject {
    Q_OBJECT

private slots:
    void lineas_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("mapa");
        // clang-format off
        const auto fila = [](const char* nombre, const char* linea, const char* mapa) {
            QTest::newRow(nombre) << QString::fromUtf8(linea) << QString::fromUtf8(mapa);
        };
        fila("etiqueta, literal 0x, comentario",
             "inicio  movlw   0x1F    ; carga",
             "EEEEEE  NNNNN   ####    CCCCCCC");
        fila("mayúsculas y H''",       "        MOVLW   H'1F'",  "        NNNNN   #####");
        fila("sufijo h",               "        movlw   1Fh",    "        NNNNN   ###");
        fila("binario",                "        retlw   B'0101'", "        NNNNN   #######");
        fila("decimal D''",            "        addlw   d'10'",  "        NNNNN   #####");
        fila("decimal con punto",      "        sublw   .10",    "        NNNNN   ###");
        fila("octal",                  "        iorlw   O'17'",  "        NNNNN   #####");
        fila("sufijos b, o, d",        "        dw      101b, 17o, 10d",
                                       "        DD      ####  ###  ###");
        fila("cifras en la base",      "        movlw   10",     "        NNNNN   ##");
        fila("carácter A''",           "        movlw   A'c'",   "        NNNNN   SSSS");
        fila("carácter entre comillas", "        movlw   'x'",   "        NNNNN   SSS");
        fila("comilla sin cerrar",     "        movlw   'x",     "        NNNNN   SS");
        fila("registro",               "        Movwf   PORTB",  "        NNNNN   RRRRR");
        fila("registro y bit",         "        bsf     STATUS, RP0",
                                       "        NNN     RRRRRR  BBB");
        fila("destino W y F",          "        decfsz  CONT, F", "        NNNNNN        R");
        fila("los nombres distinguen mayúsculas", "        movwf   portb", "        NNNNN");
        fila("etiqueta con dos puntos", "bucle:  goto    bucle",  "EEEEEE  NNNN");
        fila("etiqueta sangrada con dos puntos", "  fin:  nop",   "  EEEE  NNN");
        fila("etiqueta que es un registro", "PORTB   equ     6", "EEEEE   DDD     #");
        fila("constante",              "RESULT  EQU     0x20",   "EEEEEE  DDD     ####");
        fila("origen",                 "        org     0x0004", "        DDD     ######");
        fila("configuración",          "        __CONFIG _CP_OFF & _WDT_OFF",
                                       "        DDDDDDDD BBBBBBB   BBBBBBBB");
        fila("include",                "        #include <p16f877.inc>",
                                       "        DDDDDDDD SSSSSSSSSSSSS");
        fila("include sin almohadilla", "        INCLUDE \"p16f877.inc\" ; x",
                                       "        DDDDDDD SSSSSSSSSSSSS CCC");
        fila("list no tiene números",  "        list    p=16f877, r=dec ; proc",
                                       "        DDDD                    CCCCCC");
        fila("processor",              "        processor 16f877", "        DDDDDDDDD");
        fila("punto y coma en cadena", "        dt      \"a;b\", 'c' ; fin",
                                       "        DD      SSSSS  SSS CCCCC");
        fila("define en la columna 1", "#define LED PORTB,1",    "DDDDDDD     RRRRR #");
        fila("cblock",                 "        cblock  0x20",   "        DDDDDD  ####");
        fila("endc",                   "        endc",           "        DDDD");
        fila("banksel",                "        banksel TRISB",  "        DDDDDDD RRRRR");
        fila("pagesel",                "        pagesel inicio", "        DDDDDDD");
        fila("ifdef",                  "        ifdef   DEBUG",  "        DDDDD");
        fila("else, endif",            "  else ; y endif",       "  DDDD CCCCCCCCC");
        fila("macro",                  "retardo macro n",        "EEEEEEE DDDDD");
        fila("local, endm",            "        local   x ; endm", "        DDDDD     CCCCCC");
        fila("radix",                  "        radix   dec",    "        DDDDD");
        fila("set",                    "i       set     i + 1",  "E       DDD         #");
        fila("mnemónico especial",     "        skpz",           "        NNNN");
        fila("mnemónico en la columna 1", "nop",                 "NNN");
        fila("end",                    "        END",            "        DDD");
        fila("solo comentario",        "; todo es comentario",   "CCCCCCCCCCCCCCCCCCCC");
        fila("línea vacía",            "",                       "");
        // clang-format on
    }
    void lineas() {
        QFETCH(QString, linea);
        Documento doc;
        ResaltadorAsm r(&doc);
        // No header directory: the built-in names of p16f877.inc are the ones in force.
        r.setDirectoriosCabeceras({});
        doc.setPlainText(QStringLiteral("\t#include <p16f877.inc>\n") + linea);
        QTEST(Mapa(r, doc.findBlockByNumber(1)), "mapa");
    }

    // The names kept in the program are those of gputils' own file, read the same way.
    void nombresInternosComoLosDeGputils() {
        const QString ruta = QStringLiteral("/usr/share/gputils/header/p16f877.inc");
        if (!QFile::exists(ruta)) QSKIP("gputils' p16f877.inc is not installed");
        const PtrSimbolos leidos = LeerSimbolosProcesador(ruta);
        QVERIFY(leidos);
        QCOMPARE(leidos->registros, SimbolosP16F877()->registros);
        QCOMPARE(leidos->bits, SimbolosP16F877()->bits);
        QVERIFY(leidos->registros.contains(QStringLiteral("PORTB")));
        QVERIFY(leidos->bits.contains(QStringLiteral("RP0")));
    }

    // A processor file in a header directory is read when the source includes it; lines
    // written before the include take its names once control returns to the event loop, and
    // lose them when the include goes.
    void ficheroDeProcesadorLeido() {
        QTemporaryDir cabeceras;
        EscribirFichero(cabeceras.filePath(QStringLiteral("p16fx.inc")),
                        "; a processor file\n"
                        ";----- Register Files ----\n"
                        "MIREG    EQU  H'0020'\n"
                        "OTRO equ 0x21 ; lower case equ\n"
                        ";----- MIREG Bits ----\n"
                        "MIBIT    EQU  H'0003'\n");
        Documento doc;
        ResaltadorAsm r(&doc);
        r.setDirectoriosCabeceras({cabeceras.path()});
        doc.setPlainText(
            QStringLiteral("\tmovwf MIREG\n\t#include \"P16FX.INC\"\n\tbsf OTRO, MIBIT\n"
                           "\tmovwf PORTB"));
        QCOMPARE(Mapa(r, doc.findBlockByNumber(2)), QStringLiteral(" NNN RRRR  BBBBB"));
        QCOMPARE(Mapa(r, doc.findBlockByNumber(3)), QStringLiteral(" NNNNN"));
        QTRY_COMPARE(Mapa(r, doc.findBlockByNumber(0)), QStringLiteral(" NNNNN RRRRR"));

        QTextCursor c(doc.findBlockByNumber(1));
        c.select(QTextCursor::BlockUnderCursor);
        c.removeSelectedText();
        QTRY_COMPARE(Mapa(r, doc.findBlockByNumber(0)), QStringLiteral(" NNNNN"));
        QTRY_COMPARE(Mapa(r, doc.findBlockByNumber(1)), QStringLiteral(" NNN"));
        QVERIFY(r.registros().isEmpty());
    }

    // Another include is no processor file; p16f877.inc missing from the header directories
    // still gives the built-in names.
    void includesSinFichero() {
        QTemporaryDir vacio;
        Documento doc;
        ResaltadorAsm r(&doc);
        r.setDirectoriosCabeceras({vacio.path()});
        doc.setPlainText(QStringLiteral("\tinclude \"mio.inc\"\n\tmovwf PORTB"));
        QCOMPARE(Mapa(r, doc.findBlockByNumber(1)), QStringLiteral(" NNNNN"));
        doc.setPlainText(QStringLiteral("\tinclude p16f877.inc\n\tmovwf PORTB"));
        QCOMPARE(Mapa(r, doc.findBlockByNumber(1)), QStringLiteral(" NNNNN RRRRR"));
        QVERIFY(r.bits().contains(QStringLiteral("GIE")));
    }

    // A key typed recolours its own line only.
    void teclaRecoloreaSuLinea() {
        Documento doc;
        ResaltadorAsm r(&doc);
        r.setDirectoriosCabeceras({});
        QString texto = QStringLiteral("\t#include <p16f877.inc>\n");
        for (int i = 0; i < 50; ++i)
            texto += QStringLiteral("\tmovwf PORTB\n");
        doc.setPlainText(texto);
        QCoreApplication::processEvents();
        const int antes = r.bloquesColoreados();
        QTextCursor c(doc.findBlockByNumber(10));
        c.movePosition(QTextCursor::EndOfBlock);
        c.insertText(QStringLiteral(" ; x"));
        QCOMPARE(r.bloquesColoreados() - antes, 1);
        QCOMPARE(Mapa(r, doc.findBlockByNumber(10)), QStringLiteral(" NNNNN RRRRR CCC"));
        QCOMPARE(Mapa(r, doc.findBlockByNumber(11)), QStringLiteral(" NNNNN RRRRR"));
        QVERIFY(!r.pendiente(doc.findBlockByNumber(10)));
    }

    void coloresSegunPaleta() {
        QPalette clara;
        clara.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        clara.setColor(QPalette::Base, Qt::white);
        QPalette oscura;
        oscura.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
        oscura.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        Documento doc;
        ResaltadorAsm r(&doc, clara);
        QList<QColor> enClara;
        for (const auto& [clase, letra] : kLetras)
            enClara << r.formato(clase).foreground().color();
        r.usarPaleta(oscura);
        for (int i = 0; i < kLetras.size(); ++i) {
            const QColor c = r.formato(kLetras[i].first).foreground().color();
            // Far enough in lightness from each base to read.
            QVERIFY2(enClara[i].lightness() < 150, qPrintable(enClara[i].name()));
            QVERIFY2(c.lightness() > 120, qPrintable(c.name()));
        }
    }
};

QTEST_MAIN(TstResaltadorAsm)
#include "tst_resaltadorasm.moc"
