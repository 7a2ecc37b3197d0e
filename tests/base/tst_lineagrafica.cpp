// What the plotter takes from a line the program printed, and how the bytes become lines.
#include "base/DivisorLineas.h"
#include "base/LineaGrafica.h"

#include <QtTest>

using namespace vireo;

using Valores = QList<ValorGrafica>;
Q_DECLARE_METATYPE(Valores)

namespace {

ValorGrafica col(int n, double v) {
    return {QStringLiteral("Columna %1").arg(n), v};
}

ValorGrafica nom(const char* nombre, double v) {
    return {QString::fromUtf8(nombre), v};
}

} // namespace

class TstLineaGrafica : public QObject {
    Q_OBJECT

private slots:
    void leer_data() {
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<bool>("esPunto");
        QTest::addColumn<Valores>("valores");

        const auto punto = [](const char* nombre, const char* linea, Valores v) {
            QTest::newRow(nombre) << QByteArray(linea) << true << v;
        };
        const auto texto = [](const char* nombre, const char* linea) {
            QTest::newRow(nombre) << QByteArray(linea) << false << Valores();
        };
        punto("one value", "512", {col(1, 512)});
        punto("negative and decimal", "-3.25", {col(1, -3.25)});
        punto("exponent", "1e3 2.5E-1", {col(1, 1000), col(2, 0.25)});
        punto("spaces", "1 2 3", {col(1, 1), col(2, 2), col(3, 3)});
        punto("commas", "1,2,3", {col(1, 1), col(2, 2), col(3, 3)});
        punto("tabs", "1\t2\t3", {col(1, 1), col(2, 2), col(3, 3)});
        punto("comma and space", "10, 20,  30", {col(1, 10), col(2, 20), col(3, 30)});
        punto("leading and trailing separators", "  7 ,8\t ", {col(1, 7), col(2, 8)});
        punto("CR left on the line", "5\r", {col(1, 5)});
        punto("named", "temp:21.5", {nom("temp", 21.5)});
        punto("named, two", "an0:512,an1:100", {nom("an0", 512), nom("an1", 100)});
        punto("name, space, value", "temp: 21.5 hum: 40", {nom("temp", 21.5), nom("hum", 40)});
        punto("named and unnamed: position names the rest", "x:1 2", {nom("x", 1), col(2, 2)});
        punto("UTF-8 name", "tensión:3.3", {nom("tensión", 3.3)});
        punto("plus sign", "+4", {col(1, 4)});

        texto("empty", "");
        texto("separators only", " , \t");
        texto("a word", "Hola");
        texto("a menu line", "r: reinicia");
        texto("number then word", "512 mV");
        texto("word then number", "AN0 512");
        texto("name without value at the end", "temp:");
        texto("two names", "a: b:3");
        texto("colon without name", ":5");
        texto("inf", "inf");
        texto("nan", "nan");
        texto("hexadecimal", "0x1F");
        texto("sign alone", "-");
        texto("two points", "1.2.3");
        texto("equals", "a=3");
    }
    void leer() {
        QFETCH(QByteArray, linea);
        QFETCH(bool, esPunto);
        QFETCH(Valores, valores);
        const std::optional<LineaGrafica> leida = LineaGrafica::Leer(linea);
        QCOMPARE(leida.has_value(), esPunto);
        if (esPunto) QCOMPARE(leida->valores, valores);
    }

    void divisor_data() {
        QTest::addColumn<QByteArrayList>("trozos");
        QTest::addColumn<QByteArrayList>("lineas");
        QTest::addColumn<QByteArray>("pendiente");

        QTest::newRow("LF") << QByteArrayList{"a\nb\n"} << QByteArrayList{"a", "b"} << QByteArray();
        QTest::newRow("CR LF is one end")
            << QByteArrayList{"a\r\nb\r\n"} << QByteArrayList{"a", "b"} << QByteArray();
        QTest::newRow("CR LF split between two reads")
            << QByteArrayList{"a\r", "\nb\r", "\n"} << QByteArrayList{"a", "b"} << QByteArray();
        QTest::newRow("lone CR") << QByteArrayList{"a\rb\r"} << QByteArrayList{"a", "b"}
                                 << QByteArray();
        QTest::newRow("LF CR is two ends")
            << QByteArrayList{"a\n\rb"} << QByteArrayList{"a", ""} << QByteArray("b");
        QTest::newRow("empty lines kept")
            << QByteArrayList{"\n\n"} << QByteArrayList{"", ""} << QByteArray();
        QTest::newRow("line across reads")
            << QByteArrayList{"12", "3", "4\n5"} << QByteArrayList{"1234"} << QByteArray("5");
        QTest::newRow("bytes kept as they are")
            << QByteArrayList{QByteArray("\x00\xff\x1b\n", 4)}
            << QByteArrayList{QByteArray("\x00\xff\x1b", 3)} << QByteArray();
    }
    void divisor() {
        QFETCH(QByteArrayList, trozos);
        QFETCH(QByteArrayList, lineas);
        QFETCH(QByteArray, pendiente);
        DivisorLineas divisor;
        QByteArrayList hechas;
        for (const QByteArray& t : trozos)
            hechas += divisor.Agregar(t);
        QCOMPARE(hechas, lineas);
        QCOMPARE(divisor.pendiente(), pendiente);
    }

    // A program that never ends a line cannot make the terminal hold it all.
    void divisor_cutsALineWithoutEnd() {
        DivisorLineas divisor;
        const QByteArray largo(DivisorLineas::kLargoMaximo + 10, 'x');
        const QByteArrayList hechas = divisor.Agregar(largo);
        QCOMPARE(hechas.size(), 1);
        QCOMPARE(hechas[0].size(), DivisorLineas::kLargoMaximo);
        QCOMPARE(divisor.pendiente().size(), 10);
        divisor.Vaciar();
        QVERIFY(divisor.pendiente().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstLineaGrafica)
#include "tst_lineagrafica.moc"
