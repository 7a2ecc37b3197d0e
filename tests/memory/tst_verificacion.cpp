// The comparison after a program write: which words of the record table the board must hold,
// and which of them it does not.
#include "memory/IntelHex.h"
#include "memory/Verificacion.h"
#include "support/core/RecordingAvisos.h"

#include <QtTest>
#include <memory>

using namespace vireo;

namespace {

// A record as the table holds it: byte address, type and words (high byte first).
struct Registro {
    int direccion;
    int tipo;
    QList<int> palabras;
    int bytes = -1; // the count field; -1: two bytes a word
};

// A word the board holds other than what the faithful write would leave.
struct Cambio {
    int direccion; // word address
    int palabra;   // 16 bits as the dump stores them
};

using Diferencias = QList<DiferenciaPalabra>;

void Poner(LineaHex& slot, const Registro& r) {
    slot.fill(0);
    slot[0] = ':';
    slot[1] = std::uint8_t(r.bytes < 0 ? 2 * r.palabras.size() : r.bytes);
    slot[2] = std::uint8_t(r.direccion >> 8);
    slot[3] = std::uint8_t(r.direccion & 0xFF);
    slot[4] = std::uint8_t(r.tipo);
    for (int m = 0; m < r.palabras.size(); ++m) {
        slot[5 + 2 * m] = std::uint8_t(r.palabras[m] >> 8);
        slot[6 + 2 * m] = std::uint8_t(r.palabras[m] & 0xFF);
    }
}

// What a board that stored the table faithfully holds after a dump: erased words under the
// table's records.
void ImagenFiel(Memoria& m) {
    m.BorrarImagenPrograma();
    m.TablaHexAImagen();
}

void PonerPalabra(Memoria& m, int direccion, int palabra) {
    const int i = 2 * (direccion - kPrimeraPalabraUsuario);
    m.ImagenPrograma[std::size_t(i)] = std::uint8_t(palabra >> 8);
    m.ImagenPrograma[std::size_t(i + 1)] = std::uint8_t(palabra & 0xFF);
}

} // namespace

Q_DECLARE_METATYPE(QList<Registro>)
Q_DECLARE_METATYPE(QList<Cambio>)
Q_DECLARE_METATYPE(Diferencias)

namespace QTest {
template <> char* toString(const DiferenciaPalabra& d) {
    return qstrdup(QStringLiteral("{%1: %2 -> %3}")
                       .arg(d.direccion, 4, 16)
                       .arg(d.esperada, 4, 16)
                       .arg(d.leida, 4, 16)
                       .toLatin1()
                       .constData());
}
} // namespace QTest

class TstVerificacion : public QObject {
    Q_OBJECT

private slots:
    void comparacion_data() {
        QTest::addColumn<QList<Registro>>("registros");
        QTest::addColumn<QList<Cambio>>("cambios");
        QTest::addColumn<int>("comparadas");
        QTest::addColumn<Diferencias>("diferencias");

        const QList<Registro> tres{{0x0008, 0, {0x3001, 0x0086, 0x2805}}, {0, 1, {}}};
        QTest::newRow("fiel") << tres << QList<Cambio>{} << 3 << Diferencias{};
        QTest::newRow("una palabra distinta") << tres << QList<Cambio>{{0x0005, 0x0087}} << 3
                                              << Diferencias{{0x0005, 0x0086, 0x0087}};
        QTest::newRow("todas distintas, en orden de dirección")
            << tres << QList<Cambio>{{0x0006, 0x3FFF}, {0x0004, 0x0000}} << 3
            << Diferencias{{0x0004, 0x3001, 0x0000}, {0x0006, 0x2805, 0x3FFF}};
        QTest::newRow("los dos bits altos no cuentan")
            << tres << QList<Cambio>{{0x0004, 0xF001}, {0x0006, 0x6805}} << 3 << Diferencias{};
        QTest::newRow("una palabra fuera de la tabla no se compara")
            << tres << QList<Cambio>{{0x0100, 0x1234}} << 3 << Diferencias{};
        QTest::newRow("el registro posterior gana")
            << QList<Registro>{{0x0008, 0, {0x3001, 0x3002}}, {0x000A, 0, {0x3055}}}
            << QList<Cambio>{{0x0005, 0x3002}} << 2 << Diferencias{{0x0005, 0x3055, 0x3002}};
        // A record at an odd byte address covers half of two words; the other halves are erased.
        QTest::newRow("medias palabras")
            << QList<Registro>{{0x0009, 0, {0x1234}}} << QList<Cambio>{} << 2 << Diferencias{};
        QTest::newRow("media palabra distinta")
            << QList<Registro>{{0x0009, 0, {0x1234}}} << QList<Cambio>{{0x0004, 0x0012}} << 2
            << Diferencias{{0x0004, 0x3F12, 0x0012}};
        QTest::newRow("primera y última palabra de usuario")
            << QList<Registro>{{0x0008, 0, {0x0001}}, {0x1FFE, 0, {0x0002}}}
            << QList<Cambio>{{0x0FFF, 0x0003}} << 2 << Diferencias{{0x0FFF, 0x0002, 0x0003}};
        QTest::newRow("fin de fichero y bytes fuera del área no escriben nada")
            << QList<Registro>{{0x0008, 1, {0x1111}}, {0x2000, 0, {0x2222}}}
            << QList<Cambio>{{0x0004, 0x0000}} << 0 << Diferencias{};
        QTest::newRow("tabla vacía") << QList<Registro>{} << QList<Cambio>{} << 0 << Diferencias{};
    }
    void comparacion() {
        QFETCH(QList<Registro>, registros);
        QFETCH(QList<Cambio>, cambios);
        auto m = std::make_unique<Memoria>();
        for (int s = 0; s < registros.size(); ++s)
            Poner(m->TablaHex[std::size_t(s)], registros[s]);
        ImagenFiel(*m);
        for (const Cambio& c : cambios)
            PonerPalabra(*m, c.direccion, c.palabra);

        const ResultadoVerificacion r = Verificar(ProgramaDeTabla(m->TablaHex), m->ImagenPrograma);
        QTEST(r.comparadas, "comparadas");
        QTEST(Diferencias(r.diferencias.begin(), r.diferencias.end()), "diferencias");
    }

    // The program gpasm wrote, read as "Abrir .hex" reads it, against a board holding it and
    // against one that stored one word wrongly.
    void ficheroDeGpasm() {
        auto m = std::make_unique<Memoria>();
        test::RecordingAvisos avisos;
        QVERIFY(CargarHex(*m, QStringLiteral(VIREO_TEST_DATA "/hex/gpasm_parpadeo.hex"), avisos));
        const ProgramaEsperado esperado = ProgramaDeTabla(m->TablaHex);
        ImagenFiel(*m);
        const ResultadoVerificacion fiel = Verificar(esperado, m->ImagenPrograma);
        QVERIFY(fiel.correcta());
        QVERIFY(fiel.comparadas > 0);
        QCOMPARE(TextoResultado(fiel), QStringLiteral("Verificación correcta"));

        int primera = 0;
        while (!esperado.escrita[std::size_t(primera)])
            ++primera;
        const int direccion = kPrimeraPalabraUsuario + primera;
        const std::uint16_t buena = esperado.palabra[std::size_t(direccion - 4)];
        PonerPalabra(*m, direccion, buena ^ 0x0001);
        const ResultadoVerificacion mala = Verificar(esperado, m->ImagenPrograma);
        QCOMPARE(mala.diferencias.size(), std::size_t(1));
        QCOMPARE(mala.diferencias[0],
                 (DiferenciaPalabra{direccion, buena, std::uint16_t(buena ^ 0x0001)}));
        QCOMPARE(TextoResultado(mala),
                 QStringLiteral("Verificación fallida: 1 de %1 palabras distintas")
                     .arg(fiel.comparadas));
    }

    void instrucciones_data() {
        QTest::addColumn<int>("palabra");
        QTest::addColumn<QString>("texto");
        QTest::newRow("literal") << 0x301F << QStringLiteral("MOVLW 0x1f");
        QTest::newRow("sin operandos") << 0x0000 << QStringLiteral("NOP");
        QTest::newRow("registro y destino") << 0x0786 << QStringLiteral("ADDWF 0x6,0x1");
    }
    void instrucciones() {
        QFETCH(int, palabra);
        QTEST(TextoInstruccion(std::uint16_t(palabra)), "texto");
    }
};

QTEST_APPLESS_MAIN(TstVerificacion)
#include "tst_verificacion.moc"
