#include "source/ArchivoFuente.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextDocument>

#include <array>

namespace vireo {

namespace {

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves undefined map to the
// control characters of the same value, so that any byte survives a load and a save.
constexpr std::array<char16_t, 32> kAlto1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const QByteArray kBom("\xEF\xBB\xBF");

QString Desde1252(const QByteArray& bytes) {
    QString texto(bytes.size(), Qt::Uninitialized);
    QChar* destino = texto.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *destino++ = (b >= 0x80 && b < 0xA0) ? QChar(kAlto1252[b - 0x80]) : QChar(b);
    }
    return texto;
}

// Nothing when a character has no Windows-1252 byte.
std::optional<QByteArray> A1252(const QString& texto) {
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    char* destino = bytes.data();
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *destino++ = static_cast<char>(u);
            continue;
        }
        int i = 0;
        while (i < int(kAlto1252.size()) && kAlto1252[i] != u)
            ++i;
        if (i == int(kAlto1252.size())) return std::nullopt;
        *destino++ = static_cast<char>(0x80 + i);
    }
    return bytes;
}

bool SoloAscii(const QByteArray& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

QString UnificarFinesDeLinea(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

} // namespace

TextoFuente DecodificarFuente(const QByteArray& bytes) {
    const bool bom = bytes.startsWith(kBom);
    const QByteArray cuerpo = bom ? bytes.mid(kBom.size()) : bytes;
    if (bom || !SoloAscii(cuerpo)) {
        // The decoder skips a leading BOM of its own accord; it has been taken off already.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
        const QString texto = utf8.decode(cuerpo);
        if (!utf8.hasError())
            return {UnificarFinesDeLinea(texto),
                    bom ? Codificacion::Utf8ConBom : Codificacion::Utf8};
    }
    return {UnificarFinesDeLinea(Desde1252(bytes)), Codificacion::Windows1252};
}

QByteArray CodificarFuente(const QString& texto, Codificacion& codificacion) {
    QString conCrLf = texto;
    conCrLf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (codificacion == Codificacion::Windows1252) {
        if (auto bytes = A1252(conCrLf)) return *bytes;
        codificacion = Codificacion::Utf8;
    }
    const QByteArray bytes = conCrLf.toUtf8();
    return codificacion == Codificacion::Utf8ConBom ? kBom + bytes : bytes;
}

std::optional<TextoFuente> LeerFuente(const QString& ruta) {
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = fichero.readAll();
    if (fichero.error() != QFileDevice::NoError) return std::nullopt;
    return DecodificarFuente(bytes);
}

bool GuardarFuente(const QString& ruta, const QString& texto, Codificacion& codificacion) {
    Codificacion usada = codificacion;
    const QByteArray bytes = CodificarFuente(texto, usada);
    QSaveFile fichero(ruta);
    if (!fichero.open(QIODevice::WriteOnly) || fichero.write(bytes) != bytes.size() ||
        !fichero.commit())
        return false;
    codificacion = usada;
    return true;
}

QString TextoPlano(const QTextDocument& documento) {
    // toPlainText() would turn no-break spaces into blanks; the raw text keeps them.
    QString texto = documento.toRawText();
    for (QChar& c : texto)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
    return texto;
}

} // namespace vireo
