#include "memory/Memoria.h"

#include <QtTest>
#include <memory>

using namespace vireo;

namespace {

// A record for a slot: count, address, type, data as the slot holds it.
struct Registro {
    int direccion;
    int tipo;
    QByteArray datos;
    int cuenta = -1; // -1: the size of datos
};

// A run of expected image bytes starting at an index; everything else keeps the fill.
struct Tramo {
    int indice;
    QByteArray bytes;
};

constexpr std::uint8_t kRelleno = 0xA5;

void Poner(LineaHex& slot, const Registro& r) {
    slot.fill(0);
    slot[0] = ':';
    slot[1] = static_cast<std::uint8_t>(r.cuenta < 0 ? r.datos.size() : r.cuenta);
    slot[2] = static_cast<std::uint8_t>(r.direccion >> 8);
    slot[3] = static_cast<std::uint8_t>(r.direccion & 0xFF);
    slot[4] = static_cast<std::uint8_t>(r.tipo);
    for (int j = 0; j < r.datos.size() && 5 + j < kTamLineaHex; ++j)
        slot[5 + j] = static_cast<std::uint8_t>(r.datos[j]);
}

} // namespace

Q_DECLARE_METATYPE(QList<Registro>)
Q_DECLARE_METATYPE(QList<Tramo>)

class TstMemoria : public QObject {
    Q_OBJECT

    std::unique_ptr<Memoria> m;

private slots:
    void init() { m = std::make_unique<Memoria>(); }

    void borrar() {
        m->ImagenPrograma.fill(0x11);
        m->TablaHex[0][0] = ':';
        m->BorrarImagenPrograma();
        for (int i = 0; i < 16384; i += 2)
            QCOMPARE(m->ImagenPrograma[i] * 256 + m->ImagenPrograma[i + 1], 0x3FFF);
        for (int i = 16384; i < kTamImagenPrograma; ++i)
            QCOMPARE(int(m->ImagenPrograma[i]), 0x11);
        QCOMPARE(m->TablaHex[0][0], std::uint8_t(':'));
    }

    void intercambiarDosVeces() {
        m->BorrarImagenPrograma();
        m->ImagenPrograma[16466] = 1; // the last pair lies in the spare room
        m->ImagenPrograma[16467] = 2;
        m->IntercambiarBytes();
        for (int i = 0; i < 16384; i += 2)
            QCOMPARE(m->ImagenPrograma[i] * 256 + m->ImagenPrograma[i + 1], 0xFF3F);
        QCOMPARE(int(m->ImagenPrograma[16466]), 2);
        QCOMPARE(int(m->ImagenPrograma[16467]), 1);
        m->IntercambiarBytes();
        for (int i = 0; i < 16384; i += 2)
            QCOMPARE(m->ImagenPrograma[i] * 256 + m->ImagenPrograma[i + 1], 0x3FFF);
        QCOMPARE(int(m->ImagenPrograma[16466]), 1);
    }

    void tablaAImagen_data() {
        QTest::addColumn<QList<Registro>>("registros");
        QTest::addColumn<QList<Tramo>>("esperado");

        QTest::newRow("empty table") << QList<Registro>{} << QList<Tramo>{};
        QTest::newRow("one record at the first word")
            << QList<Registro>{{8, 0, QByteArray("\x16\x83\x01\x86", 4)}}
            << QList<Tramo>{{0, QByteArray("\x16\x83\x01\x86", 4)}};
        QTest::newRow("later record wins")
            << QList<Registro>{{0x20, 0, QByteArray("\x01\x02\x03\x04", 4)},
                               {0x22, 0, QByteArray("\x0A\x0B", 2)}}
            << QList<Tramo>{{0x18, QByteArray("\x01\x02\x0A\x0B", 4)}};
        QTest::newRow("end-of-file record copies nothing")
            << QList<Registro>{{0, 1, QByteArray()}} << QList<Tramo>{};
        QTest::newRow("last word of the user area")
            << QList<Registro>{{0x1FFE, 0, QByteArray("\x3F\xFE", 2)}}
            << QList<Tramo>{{8182, QByteArray("\x3F\xFE", 2)}};
        QTest::newRow("bytes below the image skipped")
            << QList<Registro>{{4, 1, QByteArray("\x01\x02\x03\x04\x05\x06", 6)}}
            << QList<Tramo>{{0, QByteArray("\x05\x06", 2)}};
        QTest::newRow("bytes past the image skipped")
            << QList<Registro>{{8 + 16466, 1, QByteArray("\x01\x02\x03\x04", 4)}}
            << QList<Tramo>{{16466, QByteArray("\x01\x02", 2)}};
        QTest::newRow("record far outside skipped whole")
            << QList<Registro>{{0xFFF0, 1, QByteArray(16, '\x77')}} << QList<Tramo>{};
        // The slot's bytes past a record's greatest count are never taken for data.
        QTest::newRow("count larger than a record may hold")
            << QList<Registro>{{8, 0, QByteArray(20, '\x42'), 255}}
            << QList<Tramo>{{0, QByteArray(kMaxDatosRegistro, '\x42')}};
        QTest::newRow("damaged count of 20")
            << QList<Registro>{{8, 0, QByteArray(20, '\x42')}}
            << QList<Tramo>{{0, QByteArray(kMaxDatosRegistro, '\x42')}};
        QTest::newRow("records after an end marker ignored")
            << QList<Registro>{{8, 0, QByteArray("\x01\x02", 2)},
                               {-1, 0, {}},
                               {10, 0, QByteArray("\x03\x04", 2)}}
            << QList<Tramo>{{0, QByteArray("\x01\x02", 2)}};
    }

    void tablaAImagen() {
        QFETCH(QList<Registro>, registros);
        QFETCH(QList<Tramo>, esperado);

        m->ImagenPrograma.fill(kRelleno);
        for (int s = 0; s < registros.size(); ++s) {
            if (registros[s].direccion < 0)
                m->TablaHex[s].fill(0);
            else
                Poner(m->TablaHex[s], registros[s]);
        }
        m->TablaHexAImagen();

        std::array<std::uint8_t, kTamImagenPrograma> imagen;
        imagen.fill(kRelleno);
        for (const Tramo& t : esperado)
            for (int j = 0; j < t.bytes.size(); ++j)
                imagen[t.indice + j] = static_cast<std::uint8_t>(t.bytes[j]);
        for (int i = 0; i < kTamImagenPrograma; ++i)
            QCOMPARE(m->ImagenPrograma[i], imagen[i]);
    }

    // A table whose every slot is in use has no end marker: the copy stops at the last slot.
    void tablaLlena() {
        for (int s = 0; s < kSlotsTablaHex; ++s)
            Poner(m->TablaHex[s], {8 + 2 * (s % 4092), 0, QByteArray::number(s % 100).right(2)});
        m->TablaHexAImagen();
        QCOMPARE(m->ImagenPrograma[0], std::uint8_t('9')); // slot 4092 wrote "92" last
        QCOMPARE(m->ImagenPrograma[1], std::uint8_t('2'));
    }
};

QTEST_GUILESS_MAIN(TstMemoria)
#include "tst_memoria.moc"
